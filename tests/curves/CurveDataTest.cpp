// The plain curve data adapters: range rules, kind getters, child adapters and their
// owner, NURBS copies and the one-time reversal, the transformed data.
#include "CurvesFixture.h"

#include <gvx/MathUtil.h>
#include <gvxkrv/GVXCompositeCurve.h>
#include <gvxkrv/GVXCompositeCurveData.h>
#include <gvxkrv/GVXEllipse.h>
#include <gvxkrv/GVXEllipseData.h>
#include <gvxkrv/GVXLine.h>
#include <gvxkrv/GVXNurbsCurve.h>
#include <gvxkrv/GVXNurbsCurveData.h>
#include <gvxkrv/GVXPolyline.h>
#include <gvxkrv/GVXPolylineData.h>
#include <gvxkrv/GVXRay.h>
#include <gvxkrv/GVXStraightData.h>
#include <gvxkrv/GVXTranformedCurveData.h>

using namespace GVX;

namespace {
// The adapter's kind interface, owned by the test.
template <class Kind>
std::unique_ptr<Kind> DataOf(GVXCurve& curve) {
    // The owner argument is null, so the adapter hangs in no chain and the returned unique_ptr is
    // what deletes it.
    ICurveData* made = GVXCurveDataFactory::Create(&curve, nullptr);
    // Kind may be an interface such as IStraightData or a concrete class such as GVXStraightData,
    // hence the run-time cast. The check below is EXPECT because ASSERT needs a function that
    // returns void.
    auto* kind = dynamic_cast<Kind*>(made);
    EXPECT_NE(kind, nullptr);
    return std::unique_ptr<Kind>(kind);
}

// Bounds that no curve in these tests has, so finding them again after a call proves that the call
// wrote nothing.
Interval const kUntouched(Interval::kIntervalFinite, 42.0, 43.0);
}  // namespace

TEST_F(CurvesTest, RangeRulesOfThePlainAdapters) {
    // Half the tolerance: 0.5 and 0.5 + nearly are different doubles but count as one parameter.
    double nearly = MathUtil::kPARAMTOLERANCE / 2;
    GVXPolyline polyline(PlanePoints({{0, 0}, {1, 0}}));
    std::vector<GVXCurve*> parts{new GVXPolyline(PlanePoints({{0, 0}, {1, 0}}))};
    GVXCompositeCurve composite(parts);
    GVXEllipse sliver(GVXPoint(0, 0, 0), GVXVector(0, 0, 1), GVXVector(1, 0, 0), 1.0, 1.0, 1.0 + nearly);
    GVXNurbsCurve thin = Arch();
    thin.SetParameterRange(0.5, 0.5 + nearly);
    struct Case {
        char const* name;
        GVXCurve* curve;
    } const degenerate[] = {
        {"polyline", &polyline}, {"composite", &composite}, {"ellipse sliver", &sliver}, {"NURBS sliver", &thin}};
    // Two reasons for one code: the polyline and the composite have real length and get it all the
    // same, while the ellipse and the NURBS curve get it because their ranges are narrower than
    // the tolerance.
    for (Case const& k : degenerate) {
        std::unique_ptr<ICurveData> data(GVXCurveDataFactory::Create(k.curve, nullptr));
        ASSERT_NE(data, nullptr) << k.name;
        Interval range = kUntouched;
        EXPECT_EQ(data->ParameterRange(range), kDataUnboundedOrDegenerate) << k.name;
        EXPECT_EQ(range, kUntouched) << k.name << ": the caller's interval stays";
    }

    // The bounds count in multiples of the direction, the adapter's range in length: with a
    // direction of length 2, 1 becomes 2 and 3 becomes 6.
    GVXLine bounded(GVXPoint(0, 0, 0), GVXVector(2, 0, 0), true, 1.0, 3.0);
    Interval range;
    EXPECT_EQ(DataOf<IStraightData>(bounded)->ParameterRange(range), kDataSuccess);
    EXPECT_EQ(range, Interval(Interval::kIntervalFinite, 2.0, 6.0));
    GVXRay ray(GVXPoint(0, 0, 0), GVXVector(0, 1, 0));
    // Back to a finite interval, so that the unbounded type has to come from the call.
    range = kUntouched;
    EXPECT_EQ(DataOf<IRayData>(ray)->ParameterRange(range), kDataSuccess);
    EXPECT_EQ(range.Type(), Interval::kIntervalUnbounded) << "a ray always reads as unbounded";
    GVXNurbsCurve arch = Arch();
    EXPECT_EQ(DataOf<INurbsCurveData>(arch)->ParameterRange(range), kDataSuccess);
    EXPECT_EQ(range, Interval(Interval::kIntervalFinite, 0.0, 1.0));
}

