// GVXNurbsCurve: checked construction, evaluation with derivatives, conics, stored
// ranges, reversal, framework data, transforms and copies.
#include "CurvesFixture.h"
#include "FakeCurveData.h"

#include <cmath>

#include <gvx/Assert.h>
#include <gvxkrv/GVXNurbsCurve.h>
#include <krv/bspline.h>
#include <krv/values.h>

using namespace GVX;

namespace {
// With the knots below these control points give x = 2t and y = 4t(1 - t), a parabola with its top
// at (1, 1). The expected points and derivatives in this file can be worked out from that.
std::vector<GVXPoint> const kArch{{0, 0, 0}, {1, 2, 0}, {2, 0, 0}};
// A degree 2 curve over 3 control points needs 3 + 2 + 1 = 6 knots. The triple knots at 0 and 1
// make the curve start and end on its outer control points.
std::vector<double> const kBezier2{0, 0, 0, 1, 1, 1};

}  // namespace

TEST_F(CurvesTest, NurbsCountsMustAgreeWithDegreeAndControlPoints) {
    struct Case {
        char const* name;
        std::vector<GVXPoint> points;
        std::vector<double> weights;
        std::vector<double> knots;
        bool valid;
        // Each invalid case breaks one count and leaves the others right. An empty weight list is
        // allowed and means a non-rational curve, and weights that are all 1 also count as
        // non-rational.
        bool rational;
    } const cases[] = {
        {"quadratic Bezier", kArch, {}, kBezier2, true, false},
        {"unit weights", kArch, {1, 1, 1}, kBezier2, true, false},
        {"weighted", kArch, {1, 2, 1}, kBezier2, true, true},
        {"a knot short", kArch, {}, {0, 0, 0, 1, 1}, false, false},
        {"a knot too many", kArch, {}, {0, 0, 0, 0.5, 1, 1, 1}, false, false},
        {"no knots", kArch, {}, {}, false, false},
        {"a weight short", kArch, {1, 2}, kBezier2, false, false},
        {"no control points", {}, {}, kBezier2, false, false},
    };
    for (Case const& k : cases) {
        GVXNurbsCurve c(2, k.points, k.weights, k.knots);
        EXPECT_EQ(c.IsValid(), k.valid) << k.name;
        EXPECT_EQ(c.Rational(), k.rational) << k.name;
        // The remaining checks describe a curve without geometry and would not hold for the valid
        // cases.
        if (k.valid) continue;
        EXPECT_EQ(c.Clone(), nullptr) << k.name;
        EXPECT_EQ(c.Degree(), 0) << k.name;
        // Filled beforehand to show that Knots empties the caller's vector even when there is
        // nothing to return.
        std::vector<double> knots{9};
        c.Knots(knots);
        EXPECT_TRUE(knots.empty()) << k.name;
        EXPECT_TRUE(SamePoint(c.StartPoint(), {0, 0, 0})) << k.name;
    }
}

