// Lines, rays and ellipses over kernel curves: ranges, ends, axes, arcs, transforms, copies.
#include "CurvesFixture.h"

#include <cmath>

#include <gvx/Assert.h>
#include <gvx/MathUtil.h>
#include <gvx/Matrix.h>
#include <gvx/Transf.h>
#include <gvxkrv/GVXEllipse.h>
#include <gvxkrv/GVXLine.h>
#include <gvxkrv/GVXRay.h>

using namespace GVX;

namespace {
constexpr double kTwoPi = 2.0 * MathUtil::kPI;
}  // namespace

TEST_F(CurvesTest, LineRangesAndEndsBoundedAndUnbounded) {
    GVXPoint p(1, 1, 1);
    // The limits 1 and 3 count in lengths of the given direction, which is 2 long. The stored
    // range is therefore 2 to 6, and the ends lie at x = 1 + 2 = 3 and x = 1 + 6 = 7.
    GVXLine bounded(p, {2, 0, 0}, true, 1.0, 3.0);
    ASSERT_TRUE(bounded.IsValid());
    EXPECT_DOUBLE_EQ(RangeOf(bounded).t0, 2.0) << "parameters of the given direction scale by its length";
    EXPECT_DOUBLE_EQ(RangeOf(bounded).t1, 6.0);
    EXPECT_TRUE(SamePoint(bounded.StartPoint(), {3, 1, 1}));
    EXPECT_TRUE(SamePoint(bounded.EndPoint(), {7, 1, 1}));
    EXPECT_TRUE(SameVector(bounded.StartTangent(), {1, 0, 0}));

    // With the bounded flag false the limits 5 and 9 are ignored and the range is 0 to 0. The
    // direction is reduced to unit length, so the end is at y = 1 + 1 = 2 and not at 1 + 3 = 4.
    GVXLine unbounded(p, {0, 3, 0}, false, 5.0, 9.0);
    EXPECT_EQ(RangeOf(unbounded).t0, 0.0);
    EXPECT_EQ(RangeOf(unbounded).t1, 0.0);
    EXPECT_TRUE(SamePoint(unbounded.StartPoint(), p));
    EXPECT_TRUE(SamePoint(unbounded.EndPoint(), {1, 2, 1})) << "one parameter unit along the line";
    EXPECT_TRUE(SameVector(unbounded.StartTangent(), {0, 1, 0}));
    EXPECT_TRUE(SameVector(unbounded.StartDirection(), {0, 1, 0}));
    EXPECT_FALSE(unbounded.Closed());
    EXPECT_FALSE(unbounded.Periodic());

    GVXLine twoPoints(GVXPoint(0, 0, 0), GVXPoint(0, 0, 4));
    EXPECT_TRUE(twoPoints.IsValid());
    EXPECT_TRUE(SameVector(twoPoints.StartDirection(), {0, 0, 1}));
    EXPECT_FALSE(GVXLine(GVXPoint(1, 1, 1), GVXPoint(1, 1, 1)).IsValid()) << "coincident points make no line";
}

TEST_F(CurvesTest, CurvesWithoutGeometryAnswerDefaults) {
    GVXLine line;
    GVXEllipse ellipse;
    // A ray needs a direction; the zero vector leaves it without geometry, like the two
    // default-constructed curves.
    GVXRay zeroRay(GVXPoint(1, 2, 3), GVXVector(0, 0, 0));
    // Calls go through the base class, so the three curve types must give the same neutral
    // answers. A transform must neither fail on a missing kernel curve nor create one.
    for (GVXCurve* c : std::initializer_list<GVXCurve*>{&line, &ellipse, &zeroRay}) {
        EXPECT_FALSE(c->IsValid());
        EXPECT_EQ(c->Clone(), nullptr);
        EXPECT_EQ(c->ConvertToDI(nullptr), nullptr);
        EXPECT_TRUE(SamePoint(c->StartPoint(), {0, 0, 0}));
        EXPECT_TRUE(SamePoint(c->EndPoint(), {0, 0, 0}));
        c->ApplyTransform(Translation(1, 0, 0));
        EXPECT_FALSE(c->IsValid());
    }
    // An ellipse without geometry still answers as a full circle would, with ratio 1 and a range
    // up to two pi, while the empty ray has a range ending at 0.
    EXPECT_EQ(ellipse.EllipticRatio(), 1.0);
    EXPECT_DOUBLE_EQ(RangeOf(ellipse).t1, kTwoPi);
    EXPECT_TRUE(SameVector(ellipse.MajorAxis(), {0, 0, 0}));
    EXPECT_TRUE(SameVector(zeroRay.StartTangent(), {0, 0, 0}));
    EXPECT_EQ(RangeOf(zeroRay).t1, 0.0);
}

