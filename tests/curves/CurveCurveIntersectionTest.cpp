// Curve-curve intersection of kernel-side and framework curve objects: hits, parameters
// and derivatives for a table of pairs, warnings for kernel failures, the recompute and
// conversion-cache rules.
#include "CurvesFixture.h"

#include <gvxkrv/KRVCurveCurveIntUtil.h>
#include <gvxkrv/KRVCurveCurveIntersectionUtil.h>

#include <gvx/Assert.h>
#include <gvx/EditableCurveData.h>
#include <krv/bspline.h>
#include <krv/errors.h>
#include <krv/geometry.h>
#include <krv/testing.h>

#include <cmath>
#include <memory>

#include "curves/ConcreteKRVCurve.h"
#include "support/RecordingEventManager.h"

namespace {

using GVX::ConcreteKRVCurve;
using GVX::KRVCurveCurveIntInfo;
using GVX::KRVCurveCurveIntUtil;
using GVX::KRVCurveCurveIntersectionUtil;

class CurveCurveIntersectionTest : public CurvesTest {};

// The tolerance given to the intersection. The table tests compare points to 1e-7, so a hit has to
// be closer than the intersection tolerance alone would demand.
constexpr double kTol = 1e-6;

// The straight from (x0, y0) to (x1, y1), limited to the segment.
curve* Segment(double x0, double y0, double x1, double y1) {
    curve* c = KRV::straight_xs::make(KRV::position(x0, y0, 0), KRV::position(x1, y1, 0));
    // The limits are set as a length, so the parameter is the distance from the first point. The
    // segment from (5, -5) to (5, 5) runs from 0 to 10 and passes (5, 0) at parameter 5.
    EXPECT_TRUE(KRV::curve_xs(c).limit(KRV::interval(0.0, std::hypot(x1 - x0, y1 - y0))).ok());
    return c;
}
// An ellipse with ratio 1 is a circle. Its major axis points along x, so parameter 0 lies at (cx +
// r, cy), and the parameter is an angle running towards +y.
curve* Circle(double cx, double cy, double r) {
    return KRV::ellipse_xs::make(KRV::position(cx, cy, 0), KRV::unit_vector(0, 0, 1), KRV::vector(r, 0, 0), 1.0);
}

std::unique_ptr<ConcreteKRVCurve> Object(KRV::krv_array<curve*> const& curves, char const* id = "k") {
    auto object = std::make_unique<ConcreteKRVCurve>(id, u"");
    object->SetCurves(curves);
    return object;
}

// These two overloads bring framework and kernel positions to one point type, so the same
// comparison serves both.
GVX::GVXPoint P(GVX::Position const& p) { return {p.X(), p.Y(), p.Z()}; }
GVX::GVXPoint P(KRV::position const& p) { return {p.x(), p.y(), p.z()}; }

// The evaluation answers the number of derivatives made, or a negative number on failure. Zero is
// thus a success here, where just the point is wanted.
KRV::position At(curve const* c, double t) {
    KRV::position p;
    EXPECT_GE(KRV::curve_const_xs(c).evaluate(t, p), 0);
    return p;
}

// The curves are given as functions, so each case makes its own when it runs and no kernel curve
// exists for a case that has not started.
struct PairCase {
    char const* what;
    std::function<curve*()> first;
    std::function<curve*()> second;
    std::vector<GVX::GVXPoint> hits;  // along the first curve
};

// The expected points follow from the shapes. The circle of radius 3 about (5, 0) cuts the x axis
// at 5 - 3 and 5 + 3. Two circles of radius 5 with centres 8 apart meet at x = 4, y = ±3, the
// upper one first because it has the smaller angle on the first circle. Overlapping lines share 5
// to 10, and the two ends of that stretch are the hits.
std::vector<PairCase> Pairs() {
    double const r = std::sqrt(1.0 / 3.0);
    return {
        {"crossing lines", [] { return Segment(0, 0, 10, 0); }, [] { return Segment(5, -5, 5, 5); }, {{5, 0, 0}}},
        {"touching ends", [] { return Segment(0, 0, 10, 0); }, [] { return Segment(10, 0, 10, 5); }, {{10, 0, 0}}},
        {"line and circle", [] { return Segment(0, 0, 10, 0); }, [] { return Circle(5, 0, 3); },
         {{2, 0, 0}, {8, 0, 0}}},
        {"two circles", [] { return Circle(0, 0, 5); }, [] { return Circle(8, 0, 5); }, {{4, 3, 0}, {4, -3, 0}}},
        {"overlapping lines", [] { return Segment(0, 0, 10, 0); }, [] { return Segment(5, 0, 15, 0); },
         {{5, 0, 0}, {10, 0, 0}}},
        {"NURBS and line", [] { return KernelCubicArch(); }, [] { return Segment(-1, 1, 4, 1); },
         {{1.5 * (1 - r), 1, 0}, {1.5 * (1 + r), 1, 0}}},
        {"lines apart", [] { return Segment(0, 0, 10, 0); }, [] { return Segment(0, 1, 10, 1); }, {}},
    };
}

// Derivatives of a curve at t as the kernel gives them (up to 3).
std::vector<KRV::vector> KernelDerivatives(curve const* c, double t) {
    KRV::position p;
    KRV::vector d[3];
    int const n = KRV::curve_const_xs(c).evaluate(t, p, d, 3);
    // A failed evaluation gives a negative count. Raising it to 0 yields an empty list, where the
    // negative value would form a range that ends before it starts.
    return std::vector<KRV::vector>(d, d + std::max(n, 0));
}

TEST_F(CurveCurveIntersectionTest, KernelCurveObjectsGiveEveryHitWithParametersAndDerivatives) {
    for (PairCase const& c : Pairs()) {
        SCOPED_TRACE(c.what);
        auto first = Object({c.first()});
        auto second = Object({c.second()});
        KRVCurveCurveIntUtil util(first.get(), second.get(), nullptr, kTol);
        std::vector<KRVCurveCurveIntInfo const*> const& hits = util.Intersect(0);
        // The sizes must agree before the loop indexes the expected hits, which also makes the
        // pair of lines apart a check that no hit is reported.
        ASSERT_EQ(hits.size(), c.hits.size());
        for (std::size_t i = 0; i < hits.size(); ++i) {
            KRVCurveCurveIntInfo const& h = *hits[i];
            EXPECT_TRUE(SamePoint(P(h.Intersection()), c.hits[i], 1e-7)) << "hit " << i;
            // Evaluating each curve at its own parameter must lead back to the hit. This would
            // notice parameters that were swapped between the curves or belong to another curve of
            // the object.
            EXPECT_TRUE(SamePoint(P(At(h.KRVCurve1(), h.IntParamOnCurve1())), c.hits[i], 1e-7));
            EXPECT_TRUE(SamePoint(P(At(h.KRVCurve2(), h.IntParamOnCurve2())), c.hits[i], 1e-7));
            // No derivatives were asked for, so the lists must be empty rather than filled with
            // zero vectors.
            EXPECT_TRUE(h.DerivativesOnCurve1().empty());
            EXPECT_TRUE(h.DerivativesOnCurve2().empty());
        }
        // Five asked: three made, equal to the kernel's at the hit's parameters.
        std::vector<KRVCurveCurveIntInfo const*> const& withDerivatives = util.Intersect(5);
        ASSERT_EQ(withDerivatives.size(), c.hits.size());
        for (KRVCurveCurveIntInfo const* h : withDerivatives) {
            ASSERT_EQ(h->DerivativesOnCurve1().size(), 3u);
            ASSERT_EQ(h->DerivativesOnCurve2().size(), 3u);
            std::vector<KRV::vector> const d1 = KernelDerivatives(h->KRVCurve1(), h->IntParamOnCurve1());
            std::vector<KRV::vector> const d2 = KernelDerivatives(h->KRVCurve2(), h->IntParamOnCurve2());
            for (std::size_t k = 0; k < 3; ++k) {
                GVX::Vector const& a = h->DerivativesOnCurve1()[k];
                GVX::Vector const& b = h->DerivativesOnCurve2()[k];
                EXPECT_TRUE(SameVector({a.X(), a.Y(), a.Z()}, {d1[k].x(), d1[k].y(), d1[k].z()}));
                EXPECT_TRUE(SameVector({b.X(), b.Y(), b.Z()}, {d2[k].x(), d2[k].y(), d2[k].z()}));
            }
        }
    }
}

// Checks the derivatives against values worked out by hand, where the test above compares them
// with the kernel's own. The line along y = 0 runs through the circle's centre (5, 0), so the hits
// are at x = 2 and x = 8.
TEST_F(CurveCurveIntersectionTest, CircleDerivativesAtTheHitsAreTheCirclesOwn) {
    auto line = Object({Segment(0, 0, 10, 0)});
    auto circle = Object({Circle(5, 0, 3)});
    KRVCurveCurveIntUtil util(line.get(), circle.get(), nullptr, kTol);
    std::vector<KRVCurveCurveIntInfo const*> const& hits = util.Intersect(2);
    ASSERT_EQ(hits.size(), 2u);
    for (KRVCurveCurveIntInfo const* h : hits) {
        ASSERT_EQ(h->DerivativesOnCurve1().size(), 2u);
        EXPECT_TRUE(SameVector({h->DerivativesOnCurve1()[0].X(), h->DerivativesOnCurve1()[0].Y(), 0}, {1, 0, 0}));
        GVX::Vector const& tangent = h->DerivativesOnCurve2()[0];
        GVX::Vector const& second = h->DerivativesOnCurve2()[1];
        // The x offset from the centre to the hit, -3 or 3. Its y offset is 0, so a tangent at
        // right angles to the radius has no x part, and the second derivative (-rx, 0, 0) points
        // back to the centre with length 3.
        double const rx = h->Intersection().X() - 5.0;
        EXPECT_NEAR(std::hypot(tangent.X(), tangent.Y()), 3.0, 1e-9) << "speed of the angle parameter";
        EXPECT_NEAR(tangent.X() * rx, 0.0, 1e-9) << "tangent across the radius";
        EXPECT_TRUE(SameVector({second.X(), second.Y(), second.Z()}, {-rx, 0, 0})) << "towards the centre";
    }
}

TEST_F(CurveCurveIntersectionTest, FrameworkCurveObjectsGiveTheSameHits) {
    using GVX::Interval;
    GVX::EditableStraightData line({0, 0, 0}, {1, 0, 0});
    line.SetRange(Interval(GVX::Interval::kIntervalFinite, 0.0, 10));
    GVX::EditableStraightData cross({5, -5, 0}, {0, 1, 0});
    cross.SetRange(Interval(GVX::Interval::kIntervalFinite, 0.0, 10));
    GVX::EditableEllipseData circle({5, 0, 0}, {0, 0, 1}, {3, 0, 0}, 1.0);
    circle.SetRange(Interval(GVX::Interval::kIntervalFinite, 0.0, 2 * M_PI));
    // With these control points x = 3t and y = 6t(1 - t). The height 1 is reached at t = (1 ± r) /
    // 2 with r the root of 1/3, so x = 1.5 * (1 ± r), about 0.634 and 2.366.
    GVX::EditableNurbsCurveData arc(3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}});
    arc.SetRange(Interval(GVX::Interval::kIntervalFinite, 0.0, 1));
    GVX::EditableStraightData level({-1, 1, 0}, {1, 0, 0});
    level.SetRange(Interval(GVX::Interval::kIntervalFinite, 0.0, 5));
    TestCurveObject lineObject({&line});
    lineObject.id = "line";
    // One object with two pieces of data. The hits come back in the order of the data: first the
    // crossing line at x = 5, then the circle at x = 2 and x = 8, so the list as a whole is not
    // sorted along the first curve.
    TestCurveObject crossAndCircle({&cross, &circle});
    crossAndCircle.id = "cross and circle";
    TestCurveObject arcObject({&arc});
    arcObject.id = "arc";
    TestCurveObject levelObject({&level});
    levelObject.id = "level";

    // One utility serves all the calls below. It takes framework objects and converts them itself,
    // unlike the utility above, which is built for one pair of kernel-side objects.
    KRVCurveCurveIntersectionUtil util(nullptr, kTol);
    auto result = util.Intersection(&lineObject, &crossAndCircle, 1);
    EXPECT_FALSE(result.second);
    ASSERT_EQ(result.first.size(), 3u);
    std::vector<GVX::GVXPoint> const want = {{5, 0, 0}, {2, 0, 0}, {8, 0, 0}};  // pair by pair
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(SamePoint(P(result.first[i]->Intersection()), want[i], 1e-7)) << i;
        ASSERT_EQ(result.first[i]->DerivativesOnCurve1().size(), 1u);
        EXPECT_TRUE(SameVector({result.first[i]->DerivativesOnCurve1()[0].X(), 0, 0}, {1, 0, 0}));
        EXPECT_EQ(result.first[i]->DerivativesOnCurve2().size(), 1u);
    }
    result = util.Intersection(&arcObject, &levelObject, 0);
    double const r = std::sqrt(1.0 / 3.0);
    ASSERT_EQ(result.first.size(), 2u);
    EXPECT_TRUE(SamePoint(P(result.first[0]->Intersection()), {1.5 * (1 - r), 1, 0}, 1e-7));
    EXPECT_TRUE(SamePoint(P(result.first[1]->Intersection()), {1.5 * (1 + r), 1, 0}, 1e-7));
    EXPECT_TRUE(result.first[0]->DerivativesOnCurve1().empty());

    // A missing object is no error: the answer is an empty list, even when derivatives are asked
    // for.
    EXPECT_TRUE(util.Intersection(nullptr, &levelObject, 3).first.empty());
}