TEST_F(CurvesTest, NurbsEvaluatesPointsAndDerivatives) {
    GVXNurbsCurve arch = Arch();
    ASSERT_TRUE(arch.IsValid());
    EXPECT_EQ(arch.Degree(), 2);
    EXPECT_EQ(arch.NumberOfKnots(), 6);
    EXPECT_EQ(arch.NumberOfcontrolPoints(), 3);
    EXPECT_EQ(arch.KnotMultiplicity(0.0), 3);
    EXPECT_EQ(arch.KnotMultiplicity(0.5), 0);
    GVXPoint p;
    std::vector<GVXVector> d;
    // The derivatives start at d[0] with the first; the point itself is returned separately. At t
    // = 0.5 the first derivative is (2, 4 - 8t) = (2, 0) and the second is (0, -8).
    arch.Evaluate(0.5, p, 2, d);
    EXPECT_TRUE(SamePoint(p, {1, 1, 0}));
    ASSERT_EQ(d.size(), 2u);
    EXPECT_TRUE(SameVector(d[0], {2, 0, 0}));
    EXPECT_TRUE(SameVector(d[1], {0, -8, 0}));
    arch.Evaluate(0.25, p);
    EXPECT_TRUE(SamePoint(p, {0.5, 0.75, 0}));
    EXPECT_TRUE(SamePoint(arch.StartPoint(), {0, 0, 0}));
    EXPECT_TRUE(SamePoint(arch.EndPoint(), {2, 0, 0}));
    std::vector<double> weights;
    arch.Weights(weights);
    // A non-rational curve still returns one weight of 1 for each control point.
    EXPECT_EQ(weights, (std::vector<double>{1, 1, 1}));
    std::vector<GVXPoint> points;
    arch.ControlPoints(points);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_TRUE(SamePoint(points[1], {1, 2, 0}));
    EXPECT_FALSE(arch.Closed());

    // The middle weight is the cosine of half the arc's angle, cos 45 degrees = sqrt(0.5), which
    // makes the conic exactly circular. Another weight would keep the ends but move the points
    // between them off the circle.
    GVXNurbsCurve quarter(GVXPoint(1, 0, 0), GVXPoint(1, 1, 0), GVXPoint(0, 1, 0), std::sqrt(0.5));
    ASSERT_TRUE(quarter.IsValid());
    EXPECT_TRUE(quarter.Rational());
    for (double t : {0.0, 0.3, 0.5, 0.9}) {
        quarter.Evaluate(t, p);
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-12) << "the conic is a circular arc, t = " << t;
    }
    // A middle weight of zero is refused at construction.
    EXPECT_FALSE(GVXNurbsCurve(GVXPoint(1, 0, 0), GVXPoint(1, 1, 0), GVXPoint(0, 1, 0), 0.0).IsValid());
}

TEST_F(CurvesTest, NurbsStoredRangeNarrowsOnlyInsideTheKernelRange) {
    GVXNurbsCurve arch = Arch();
    arch.SetParameterRange(2, 1);
    EXPECT_EQ(RangeOf(arch).t0, 0.0) << "a reversed range changes nothing";
    EXPECT_EQ(RangeOf(arch).t1, 1.0);
    arch.SetParameterRange(0.2, 0.8);
    EXPECT_DOUBLE_EQ(RangeOf(arch).t0, 0.2);
    EXPECT_DOUBLE_EQ(RangeOf(arch).t1, 0.8);
    arch.SetParameterRange(0.8, 0.2);
    EXPECT_DOUBLE_EQ(RangeOf(arch).t0, 0.2) << "an earlier stored range stays";

    // The knots run from 0.5 to 1. Of the range 0.2 to 0.8 only the upper end lies inside, so the
    // start stays at 0.5 and the end becomes 0.8.
    GVXNurbsCurve late(2, kArch, {}, {0.5, 0.5, 0.5, 1, 1, 1});
    late.SetParameterRange(0.2, 0.8);
    EXPECT_DOUBLE_EQ(RangeOf(late).t0, 0.5) << "each end on its own, only strictly inside";
    EXPECT_DOUBLE_EQ(RangeOf(late).t1, 0.8);
}

TEST_F(CurvesTest, NurbsReverseKeepsTheStoredPieceOfTheCurve) {
    GVXNurbsCurve arch = Arch();
    arch.SetParameterRange(0.2, 0.5);
    // Both ends are saved before the reversal, since afterwards the object can only give the new
    // ones.
    GVXPoint start = arch.StartPoint(), end = arch.EndPoint();
    arch.Reverse();
    ASSERT_TRUE(arch.IsValid());
    // Reversal negates the parameters, so the stored range 0.2 to 0.5 has to be negated and
    // swapped as well, giving -0.5 to -0.2. Left as it was, it would no longer select the same
    // piece.
    EXPECT_DOUBLE_EQ(RangeOf(arch).t0, -0.5);
    EXPECT_DOUBLE_EQ(RangeOf(arch).t1, -0.2);
    EXPECT_TRUE(SamePoint(arch.StartPoint(), end)) << "the same piece, run the other way";
    EXPECT_TRUE(SamePoint(arch.EndPoint(), start));
    std::vector<GVXPoint> points;
    arch.ControlPoints(points);
    // The control points are those of the whole curve, not of the stored piece, and now begin with
    // the former last one.
    EXPECT_TRUE(SamePoint(points.front(), {2, 0, 0}));
}