TEST_F(CurvesTest, RayIsItsUnboundedLine) {
    // The direction has length 5 but is normalised, so the end point is one unit up, at z = 1.
    GVXRay ray(GVXPoint(1, 0, 0), GVXVector(0, 0, 5));
    ASSERT_TRUE(ray.IsValid());
    EXPECT_EQ(RangeOf(ray).t1, 0.0);
    EXPECT_TRUE(SamePoint(ray.EndPoint(), {1, 0, 1}));
    EXPECT_TRUE(SameVector(ray.StartTangent(), {0, 0, 1}));
    // Cloned before the move, so that a line shared between the two rays would show up as a moved
    // clone.
    std::unique_ptr<GVXCurve> clone(ray.Clone());
    ray.ApplyTransform(Translation(0, 2, 0));
    EXPECT_TRUE(SamePoint(ray.StartPoint(), {1, 2, 0}));
    EXPECT_TRUE(SamePoint(clone->StartPoint(), {1, 0, 0})) << "the clone has its own line";
    GVXRay assigned;
    assigned = ray;
    // Overwriting the source gives up its line. The assigned ray must still answer from its own
    // copy.
    ray = GVXRay();
    EXPECT_TRUE(SamePoint(assigned.StartPoint(), {1, 2, 0}));
}

TEST_F(CurvesTest, EllipseAxesArcsAndRanges) {
    GVXPoint c(1, 2, 0);
    // The centre axis is only a direction and comes back with length 1, whereas the major axis
    // keeps its length 2 because that is the major radius. The minor radius is 0.5 * 2 = 1, and
    // parameter 0 lies at the centre plus the major axis, (3, 2, 0).
    GVXEllipse full(c, {0, 0, 3}, {2, 0, 0}, 0.5);
    ASSERT_TRUE(full.IsValid());
    EXPECT_TRUE(SamePoint(full.Center(), c));
    EXPECT_TRUE(SameVector(full.CenterAxis(), {0, 0, 1}));
    EXPECT_TRUE(SameVector(full.MajorAxis(), {2, 0, 0}));
    EXPECT_DOUBLE_EQ(full.EllipticRatio(), 0.5);
    EXPECT_TRUE(full.Closed());
    EXPECT_TRUE(full.Periodic());
    EXPECT_NEAR(RangeOf(full).t1 - RangeOf(full).t0, kTwoPi, 1e-12);
    EXPECT_TRUE(SamePoint(full.StartPoint(), {3, 2, 0}));

    // Computes the expected point independently of the kernel, from centre (1, 2) and radii 2 and
    // 1. It also supplies the end points for the arcs built from points below.
    auto at = [&](double t) { return GVXPoint(1 + 2 * std::cos(t), 2 + std::sin(t), 0); };
    GVXEllipse swapped(c, {0, 0, 1}, {2, 0, 0}, 0.5, 3.0, 1.0);
    EXPECT_DOUBLE_EQ(RangeOf(swapped).t0, 1.0) << "a reversed interval is taken the other way round";
    EXPECT_DOUBLE_EQ(RangeOf(swapped).t1, 3.0);
    EXPECT_TRUE(SamePoint(swapped.StartPoint(), at(1.0)));
    EXPECT_TRUE(SamePoint(swapped.EndPoint(), at(3.0)));
    EXPECT_FALSE(swapped.Closed());

    // The end parameter 1.0 is below the start 5.0, so it becomes 1 + 2 pi, about 7.283. The arc
    // then runs forward through the seam at parameter 0 and the range stays increasing.
    GVXEllipse wrapping(c, {0, 0, 1}, {2, 0, 0}, 0.5, at(5.0), at(1.0));
    EXPECT_NEAR(RangeOf(wrapping).t0, 5.0, 1e-9);
    EXPECT_NEAR(RangeOf(wrapping).t1, 1.0 + kTwoPi, 1e-9) << "an end below the start gets one period";
    EXPECT_TRUE(SamePoint(wrapping.EndPoint(), at(1.0), 1e-9));

    GVXEllipse closedArc(c, {0, 0, 1}, {2, 0, 0}, 0.5, at(2.0), at(2.0));
    EXPECT_TRUE(closedArc.Closed()) << "coinciding ends give the whole ellipse, not an arc of no length";

    // The three points lie on the unit circle. The arc runs from the first through the second to
    // the third, which is half a turn.
    GVXEllipse through(GVXPoint(1, 0, 0), GVXPoint(0, 1, 0), GVXPoint(-1, 0, 0));
    ASSERT_TRUE(through.IsValid());
    EXPECT_TRUE(SamePoint(through.Center(), {0, 0, 0}));
    EXPECT_NEAR(RangeOf(through).t1 - RangeOf(through).t0, MathUtil::kPI, 1e-12);
    EXPECT_TRUE(SamePoint(through.EndPoint(), {-1, 0, 0}));
    // Three points on one line determine no circle, so the result is invalid.
    EXPECT_FALSE(GVXEllipse(GVXPoint(0, 0, 0), GVXPoint(1, 0, 0), GVXPoint(2, 0, 0)).IsValid());

    // The last two points give only the directions of the ends. They lie 5 and 3 from the centre,
    // but the radius 2 decides, so the arc runs from (2, 0, 0) to (0, 2, 0), a quarter turn.
    GVXEllipse about(GVXPoint(0, 0, 0), GVXVector(0, 0, 1), 2.0, GVXPoint(5, 0, 0), GVXPoint(0, 3, 0));
    EXPECT_TRUE(SamePoint(about.StartPoint(), {2, 0, 0}));
    EXPECT_TRUE(SamePoint(about.EndPoint(), {0, 2, 0}));
    EXPECT_NEAR(RangeOf(about).t1 - RangeOf(about).t0, MathUtil::kPI / 2, 1e-12);
}