TEST_F(CurveCurveIntersectionTest, ConversionCacheIsPerObjectAndConvertsOnce) {
    GVX::EditableStraightData across({5, -5, 0}, {0, 1, 0});
    across.SetRange(GVX::Interval(GVX::Interval::kIntervalFinite, 0.0, 10));
    GVX::EditableStraightData farther({7, -5, 0}, {0, 1, 0});
    farther.SetRange(GVX::Interval(GVX::Interval::kIntervalFinite, 0.0, 10));
    GVX::EditableStraightData base({0, 0, 0}, {1, 0, 0});
    base.SetRange(GVX::Interval(GVX::Interval::kIntervalFinite, 0.0, 10));
    TestCurveObject baseObject({&base});
    baseObject.id = "base";
    TestCurveObject first({&across});
    // Both objects end up with an empty id but lie at x = 5 and x = 7. A cache looked up by id
    // would answer 5 for the second object as well.
    TestCurveObject second({&farther});  // the same id as `first`
    first.id = second.id = "";

    KRVCurveCurveIntersectionUtil util(nullptr, kTol);
    KRV::testing::set_call_log_enabled(true);
    auto hits = util.Intersection(&baseObject, &first, 0);
    ASSERT_EQ(hits.first.size(), 1u);
    EXPECT_NEAR(hits.first[0]->Intersection().X(), 5.0, 1e-9);
    hits = util.Intersection(&baseObject, &second, 0);
    ASSERT_EQ(hits.first.size(), 1u);
    EXPECT_NEAR(hits.first[0]->Intersection().X(), 7.0, 1e-9) << "another object's geometry, although the id is shared";
    // Three imports for two intersections: the base line, `first` and `second`. The base takes
    // part in both calls and is converted once.
    EXPECT_EQ(KRV::testing::call_count("Import::make_curves_from_data_interface"), 3);
    // Going back to `first` after `second` shows that the later object did not push the earlier
    // one out: the hit is at 5 again and the import count stays at 3.
    hits = util.Intersection(&baseObject, &first, 0);
    EXPECT_EQ(KRV::testing::call_count("Import::make_curves_from_data_interface"), 3) << "converted once per object";
    ASSERT_EQ(hits.first.size(), 1u);
    EXPECT_NEAR(hits.first[0]->Intersection().X(), 5.0, 1e-9);
}

