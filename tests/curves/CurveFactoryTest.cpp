// GVXCurveFactory: every kind back from its data, presets and ignored codes, composite
// orientation, transforms, trims applied, procedural data recognised.
#include "CurvesFixture.h"
#include "FakeCurveData.h"

#include <cmath>

#include <gvx/ICompositeCurveData.h>
#include <gvx/IGradientData.h>
#include <gvx/IPolyLineData.h>
#include <gvx/IRayData.h>
#include <gvx/ITransformedCurveData.h>
#include <gvx/ISpiralData.h>
#include <gvx/ITrimmedCurveData.h>
#include <gvx/MathUtil.h>
#include <gvxkrv/GVXCompositeCurve.h>
#include <gvxkrv/GVXCurveFactory.h>
#include <gvxkrv/GVXEllipse.h>
#include <gvxkrv/GVXGradient.h>
#include <gvxkrv/GVXLine.h>
#include <gvxkrv/GVXNurbsCurve.h>
#include <gvxkrv/GVXPolyline.h>
#include <gvxkrv/GVXRay.h>
#include <gvxkrv/GVXSegmentedReferenceCurve.h>
#include <gvxkrv/GVXSpiral.h>

using namespace GVX;

namespace {

// The caller owns the new curve, while the data stays with whoever made it; most fakes below
// simply live on the stack.
std::unique_ptr<GVXCurve> Make(ICurveData* data) { return std::unique_ptr<GVXCurve>(GVXCurveFactory::Create(data)); }

// Data from the curve's own adapter, then a new curve from that data.
std::unique_ptr<GVXCurve> RoundTrip(GVXCurve& curve) {
    // The adapter is gone when this function returns, so each comparison made on the result also
    // shows that the new curve does not lean on its data.
    std::unique_ptr<ICurveData> data(curve.ConvertToDI(nullptr));
    return Make(data.get());
}

// Straight data with a range and a return code that a test can set separately, so it can offer
// good values under a code that says they are not there.
struct FakeStraight : FakeData<IStraightData> {
    DataReturnCodeEnum StartPoint(double& x, double& y, double& z) const override { return Xyz(point, x, y, z); }
    DataReturnCodeEnum Tangent(double& x, double& y, double& z) const override { return Xyz(tangent, x, y, z); }
    DataReturnCodeEnum ParameterRange(Interval& r) const override { return Give(range, r, rangeCode); }
    // Static because the other fakes borrow it. It writes the point in every case; a fake that
    // needs another code drops this result and returns its own.
    static DataReturnCodeEnum Xyz(GVXPoint const& p, double& x, double& y, double& z) {
        x = p.x;
        y = p.y;
        z = p.z;
        return kDataSuccess;
    }
    GVXPoint point{1, 1, 1};
    GVXPoint tangent{2, 0, 0};
    Interval range;
    DataReturnCodeEnum rangeCode = kDataSuccess;
};

// Describes one ellipse in two ways that disagree: the end points lie at the angles pi/2 and pi,
// the range says 0.5 to 1.5. The range of the finished curve therefore tells which description the
// factory used.
struct FakeEllipse : FakeData<IEllipseData> {
    DataReturnCodeEnum Center(double& x, double& y, double& z) const override { return FakeStraight::Xyz({}, x, y, z); }
    DataReturnCodeEnum CenterAxis(double& x, double& y, double& z) const override {
        return FakeStraight::Xyz({0, 0, 1}, x, y, z);
    }
    DataReturnCodeEnum MajorAxis(double& x, double& y, double& z) const override {
        return FakeStraight::Xyz({2, 0, 0}, x, y, z);
    }
    DataReturnCodeEnum EllipticRatio(double& r) const override { return Give(0.5, r); }
    // The coordinates are written even when the code says not provided, so a factory that skipped
    // the code would be caught using them.
    DataReturnCodeEnum StartPoint_ex(double& x, double& y, double& z) const override {
        FakeStraight::Xyz({0, 1, 0}, x, y, z);
        return startCode;
    }
    DataReturnCodeEnum EndPoint_ex(double& x, double& y, double& z) const override {
        FakeStraight::Xyz({-2, 0, 0}, x, y, z);
        return endCode;
    }
    DataReturnCodeEnum ParameterRange(Interval& r) const override {
        return Give(Interval(Interval::kIntervalFinite, 0.5, 1.5), r, rangeCode);
    }
    // With all three codes at their defaults the fake gives no limits at all, which stands for the
    // full ellipse.
    DataReturnCodeEnum startCode = kDataNotProvided;
    DataReturnCodeEnum endCode = kDataNotProvided;
    DataReturnCodeEnum rangeCode = kDataNotProvided;
};

// The data pointer is borrowed. negatedCode is what ComponentNegated returns along with the flag,
// and kUndecided there leaves the orientation to the factory.
struct Component {
    ICurveData* data;
    DataReturnCodeEnum negatedCode;
    bool negated;
};

struct FakeComposite : FakeData<ICompositeCurveData> {
    DataReturnCodeEnum NumComponents(int& n) const override { return Give(static_cast<int>(parts.size()), n); }
    // Hands out the same pointer on each call and keeps no ownership, unlike the real composite
    // adapter, which makes a new child every time. The index is not checked, so it must be below
    // the number of parts.
    DataReturnCodeEnum ComponentCurve(int i, ICurveData*& c) const override { return Give(parts[i].data, c); }
    DataReturnCodeEnum ComponentNegated(int i, bool& b) const override {
        return Give(parts[i].negated, b, parts[i].negatedCode);
    }
    DataReturnCodeEnum ComponentRange(int, double&, double&) const override { return kDataNotProvided; }
    // The value carries the index, 10 for the first and 11 for the second, so a continuity read
    // from the wrong place shows up.
    DataReturnCodeEnum TransitionContinuity(int i, int& c) const override { return Give(10 + i, c); }
    // Says closed although the paths built below run from corner A to corner C; a closed result
    // can therefore only come from this flag, not from the geometry.
    DataReturnCodeEnum IsClosed(bool& b) const override { return Give(true, b); }
    std::vector<Component> parts;
};

// ComponentNegated's "orientation undecided".
constexpr DataReturnCodeEnum kUndecided = kDataIndexOutOfRange;

// The direction is the whole difference b - a, so the bounds 0 and 1 fall exactly on a and b. A
// unit direction would need the length as the upper bound.
GVXLine Segment(GVXPoint a, GVXPoint b) { return GVXLine(a, GVXVector(b.x - a.x, b.y - a.y, b.z - a.z), true, 0, 1); }

}  // namespace