TEST_F(CurvesTest, TransformsMoveKernelCurvesAlsoUnderShear) {
    GVXLine segment(GVXPoint(0, 1, 0), GVXVector(1, 0, 0), true, 0.0, 2.0);
    // The turn maps (x, y) to (-y, x), so the ends (0, 1) and (2, 1) go to (-1, 0) and (-1, 2).
    segment.ApplyTransform(QuarterTurnZ());
    EXPECT_TRUE(SamePoint(segment.StartPoint(), {-1, 0, 0}));
    EXPECT_TRUE(SamePoint(segment.EndPoint(), {-1, 2, 0}));
    segment.ApplyTransform(ShearXY());
    EXPECT_TRUE(SamePoint(segment.StartPoint(), {-1, 0, 0}));
    EXPECT_TRUE(SamePoint(segment.EndPoint(), {1, 2, 0})) << "(x, y) -> (x + y, y)";

    // A quarter of the unit circle, from (1, 0) to (0, 1). The shear keeps the first end and moves
    // the second to (1, 1), so the trimmed ends must follow the curve although its axes and ratio
    // change.
    GVXEllipse quarter(GVXPoint(0, 0, 0), GVXVector(0, 0, 1), GVXVector(1, 0, 0), 1.0, 0.0, MathUtil::kPI / 2);
    quarter.ApplyTransform(ShearXY());
    ASSERT_TRUE(quarter.IsValid());
    EXPECT_TRUE(SamePoint(quarter.StartPoint(), {1, 0, 0}));
    EXPECT_TRUE(SamePoint(quarter.EndPoint(), {1, 1, 0}));
    // The matrix of (x, y) -> (x + y, y) stretches by the golden ratio, about 1.618, in one
    // direction and by its reciprocal in the direction across it. These are the radii of the
    // sheared unit circle, so the ratio is 1 / 1.618^2, about 0.382.
    double golden = (1 + std::sqrt(5.0)) / 2;
    EXPECT_NEAR(quarter.EllipticRatio(), 1 / (golden * golden), 1e-12) << "the sheared circle is an ellipse";
    EXPECT_NEAR(std::hypot(quarter.MajorAxis().x, quarter.MajorAxis().y), golden, 1e-12);

    // A shear flattening z: a line along z has no image; the line stays as it was.
    Matrix flat(Vector(1, 0, 0), Vector(1, 1, 0), Vector(0, 0, 0));
    GVXLine upright(GVXPoint(0, 0, 0), GVXVector(0, 0, 1), true, 0.0, 1.0);
    upright.ApplyTransform(Matrix3d(Transf(flat, Vector(0, 0, 0), 1.0, false, false, true)));
    // Exactly one report is expected, so the transforms that succeeded earlier in this test must
    // not have reported anything.
    EXPECT_EQ(AssertOption::ReportCount(), 1u) << "the failed transform is reported";
    EXPECT_TRUE(SamePoint(upright.EndPoint(), {0, 0, 1}));

    GVXEllipse moved(GVXPoint(0, 0, 0), GVXVector(0, 0, 1), GVXVector(1, 0, 0), 0.5);
    moved.ApplyTransform(Translation(0, 0, 4));
    EXPECT_TRUE(SamePoint(moved.Center(), {0, 0, 4}));
}

TEST_F(CurvesTest, CopiesOwnTheirKernelCurves) {
    auto line = std::make_unique<GVXLine>(GVXPoint(0, 0, 0), GVXVector(1, 0, 0), true, 0.0, 1.0);
    auto ellipse = std::make_unique<GVXEllipse>(GVXPoint(0, 0, 0), GVXVector(0, 0, 1), GVXVector(1, 0, 0), 1.0);
    std::unique_ptr<GVXCurve> lineClone(line->Clone());
    std::unique_ptr<GVXCurve> ellipseClone(ellipse->Clone());
    GVXLine assigned;
    assigned = *line;
    // Self-assignment must not destroy the kernel curve before copying it. The end point read from
    // this object further down would show the damage.
    assigned = assigned;
    // The source is first moved and then destroyed: the move exposes a shared kernel curve, the
    // destruction a curve that was not copied at all.
    line->ApplyTransform(Translation(0, 5, 0));
    EXPECT_TRUE(SamePoint(lineClone->EndPoint(), {1, 0, 0}));
    line.reset();
    ellipse.reset();
    EXPECT_TRUE(SamePoint(lineClone->EndPoint(), {1, 0, 0})) << "the source's destruction leaves the copy whole";
    EXPECT_TRUE(SamePoint(assigned.EndPoint(), {1, 0, 0}));
    EXPECT_TRUE(SamePoint(ellipseClone->StartPoint(), {1, 0, 0}));
}