// Checks that a failure costs just the part it happened in: a failed pair does not stop the next
// pair, and a failed evaluation does not lose the hit.
TEST_F(CurveCurveIntersectionTest, KernelFailuresBecomeWarningsAndOtherPairsGoOn) {
    GVXTest::RecordingEventManager events;
    auto first = Object({Segment(0, 0, 10, 0), Segment(0, 2, 10, 2)});
    auto second = Object({Segment(5, -5, 5, 5)});
    KRVCurveCurveIntUtil util(first.get(), second.get(), &events, kTol);
    GVX::AssertOption::SetAssertEnabled(false);
    // The failure is injected for one computation. The first pair, on y = 0, is lost with a
    // warning, and the second pair, on y = 2, gives the single hit (5, 2, 0).
    KRV::testing::inject_fault("ZKI_ICC::compute", KRV::err::injected_fault, 1);
    std::vector<KRVCurveCurveIntInfo const*> const& hits = util.Intersect(0);
    ASSERT_EQ(hits.size(), 1u) << "the second pair still hits";
    EXPECT_TRUE(SamePoint(P(hits[0]->Intersection()), {5, 2, 0}));
    ASSERT_EQ(events.WarningTexts().size(), 1u);
    EXPECT_EQ(events.WarningTexts()[0].rfind("KRVCurveCurveIntImpl::Intersection ZKI_ICC::compute failed.", 0), 0u);
    KRV::testing::clear_faults();

    // A failed evaluation leaves that list empty and still records the hit.
    events.Clear();
    // The objects change places, so the vertical segment is now curve 1 and the two horizontal
    // ones are curve 2. That gives two hits and four derivative lists.
    KRVCurveCurveIntUtil again(second.get(), first.get(), &events, kTol);
    // The next evaluation, the one for curve 1 at the first hit, reports failure, and the rest run
    // normally. That is why just one of the four lists is empty and a single warning names curve
    // 1.
    KRV::testing::inject_failure(KRV::testing::points::evaluate_minus_one, 1);
    std::vector<KRVCurveCurveIntInfo const*> const& evaluated = again.Intersect(2);
    ASSERT_EQ(evaluated.size(), 2u);
    EXPECT_TRUE(evaluated[0]->DerivativesOnCurve1().empty());
    EXPECT_EQ(evaluated[0]->DerivativesOnCurve2().size(), 2u);
    EXPECT_EQ(evaluated[1]->DerivativesOnCurve1().size(), 2u);
    EXPECT_EQ(events.WarningTexts(),
              std::vector<std::string>{"KRVCurveCurveIntImpl::AddIntersections failed to compute derivatives on curve 1."});
}