TEST_F(CurvesTest, StraightDataDescribesTheLineAsPointPlusParameterTimesTangent) {
    // The bounded line runs from 1 + 1 * 2 = 3 to 1 + 3 * 2 = 7 in x.
    GVXLine line(GVXPoint(1, 1, 1), GVXVector(2, 0, 0), true, 1.0, 3.0);
    auto data = DataOf<GVXStraightData>(line);
    GVXPoint root, start, end;
    GVXVector tangent;
    Interval range;
    data->StartPoint(root.x, root.y, root.z);
    data->Tangent(tangent.x, tangent.y, tangent.z);
    data->ParameterRange(range);
    ASSERT_EQ(data->StartPoint_ex(start.x, start.y, start.z), kDataSuccess);
    ASSERT_EQ(data->EndPoint_ex(end.x, end.y, end.z), kDataSuccess);
    EXPECT_TRUE(SamePoint(start, {3, 1, 1}));
    EXPECT_TRUE(SamePoint(end, {7, 1, 1}));
    // Rebuilds a point the way a reader of the data would. Over the range 2 to 6 the curve covers
    // x from 3 to 7, so it fits only a root at x = 1 with a tangent of length 1; returning the raw
    // direction (2, 0, 0) beside the scaled range would overshoot.
    auto along = [&](double t) { return GVXPoint(root.x + t * tangent.x, root.y + t * tangent.y, root.z + t * tangent.z); };
    EXPECT_TRUE(SamePoint(along(range.StartPt()), start)) << "the reader's line starts where the curve does";
    EXPECT_TRUE(SamePoint(along(range.EndPt()), end));
    // Starts as true, so the false expected below must have been written by the adapter.
    bool closed = true;
    EXPECT_EQ(data->IsClosed(closed), kDataSuccess);
    EXPECT_FALSE(closed);

    GVXEllipse arc(GVXPoint(0, 0, 0), GVXVector(0, 0, 1), GVXVector(2, 0, 0), 0.5, 0.0, MathUtil::kPI);
    auto ellipse = DataOf<IEllipseData>(arc);
    GVXVector major;
    double ratio = 0;
    ellipse->MajorAxis(major.x, major.y, major.z);
    ellipse->EllipticRatio(ratio);
    EXPECT_TRUE(SameVector(major, {2, 0, 0}));
    EXPECT_EQ(ratio, 0.5);
    // At the end parameter pi the cosine is -1 and the sine 0, so the point is the major axis
    // turned round, and the ratio has no influence.
    ellipse->EndPoint_ex(end.x, end.y, end.z);
    EXPECT_TRUE(SamePoint(end, {-2, 0, 0}));
    EXPECT_EQ(ellipse->IsClosed(closed), kDataSuccess);
    EXPECT_FALSE(closed);
}

TEST_F(CurvesTest, NurbsDataCopiesAndTheOneTimeReversal) {
    GVXNurbsCurve arch = Arch();
    auto data = DataOf<GVXNurbsCurveData>(arch);
    double x, y, z, w = 0, k = 0;
    // Valid indices are 0 to 2 for the control points and 0 to 5 for the knots, which fits degree
    // 2: 3 + 2 + 1 = 6 knots. One step outside gives a failure code here, not an exception.
    ASSERT_EQ(data->ControlPoint(2, x, y, z, w), kDataSuccess);
    EXPECT_EQ(w, 1.0) << "a non-rational curve answers weight 1";
    EXPECT_EQ(data->ControlPoint(3, x, y, z, w), kDataFailure);
    EXPECT_EQ(data->ControlPoint(-1, x, y, z, w), kDataFailure);
    EXPECT_EQ(data->Knot(6, k), kDataFailure);
    EXPECT_EQ(data->Knot(5, k), kDataSuccess);
    EXPECT_EQ(k, 1.0);

    EXPECT_FALSE(data->IsNegated_ex());
    EXPECT_EQ(data->Negate_ex(), kDataSuccess);
    // The second call reports success but must change nothing; a real second reversal would bring
    // the original start point back.
    EXPECT_EQ(data->Negate_ex(), kDataSuccess);
    EXPECT_TRUE(data->IsNegated_ex());
    data->ControlPoint(0, x, y, z, w);
    EXPECT_TRUE(SamePoint({x, y, z}, {2, 0, 0})) << "the former last control point";
    data->StartPoint_ex(x, y, z);
    EXPECT_TRUE(SamePoint({x, y, z}, {2, 0, 0})) << "the former end point";
    // The adapter works on the caller's curve and not on a copy, so Negate_ex is visible in arch
    // itself.
    EXPECT_TRUE(SamePoint(arch.StartPoint(), {2, 0, 0})) << "the shared curve is reversed once, not twice";

    // The constructors are called directly because the factory answers a null curve with null and
    // would never reach these exceptions.
    EXPECT_TRUE(ThrowsGeneral([] { GVXNurbsCurveData bad(nullptr, nullptr); },
                              "GVXNurbsCurveDataImpl::GVXNurbsCurveDataImpl: curve is null."));
    EXPECT_TRUE(ThrowsGeneral([] { GVXPolylineData bad(nullptr, nullptr); },
                              "GVXPolylineDataImpl::GVXPolylineDataImpl: curve is null."));
}