TEST_F(CurvesTest, NurbsFromFrameworkData) {
    EXPECT_TRUE(ThrowsGeneral([] { GVXNurbsCurve c(static_cast<INurbsCurveData*>(nullptr)); },
                              "GVXNurbsCurveImpl::GVXNurbsCurveImpl: pCurveDI is null."));
    EXPECT_EQ(AssertOption::ReportCount(), 1u);

    FakeNurbsData data;
    data.points = kArch;
    data.knots = kBezier2;
    // Deliberately not 1, while the data is left non-rational: the reader must ignore these
    // values, or the curve could be scaled by them.
    data.weights = {7, 7, 7};
    data.hasRange = true;
    // The data's own range becomes the stored range, so the curve starts at t = 0.25, which is
    // (0.5, 0.75).
    data.range = Interval(Interval::kIntervalFinite, 0.25, 0.75);
    GVXNurbsCurve read(&data);
    ASSERT_TRUE(read.IsValid());
    EXPECT_FALSE(read.Rational()) << "weights of non-rational data are 1 whatever ControlPoint wrote";
    EXPECT_DOUBLE_EQ(RangeOf(read).t0, 0.25);
    EXPECT_TRUE(SamePoint(read.StartPoint(), {0.5, 0.75, 0}));

    data.rational = true;
    data.weights = {1, 2, 1};
    EXPECT_TRUE(GVXNurbsCurve(&data).Rational());

    struct Case {
        char const* name;
        int knotCount;
        int failingPoint;
        bool noPoints;
    } const broken[] = {{"knot count one short", 5, -1, false},
                        {"knot count past the knots", 7, -1, false},
                        {"a control point read fails", -1, 1, false},
                        {"no control points", -1, -1, true}};
    for (Case const& k : broken) {
        FakeNurbsData bad;
        bad.points = k.noPoints ? std::vector<GVXPoint>{} : kArch;
        bad.knots = kBezier2;
        bad.knotCount = k.knotCount;
        bad.failingPoint = k.failingPoint;
        EXPECT_FALSE(GVXNurbsCurve(&bad).IsValid()) << k.name;
    }
}

TEST_F(CurvesTest, NurbsTransformAndCopiesOwnTheirBsplines) {
    auto arch = std::make_unique<GVXNurbsCurve>(Arch());
    // Narrowing to 0.5 puts the end at (1, 1, 0), so the later checks also show that the copies
    // took over the stored range and not just the B-spline.
    arch->SetParameterRange(0.0, 0.5);
    std::unique_ptr<GVXCurve> clone(arch->Clone());
    GVXNurbsCurve assigned;
    assigned = *arch;
    arch->ApplyTransform(Translation(0, 0, 3));
    EXPECT_TRUE(SamePoint(arch->StartPoint(), {0, 0, 3}));
    EXPECT_DOUBLE_EQ(RangeOf(*arch).t1, 0.5) << "the stored range stays";
    arch->ApplyTransform(ShearXY());
    // The end (1, 1, 3) goes to (1 + 1, 1, 3).
    EXPECT_TRUE(SamePoint(arch->EndPoint(), {2, 1, 3})) << "(x, y) -> (x + y, y) moves the control points";
    std::vector<KRV::position> const poles{{0, 0, 0}, {1, 2, 0}, {2, 0, 0}};
    double const knots[6] = {0, 0, 0, 1, 1, 1};
    bs3_curve_def* bs = KRV::bs3_curve_xs::make(2, false, 3, poles.data(), nullptr, 6, knots);
    KRV::bs3_curve_xs source(bs);
    GVXNurbsCurve fromKernel(source);
    // The test destroys its own B-spline before reading the curve, so a constructor that had only
    // kept the pointer would be caught here.
    source.destroy();
    EXPECT_TRUE(SamePoint(fromKernel.EndPoint(), {2, 0, 0})) << "a copy of the kernel B-spline, not the B-spline";
    arch.reset();
    EXPECT_TRUE(SamePoint(clone->EndPoint(), {1, 1, 0})) << "the clone outlives its source";
    EXPECT_TRUE(SamePoint(assigned.EndPoint(), {1, 1, 0}));
}