TEST_F(CurveCurveIntersectionTest, FrameworkDataTheKernelRefusesGivesBothWarningsAndNoHits) {
    GVXTest::RecordingEventManager events;
    GVX::EditableStraightData broken({0, 0, 0}, {0, 0, 0});  // zero tangent
    broken.SetRange(GVX::Interval(GVX::Interval::kIntervalFinite, 0.0, 1));
    GVX::EditableStraightData base({0, 0, 0}, {1, 0, 0});
    base.SetRange(GVX::Interval(GVX::Interval::kIntervalFinite, 0.0, 10));
    TestCurveObject brokenObject({&broken});
    brokenObject.id = "broken";
    TestCurveObject baseObject({&base});
    baseObject.id = "base";
    // A refused conversion is expected here, so assertions are off and the failure shows in the
    // warnings alone.
    GVX::AssertOption::SetAssertEnabled(false);
    KRVCurveCurveIntersectionUtil util(&events, kTol);
    EXPECT_TRUE(util.Intersection(&brokenObject, &baseObject, 0).first.empty());
    std::vector<std::string> const texts = events.WarningTexts();
    // Two levels report the same failure in order: first the conversion of the single piece of
    // data, then the intersection utility for the object it was converting. The second text is
    // compared in full, the first by its beginning because more may follow.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("KRVProfileDataUtil::ConvertCurveDataToKRVCurve issue with converting GVX curve data "
                             "into KRV curve.",
                             0),
              0u);
    EXPECT_EQ(texts[1], "Failed to convert curve data interface to KRV curves");
    EXPECT_EQ(events.Warnings()[1].role, GVX::kComponentRoleWriter);
}