TEST_F(CurvesTest, FactoryRebuildsEveryPlainKindFromItsData) {
    GVXLine line(GVXPoint(1, 1, 1), GVXVector(2, 0, 0), true, 1.0, 3.0);
    GVXRay ray(GVXPoint(0, 0, 1), GVXVector(0, 0, 2));
    GVXEllipse arc(GVXPoint(0, 0, 0), GVXVector(0, 0, 1), GVXVector(2, 0, 0), 0.5, 0.5, 2.0);
    GVXEllipse full(GVXPoint(1, 0, 0), GVXVector(0, 0, 1), GVXVector(0, 3, 0), 1.0);
    // The middle weight of 2 makes the curve rational. It pulls the inside of the curve but not
    // its end points, which is why points in between are compared further down.
    GVXNurbsCurve nurbs(2, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {1, 2, 1}, {0, 0, 0, 1, 1, 1});
    // The knots alone would give 0 to 1, so the shorter range has to travel through the data as
    // well.
    nurbs.SetParameterRange(0.25, 1.0);
    GVXPolyline polyline(PlanePoints({{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
    // Clones, because the composite takes over heap curves and line and arc are also used as cases
    // of their own.
    std::vector<GVXCurve*> parts{line.Clone(), arc.Clone()};
    GVXCompositeCurve composite(parts);
    composite.SetComponentsNegated({0, 1});
    struct Case {
        char const* name;
        GVXCurve* curve;
    } const cases[] = {{"line", &line},       {"ray", &ray},           {"arc", &arc},
                       {"full ellipse", &full}, {"NURBS", &nurbs},      {"polyline", &polyline},
                       {"composite", &composite}};
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        auto back = RoundTrip(*k.curve);
        ASSERT_NE(back, nullptr);
        // typeid demands exactly the same class, where a dynamic_cast would also accept a derived
        // one.
        EXPECT_EQ(typeid(*back), typeid(*k.curve)) << "the same kind again";
        EXPECT_TRUE(back->IsValid());
        EXPECT_TRUE(SamePoint(back->StartPoint(), k.curve->StartPoint()));
        EXPECT_TRUE(SamePoint(back->EndPoint(), k.curve->EndPoint()));
        EXPECT_NEAR(RangeOf(*back).t0, RangeOf(*k.curve).t0, 1e-12);
        EXPECT_NEAR(RangeOf(*back).t1, RangeOf(*k.curve).t1, 1e-12);
        EXPECT_EQ(back->Closed(), k.curve->Closed());
    }
    auto nurbsBack = RoundTrip(nurbs);
    GVXPoint a, b;
    // The three parameters lie inside the trimmed range 0.25 to 1, away from both ends, where a
    // lost weight would move the point.
    for (double t : {0.3, 0.6, 0.9}) {
        nurbs.Evaluate(t, a);
        static_cast<GVXNurbsCurve&>(*nurbsBack).Evaluate(t, b);
        EXPECT_TRUE(SamePoint(a, b)) << "NURBS at " << t;
    }
    EXPECT_TRUE(static_cast<GVXNurbsCurve&>(*nurbsBack).Rational());
    EXPECT_EQ(Make(nullptr), nullptr);
}

TEST_F(CurvesTest, FactoryLineRangeAndEllipseReadingOrder) {
    FakeStraight straight;
    // Four ranges for one line. Just the first is proper: 1 and 3 times the tangent length 2 give
    // 2 and 6. The others still produce a line, but an unbounded one, and the reversed range is
    // dropped rather than swapped.
    struct Case {
        char const* name;
        double t0, t1;
        DataReturnCodeEnum code;
        bool bounded;
    } const lines[] = {{"[1, 3] scaled by the tangent", 1, 3, kDataSuccess, true},
                       {"degenerate", 2, 2, kDataSuccess, false},
                       {"reversed", 3, 1, kDataSuccess, false},
                       {"range not given", 1, 3, kDataNotProvided, false}};
    for (Case const& k : lines) {
        straight.range = Interval(Interval::kIntervalFinite, k.t0, k.t1);
        straight.rangeCode = k.code;
        auto c = Make(&straight);
        ASSERT_NE(dynamic_cast<GVXLine*>(c.get()), nullptr) << k.name;
        // RangeOf reads 0 and 0 for the rows without bounds, so these two lines check both
        // outcomes.
        EXPECT_EQ(RangeOf(*c).t0, k.bounded ? 2.0 : 0.0) << k.name;
        EXPECT_EQ(RangeOf(*c).t1, k.bounded ? 6.0 : 0.0) << k.name;
    }

    FakeEllipse ellipse;
    // The end point stays at not provided, so the pair is incomplete and the start point alone
    // must not be used.
    ellipse.startCode = kDataSuccess;
    ellipse.rangeCode = kDataSuccess;
    auto byRange = Make(&ellipse);
    EXPECT_DOUBLE_EQ(RangeOf(*byRange).t0, 0.5) << "start given but no end: the parameter range";
    EXPECT_DOUBLE_EQ(RangeOf(*byRange).t1, 1.5);
    ellipse.endCode = kDataSuccess;
    auto byPoints = Make(&ellipse);
    // The minor axis has the length 0.5 * 2 = 1, so (0, 1, 0) lies at pi/2, and (-2, 0, 0) at pi.
    // The parameter range is still on offer here, which shows that two given points come before
    // it.
    EXPECT_NEAR(RangeOf(*byPoints).t0, M_PI / 2, 1e-9) << "both ends given: the arc between them";
    EXPECT_NEAR(RangeOf(*byPoints).t1, M_PI, 1e-9);
    FakeEllipse bare;
    auto fullEllipse = Make(&bare);
    EXPECT_TRUE(fullEllipse->Closed()) << "nothing given: the full ellipse";
    EXPECT_DOUBLE_EQ(static_cast<GVXEllipse&>(*fullEllipse).EllipticRatio(), 0.5);
}

TEST_F(CurvesTest, FactoryCompositeDropsNullComponentsAndOrientsUndecidedOnes) {
    GVXPoint A(0, 0, 0), B(1, 0, 0), C(1, 1, 0);
    GVXLine ab = Segment(A, B), cb = Segment(C, B), ba = Segment(B, A), bc = Segment(B, C);
    // Owns the adapters behind the raw pointers in the case table and must live as long as the
    // table. When the vector grows it moves the unique_ptrs, not the adapters, so pointers already
    // handed out stay valid.
    std::vector<std::unique_ptr<ICurveData>> keep;
    auto data = [&](GVXLine& l) {
        keep.emplace_back(l.ConvertToDI(nullptr));
        return keep.back().get();
    };
    // Each path should run A, B, C after the flags are applied. In the first case A-B already ends
    // at B and C-B has to be turned; in the third both are turned. A decided flag counts too: B-A
    // negated ends at B, so the undecided C-B after it is turned.
    struct Case {
        char const* name;
        std::vector<Component> parts;
        std::vector<bool> flags;
    } const cases[] = {
        {"A-B then C-B meet at B", {{data(ab), kUndecided, false}, {data(cb), kUndecided, false}}, {false, true}},
        {"B-A then B-C", {{data(ba), kUndecided, false}, {data(bc), kUndecided, false}}, {true, false}},
        {"B-A then C-B", {{data(ba), kUndecided, false}, {data(cb), kUndecided, false}}, {true, true}},
        {"B-A negated, then C-B undecided", {{data(ba), kDataSuccess, true}, {data(cb), kUndecided, false}},
         {true, true}},
        {"A-B, null, C-B", {{data(ab), kDataSuccess, false}, {nullptr, kDataSuccess, false},
                            {data(cb), kUndecided, false}}, {false, true}},
    };
    for (Case const& k : cases) {
        FakeComposite composite;
        composite.parts = k.parts;
        auto c = Make(&composite);
        auto* made = dynamic_cast<GVXCompositeCurve*>(c.get());
        ASSERT_NE(made, nullptr) << k.name;
        // flags has one entry per surviving component: the last case puts in three parts and
        // expects two, with the flags closed up over the gap.
        ASSERT_EQ(made->NumComponents(), static_cast<int>(k.flags.size())) << k.name;
        for (std::size_t i = 0; i < k.flags.size(); ++i)
            EXPECT_EQ(made->ComponentNegated(static_cast<int>(i)), k.flags[i]) << k.name << ", component " << i;
        EXPECT_TRUE(made->Closed());
        EXPECT_EQ(made->TransitionContinuity(0), 10);
    }
    // Answers the clothoid constant but supplies no spline, which the kernel curve needs.
    struct NoSpline : FakeData<IClothoidData> {
        DataReturnCodeEnum ClothoidConstant(double& c) const override { return Give(1.0, c); }
    } clothoid;
    FakeComposite failing;
    // The order matters: with the line first, one kernel curve already exists when the clothoid
    // throws.
    failing.parts = {{data(ab), kDataSuccess, false}, {&clothoid, kDataSuccess, false}};
    EXPECT_TRUE(ThrowsGeneral([&] { Make(&failing); }, "GVXNurbsCurveImpl::GVXNurbsCurveImpl: pCurveDI is null."))
        << "a clothoid without spline data; the line made before it is released (fixture counts kernel curves)";

    FakeComposite empty;
    // Dropping the nulls leaves nothing, and the factory then returns null instead of a composite
    // without components.
    empty.parts = {{nullptr, kDataSuccess, false}, {nullptr, kDataSuccess, false}};
    EXPECT_EQ(Make(&empty), nullptr) << "no usable component";
}

namespace {

// The translation is fixed at 5 in z; tests change the return code to say whether it counts. The
// basis is borrowed.
struct FakeTransformed : FakeData<ITransformedCurveData> {
    DataReturnCodeEnum Curve(ICurveData*& c) const override { return Give(basis, c); }
    DataReturnCodeEnum Transform(Transf& t) const override {
        return Give(Transf::MakeTranslation(Vector(0, 0, 5)), t, code);
    }
    ICurveData* basis = nullptr;
    DataReturnCodeEnum code = kDataSuccess;
};

// Trimmed data whose points and range are switched on separately. One code serves both trim
// points, so they are given or missing together, and by default there is no trim at all.
struct FakeTrimmed : FakeData<ITrimmedCurveData> {
    DataReturnCodeEnum BasisCurve(ICurveData*& c) const override { return Give(basis, c); }
    DataReturnCodeEnum TrimStartPoint(double& x, double& y, double& z) const override {
        FakeStraight::Xyz(start, x, y, z);
        return pointCode;
    }
    DataReturnCodeEnum TrimEndPoint(double& x, double& y, double& z) const override {
        FakeStraight::Xyz(end, x, y, z);
        return pointCode;
    }
    DataReturnCodeEnum SenseOpposed(bool& b) const override { return Give(opposed, b); }
    DataReturnCodeEnum ParameterRange(Interval& r) const override { return Give(range, r, rangeCode); }
    ICurveData* basis = nullptr;
    GVXPoint start, end;
    DataReturnCodeEnum pointCode = kDataNotProvided;
    Interval range;
    DataReturnCodeEnum rangeCode = kDataNotProvided;
    bool opposed = false;
};

}  // namespace

TEST_F(CurvesTest, FactoryTransformsAndTrims) {
    // The direction has length 1 and starts at the origin, so a parameter on this line is the same
    // number as x.
    GVXLine line(GVXPoint(0, 0, 0), GVXVector(1, 0, 0), true, 0.0, 10.0);
    std::unique_ptr<ICurveData> lineData(line.ConvertToDI(nullptr));
    FakeTransformed moved;
    moved.basis = lineData.get();
    EXPECT_TRUE(SamePoint(Make(&moved)->StartPoint(), {0, 0, 5}));
    // A missing transform is no error: the factory goes on with the basis alone. A missing basis,
    // tested next, gives no curve.
    moved.code = kDataNotProvided;
    EXPECT_TRUE(SamePoint(Make(&moved)->StartPoint(), {0, 0, 0})) << "no transform given: the basis unchanged";
    moved.basis = nullptr;
    EXPECT_EQ(Make(&moved), nullptr);

    FakeTrimmed trimmed;
    trimmed.basis = lineData.get();
    EXPECT_TRUE(SamePoint(Make(&trimmed)->EndPoint(), {10, 0, 0})) << "no trim given: the whole basis";
    trimmed.range = Interval(Interval::kIntervalFinite, 2.0, 5.0);
    trimmed.rangeCode = kDataSuccess;
    auto piece = Make(&trimmed);
    EXPECT_TRUE(SamePoint(piece->StartPoint(), {2, 0, 0})) << "the trim is applied";
    EXPECT_TRUE(SamePoint(piece->EndPoint(), {5, 0, 0}));
    // The limits 2 and 5 still count along the basis; the sense turns the finished piece round, so
    // it runs from x = 5 to x = 2.
    trimmed.opposed = true;
    auto back = Make(&trimmed);
    EXPECT_TRUE(SamePoint(back->StartPoint(), {5, 0, 0})) << "an opposed sense runs the piece backwards";
    EXPECT_TRUE(SamePoint(back->EndPoint(), {2, 0, 0}));

    GVXEllipse circle(GVXPoint(0, 0, 0), GVXVector(0, 0, 1), GVXVector(1, 0, 0), 1.0);
    std::unique_ptr<ICurveData> circleData(circle.ConvertToDI(nullptr));
    FakeTrimmed arc;
    arc.basis = circleData.get();
    // On the unit circle the two points lie at pi/2 and pi, so the piece between them is a quarter
    // turn.
    arc.start = {0, 1, 0};
    arc.end = {-1, 0, 0};
    arc.pointCode = kDataSuccess;
    auto quarter = Make(&arc);
    ASSERT_NE(quarter, nullptr);
    EXPECT_FALSE(quarter->Closed()) << "trim points cut the full circle";
    EXPECT_NEAR(RangeOf(*quarter).t1 - RangeOf(*quarter).t0, M_PI / 2, 1e-9);

    // The trim points keep their meaning along the basis, and the result starts at the trim end.
    // Reading them as swapped limits would give the other three quarters of the circle.
    arc.opposed = true;
    auto reversedArc = Make(&arc);
    EXPECT_TRUE(SamePoint(reversedArc->StartPoint(), {-1, 0, 0})) << "the same arc run the other way";
    EXPECT_TRUE(SamePoint(reversedArc->EndPoint(), {0, 1, 0}));

    GVXNurbsCurve arch = Arch();
    std::unique_ptr<ICurveData> archData(arch.ConvertToDI(nullptr));
    FakeTrimmed archPiece;
    archPiece.basis = archData.get();
    // The arch starts at the origin and reaches (1, 1, 0) at parameter 0.5, so the reversed half
    // starts there and ends at the origin.
    archPiece.range = Interval(Interval::kIntervalFinite, 0.0, 0.5);
    archPiece.rangeCode = kDataSuccess;
    archPiece.opposed = true;
    auto half = Make(&archPiece);
    // Trimming and reversing must keep the kind: the piece is still a NURBS curve.
    ASSERT_NE(dynamic_cast<GVXNurbsCurve*>(half.get()), nullptr);
    EXPECT_TRUE(SamePoint(half->StartPoint(), {1, 1, 0})) << "the first half of the arch, reversed";
    EXPECT_TRUE(SamePoint(half->EndPoint(), {0, 0, 0}));

    GVXPolyline polyline(PlanePoints({{0, 0}, {2, 0}, {2, 2}}));
    std::unique_ptr<ICurveData> polylineData(polyline.ConvertToDI(nullptr));
    FakeTrimmed part;
    part.basis = polylineData.get();
    // A polyline's parameter counts segments: 0.5 is the middle of the first, (1, 0), and 1.5 the
    // middle of the second, (2, 1). The corner (2, 0) at parameter 1 lies between and is kept,
    // which makes three points.
    part.range = Interval(Interval::kIntervalFinite, 0.5, 1.5);
    part.rangeCode = kDataSuccess;
    auto sub = Make(&part);
    ASSERT_NE(dynamic_cast<GVXPolyline*>(sub.get()), nullptr);
    EXPECT_EQ(static_cast<GVXPolyline&>(*sub).NumberOfPoints(), 3);
    EXPECT_TRUE(SamePoint(sub->StartPoint(), {1, 0, 0}));
    EXPECT_TRUE(SamePoint(sub->EndPoint(), {2, 1, 0}));

    std::vector<GVXCurve*> parts{line.Clone()};
    GVXCompositeCurve composite(parts);
    std::unique_ptr<ICurveData> compositeData(composite.ConvertToDI(nullptr));
    FakeTrimmed untrimmable;
    untrimmable.basis = compositeData.get();
    // The interval itself is well formed, so the refusal comes from the composite basis and not
    // from bad limits.
    untrimmable.range = Interval(Interval::kIntervalFinite, 0.5, 1.5);
    untrimmable.rangeCode = kDataSuccess;
    EXPECT_EQ(Make(&untrimmable), nullptr) << "a trim that cannot be applied gives no curve, not the whole basis";
}

namespace {
// Gradient data made of a polyline, a segment curve and a base curve, each borrowed and null until
// a test sets it. The gradient curve is null under a success code, which the factory has to accept
// as an optional part.
struct FakeGradient : FakeData<IGradientData> {
    DataReturnCodeEnum GradientCurve(ICurveData*& c) const override { return Give<ICurveData*>(nullptr, c); }
    DataReturnCodeEnum TessellatedGradientCurve(IPolyLineData*& c) const override { return Give(polyline, c); }
    DataReturnCodeEnum SegmentCurve(ICompositeCurveData*& c) const override { return Give(segment, c); }
    DataReturnCodeEnum BaseCurve(ICurveData*& c) const override { return Give(base, c); }
    DataReturnCodeEnum StartPoint(Matrix3d& m) const override { return Give(Translation(1, 0, 0), m, startCode); }
    DataReturnCodeEnum EndPoint(Matrix3d& m) const override { return Give(Translation(2, 0, 0), m); }
    IPolyLineData* polyline = nullptr;
    ICompositeCurveData* segment = nullptr;
    ICurveData* base = nullptr;
    DataReturnCodeEnum startCode = kDataNotProvided;
};
}  // namespace

TEST_F(CurvesTest, FactoryAlignmentCurvesNeedTheirThreeParts) {
    GVXPolyline polyline(PlanePoints({{0, 0}, {1, 0}}));
    GVXLine line(GVXPoint(0, 0, 0), GVXVector(1, 0, 0), true, 0.0, 1.0);
    std::vector<GVXCurve*> parts{line.Clone()};
    GVXCompositeCurve composite(parts);
    // The adapters are declared after the curves they describe and so are destroyed before them.
    std::unique_ptr<ICurveData> p(polyline.ConvertToDI(nullptr)), s(composite.ConvertToDI(nullptr)),
        b(line.ConvertToDI(nullptr));
    FakeGradient data;
    // The adapters come as ICurveData, while the fake must hand out the narrower interface, so the
    // cast crosses over to it.
    data.polyline = dynamic_cast<IPolyLineData*>(p.get());
    data.segment = dynamic_cast<ICompositeCurveData*>(s.get());
    data.base = b.get();
    auto made = Make(&data);
    auto* gradient = dynamic_cast<GVXGradient*>(made.get());
    ASSERT_NE(gradient, nullptr);
    // A missing placement has to stay an empty optional and must not turn into an identity matrix;
    // the end placement, which is given, arrives as a value.
    EXPECT_FALSE(gradient->StartPointMatrix().has_value()) << "a start placement answered with code 5";
    EXPECT_EQ(*gradient->EndPointMatrix(), Translation(2, 0, 0));
    EXPECT_EQ(gradient->GradientCurve(), nullptr);
    EXPECT_TRUE(SamePoint(gradient->EndPoint(), {1, 0, 0}));
    // The polyline and the segment curve are still set, so the null result is due to the base
    // curve alone.
    data.base = nullptr;
    EXPECT_EQ(Make(&data), nullptr) << "without a base curve (the parts made are released)";
}

TEST_F(CurvesTest, FactoryRecognisesCalculatedDataAsTheProceduralCurve) {
    GVXNurbsCurve approximation(2, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {}, {0, 0, 0, 1, 1, 1});
    std::unique_ptr<ICurveData> spline(approximation.ConvertToDI(nullptr));
    // The clothoid is built from its constant, its placement and the spline data that supplies its
    // shape; the round trip has to bring back all three.
    GVXClothoid clothoid(3.0, Translation(0, 1, 0), dynamic_cast<INurbsCurveData*>(spline.get()));
    auto back = RoundTrip(clothoid);
    auto* copy = dynamic_cast<GVXClothoid*>(back.get());
    ASSERT_NE(copy, nullptr) << "a clothoid again, not its NURBS approximation";
    EXPECT_EQ(copy->ClothoidConstant(), 3.0);
    EXPECT_EQ(copy->Position(), Translation(0, 1, 0));
    // The end is the spline's own last point: the placement (0, 1, 0) is carried beside the curve
    // and not added to its points.
    EXPECT_TRUE(SamePoint(copy->EndPoint(), {2, 0, 0}));

    std::vector<GVXCurve*> parts{new GVXLine(GVXPoint(0, 0, 0), GVXVector(1, 0, 0), true, 0.0, 1.0)};
    // The four curves end at different points, (0, 0, 1), (3, 0, 0), (1, 0, 0) and (0, 1, 0), and
    // the two placements differ as well, so parts that changed places on the way would be noticed.
    GVXSegmentedReferenceCurve reference(new GVXLine(GVXPoint(0, 0, 0), GVXVector(0, 0, 1), true, 0.0, 1.0),
                                         new GVXPolyline(PlanePoints({{0, 0}, {3, 0}})), new GVXCompositeCurve(parts),
                                         new GVXLine(GVXPoint(0, 0, 0), GVXVector(0, 1, 0), true, 0.0, 1.0),
                                         Translation(4, 0, 0), std::nullopt, Translation(0, 0, 2));
    auto again = RoundTrip(reference);
    auto* ref = dynamic_cast<GVXSegmentedReferenceCurve*>(again.get());
    ASSERT_NE(ref, nullptr) << "a segmented reference curve again, not its polyline";
    EXPECT_EQ(ref->Position(), Translation(0, 0, 2));
    EXPECT_EQ(*ref->StartPointMatrix(), Translation(4, 0, 0));
    ASSERT_NE(ref->SegmentedReferenceCurve(), nullptr);
    EXPECT_TRUE(SamePoint(ref->SegmentedReferenceCurve()->EndPoint(), {0, 0, 1}));
    // This is the end of the polyline, which supplies the points of the whole curve, again without
    // the placement of 2 in z.
    EXPECT_TRUE(SamePoint(ref->EndPoint(), {3, 0, 0}));
}