TEST_F(CurvesTest, CompositeDataHandsOutNewChildrenOwnedThroughItsChain) {
    GVXNurbsCurve thin = Arch();
    thin.SetParameterRange(0.5, 0.5 + MathUtil::kPARAMTOLERANCE / 2);
    // One component for each case: 0 is usable, 1 is null, 2 is a sliver that keeps its short
    // range when copied, 3 is an empty and therefore invalid polyline.
    std::vector<GVXCurve*> parts{new GVXLine(GVXPoint(0, 0, 0), GVXVector(1, 0, 0), true, 0.0, 1.0), nullptr,
                                 new GVXNurbsCurve(thin), new GVXPolyline()};
    GVXCompositeCurve composite(parts);
    composite.SetComponentsNegated({0, 0, 1, 0});
    auto data = DataOf<GVXCompositeCurveData>(composite);
    ICurveData* first = nullptr;
    ICurveData* again = nullptr;
    ASSERT_EQ(data->ComponentCurve(0, first), kDataSuccess);
    ASSERT_EQ(data->ComponentCurve(0, again), kDataSuccess);
    EXPECT_NE(first, again) << "a new adapter on every call";
    EXPECT_EQ(dynamic_cast<IBaseData*>(first)->Owner(), data.get());
    EXPECT_EQ(data->ManagedChildCount(), 2u);
    // The two failures below differ in what they do to the output: a null component leaves the
    // pointer as it was, an invalid one sets it to null.
    ICurveData* untouched = first;
    EXPECT_EQ(data->ComponentCurve(1, untouched), kDataFailure) << "null component";
    EXPECT_EQ(untouched, first);
    EXPECT_EQ(data->ComponentCurve(3, untouched), kDataFailure) << "invalid component";
    EXPECT_EQ(untouched, nullptr);
    // An index past the end throws, whereas -1 gives a failure code in the calls further down.
    EXPECT_THROW(data->ComponentCurve(4, untouched), std::out_of_range);

    double t0, t1;
    // The ends differ by half the tolerance, which is not zero, so this succeeds although the
    // sliver's own adapter would call the same range degenerate.
    EXPECT_EQ(data->ComponentRange(2, t0, t1), kDataSuccess) << "equal only within the tolerance: the test is exact";
    EXPECT_EQ(data->ComponentRange(3, t0, t1), kDataUnboundedOrDegenerate);
    bool negated = false;
    EXPECT_EQ(data->ComponentNegated(2, negated), kDataSuccess);
    EXPECT_TRUE(negated);
    EXPECT_EQ(data->ComponentNegated(-1, negated), kDataFailure);
    int continuity = 0;
    EXPECT_EQ(data->TransitionContinuity(-1, continuity), kDataFailure);
    EXPECT_EQ(data->TransitionContinuity(3, continuity), kDataSuccess);
    EXPECT_EQ(continuity, 1);
    // From here on first and again dangle; the test must not delete them itself.
    data.reset();  // releases both children through the chain (sanitizers watch)
}

TEST_F(CurvesTest, PolylineDataAndTransformedData) {
    // The first point is repeated at the end, which gives five points and a closed curve.
    GVXPolyline square(PlanePoints({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}));
    auto data = DataOf<GVXPolylineData>(square);
    int n = 0;
    data->NumberOfPoints(n);
    EXPECT_EQ(n, 5);
    bool closed = false;
    data->IsClosed(closed);
    EXPECT_TRUE(closed);
    Matrix3d frame;
    EXPECT_TRUE(data->IsPlanar_ex(frame));
    EXPECT_FALSE(data->IsSelfIntersect_ex());
    double x, y, z;
    // The last valid index is 4. Unlike the NURBS adapter, this one throws for an index out of
    // range.
    EXPECT_THROW(data->Point(5, x, y, z), std::out_of_range);

    // The transformed data borrows its basis: data remains owned by the unique_ptr above and has
    // to outlive moved.
    GVXTranformedCurveData moved(data.get(), Transf::MakeTranslation(Vector(1, 0, 0)), nullptr);
    ICurveData* basis = nullptr;
    EXPECT_EQ(moved.Curve(basis), kDataSuccess);
    EXPECT_EQ(basis, static_cast<ICurveData*>(data.get()));
    // Transforms add to the one given at construction: (1, 0, 0) and (0, 2, 0) make (1, 2, 0), and
    // the default matrix leaves that as it is.
    moved.ApplyTransform(Translation(0, 2, 0));
    moved.ApplyTransform(Matrix3d());
    Transf t;
    moved.Transform(t);
    EXPECT_TRUE(SamePoint({t.Translation().X(), t.Translation().Y(), t.Translation().Z()}, {1, 2, 0}));
    GVXTranformedCurveData empty(nullptr, Transf(), nullptr);
    // Set to a real pointer first, so the null must come from the call, which counts a missing
    // basis as success.
    basis = data.get();
    EXPECT_EQ(empty.Curve(basis), kDataSuccess);
    EXPECT_EQ(basis, nullptr);

    EXPECT_EQ(GVXCurveDataFactory::Create(nullptr, nullptr), nullptr);
}