// The call log counts the kernel computations, which shows when a call is answered from the list
// already made and when it computes again.
TEST_F(CurveCurveIntersectionTest, IntersectRecomputesOnlyForMoreDerivativesOrAnEmptyList) {
    auto first = Object({Segment(0, 0, 10, 0)});
    auto crossing = Object({Segment(5, -5, 5, 5)});
    auto apart = Object({Segment(0, 1, 10, 1)});
    KRV::testing::set_call_log_enabled(true);
    KRVCurveCurveIntUtil util(first.get(), crossing.get(), nullptr, kTol);
    ASSERT_EQ(util.Intersect(2).size(), 1u);
    // One derivative is asked for and two come back. A caller must therefore read the size of the
    // list and not assume it matches the number requested.
    EXPECT_EQ(util.Intersect(1)[0]->DerivativesOnCurve1().size(), 2u) << "kept: made with more derivatives";
    EXPECT_EQ(KRV::testing::call_count("ZKI_ICC::compute"), 1);
    // Three is more than the two that are held, so this call computes again and the count goes
    // from 1 to 2.
    EXPECT_EQ(util.Intersect(3)[0]->DerivativesOnCurve1().size(), 3u);
    EXPECT_EQ(KRV::testing::call_count("ZKI_ICC::compute"), 2);

    KRVCurveCurveIntUtil none(first.get(), apart.get(), nullptr, kTol);
    EXPECT_TRUE(none.Intersect(0).empty());
    // An empty list is not remembered as a finished result, so each of these two calls computes: 2
    // + 2 = 4.
    EXPECT_TRUE(none.Intersect(0).empty());
    EXPECT_EQ(KRV::testing::call_count("ZKI_ICC::compute"), 4) << "an empty list is computed again";

    // With one side null there are no pairs to compute, and the answer is an empty list even
    // though a derivative was asked for.
    KRVCurveCurveIntUtil nullSide(first.get(), nullptr, nullptr, kTol);
    EXPECT_TRUE(nullSide.Intersect(1).empty());
}

}  // namespace
