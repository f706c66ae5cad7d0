// GVXCompositeCurve: end points through flags and nested composites, copies, checked lists.
#include "CurvesFixture.h"

#include <gvx/Assert.h>
#include <gvxkrv/GVXCompositeCurve.h>
#include <gvxkrv/GVXPolyline.h>

using GVX::GVXCompositeCurve;
using GVX::GVXCurve;
using GVX::GVXPoint;
using GVX::GVXPolyline;

namespace {
// The result is handed to a composite, which owns its components, so the tests do not delete it.
GVXPolyline* Segment(GVXPoint a, GVXPoint b) { return new GVXPolyline({a, b}); }

std::unique_ptr<GVXCompositeCurve> Composite(std::vector<GVXCurve*> parts) {
    return std::make_unique<GVXCompositeCurve>(parts);
}
}  // namespace

TEST_F(CurvesTest, CompositeEndPointsFollowTheNegatedFlags) {
    // The second segment runs backwards, from x = 2 to x = 1. Without flags the composite
    // therefore starts at 0 and ends at 1; with both negated it starts at the first segment's end,
    // 1, and ends at the second's start, 2.
    auto c = Composite({Segment({0, 0, 0}, {1, 0, 0}), Segment({2, 0, 0}, {1, 0, 0})});
    EXPECT_TRUE(SamePoint(c->StartPoint(), {0, 0, 0}));
    EXPECT_TRUE(SamePoint(c->EndPoint(), {1, 0, 0}));
    c->SetComponentsNegated({1, 1});
    EXPECT_TRUE(SamePoint(c->StartPoint(), {1, 0, 0})) << "a negated first component starts at its end";
    EXPECT_TRUE(SamePoint(c->EndPoint(), {2, 0, 0})) << "a negated last component ends at its start";
    EXPECT_TRUE(c->ComponentNegated(0));
    EXPECT_EQ(c->TransitionContinuity(1), 1) << "continuity starts at 1";
    // Preset to 3 so that the zeros below are seen to be written. The composite answers the empty
    // range [0, 0], not a sum over its components.
    double t0 = 3, t1 = 3;
    c->ParameterRange(t0, t1);
    EXPECT_EQ(t0, 0.0);
    EXPECT_EQ(t1, 0.0);
}

TEST_F(CurvesTest, CompositeWithANullFirstComponentIsValidButHasNoStart) {
    // One valid component is enough for IsValid(), even beside a null one. StartPoint() needs the
    // first component and throws, while EndPoint() looks at the last and still works.
    auto c = Composite({nullptr, Segment({0, 0, 0}, {1, 0, 0})});
    EXPECT_TRUE(c->IsValid());
    EXPECT_TRUE(ThrowsGeneral([&] { c->StartPoint(); }, "Invalid GVXCompositeCurve."));
    // SetUp zeroed the counter, so the single report comes from the StartPoint() call above.
    EXPECT_EQ(GVX::AssertOption::ReportCount(), 1u) << "the assertion hook runs before the throw";
    EXPECT_TRUE(SamePoint(c->EndPoint(), {1, 0, 0}));
    c->SetComponentsNegated({0, 1});
    EXPECT_TRUE(SamePoint(c->EndPoint(), {0, 0, 0}));

    // The clone keeps the null slot, so component indices and negate flags still match those of
    // the source.
    std::unique_ptr<GVXCurve> clone(c->Clone());
    auto* copy = dynamic_cast<GVXCompositeCurve*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ComponentCurveAt(0), nullptr);
    ASSERT_NE(copy->ComponentCurveAt(1), nullptr);
    EXPECT_NE(copy->ComponentCurveAt(1), c->ComponentCurveAt(1)) << "the clone owns a new component";
    EXPECT_TRUE(copy->ComponentNegated(1));

    EXPECT_FALSE(Composite({nullptr, new GVXPolyline()})->IsValid()) << "no valid component";
    // A composite without a valid component is invalid, and cloning it gives null.
    EXPECT_EQ(Composite({nullptr})->Clone(), nullptr);
}

TEST_F(CurvesTest, CompositeNestedAtTheEndAnswersItsOwnLeafRule) {
    auto inner = new GVXCompositeCurve();
    // The temporary built from these pointers is gone after the assignment, so the checks below
    // ask inner for its components and do not reuse this vector.
    std::vector<GVXCurve*> innerParts{Segment({1, 0, 0}, {2, 0, 0}), Segment({2, 0, 0}, {3, 0, 0})};
    *inner = GVXCompositeCurve(innerParts);
    auto outer = Composite({Segment({0, 0, 0}, {1, 0, 0}), inner});
    outer->SetComponentsNegated({0, 1});
    // The end is found by descending into inner, where inner's own flag decides: its last segment
    // runs from 2 to 3, so the answer is 3 without the flag and 2 once inner negates it.
    EXPECT_TRUE(SamePoint(outer->EndPoint(), {3, 0, 0})) << "the outer flag of a nested composite is not applied";
    GVXCurve* leaf = nullptr;
    // Preset to true so that the false below is seen to be written.
    bool negated = true;
    outer->NonCompositeEndComponentAndNegateFlag(leaf, negated);
    EXPECT_EQ(leaf, inner->ComponentCurveAt(1));
    EXPECT_FALSE(negated);
    inner->SetComponentsNegated({0, 1});
    EXPECT_TRUE(SamePoint(outer->EndPoint(), {2, 0, 0}));
    // The first component is not a composite, so it is itself the leaf.
    outer->NonCompositeStartComponentAndNegateFlag(leaf, negated);
    EXPECT_EQ(leaf, outer->ComponentCurveAt(0));
}

TEST_F(CurvesTest, CompositeFlagsAndListsAreCheckedAgainstTheirLength) {
    auto c = Composite({Segment({0, 0, 0}, {1, 0, 0}), Segment({1, 0, 0}, {2, 0, 0})});
    // The setters accept lists of another length than the component count; the check comes when an
    // entry is read. Here one entry serves two components, so index 0 works and index 1 throws.
    c->SetTransitionContinuity({2});
    c->SetComponentsNegated({0});
    EXPECT_EQ(c->TransitionContinuity(0), 2);
    EXPECT_TRUE(ThrowsOutOfRange([&] { c->TransitionContinuity(1); })) << "a shorter continuity list";
    EXPECT_TRUE(ThrowsOutOfRange([&] { c->ComponentNegated(1); })) << "a shorter flag list";
    // The end point needs the flag of the last component, index 1, which the short list lacks.
    EXPECT_TRUE(ThrowsOutOfRange([&] { c->EndPoint(); }));
    EXPECT_TRUE(ThrowsOutOfRange([&] { c->ComponentCurveAt(2); }));
    EXPECT_TRUE(ThrowsOutOfRange([&] { c->TransitionContinuity(-1); }));
    double t0 = 0, t1 = 0;
    EXPECT_TRUE(ThrowsOutOfRange([&] { c->ComponentRange(2, t0, t1); }));
    // Index 2 now exists in the list but not among the two components, and it is still refused.
    c->SetTransitionContinuity({2, 2, 2});
    EXPECT_TRUE(ThrowsOutOfRange([&] { c->TransitionContinuity(2); })) << "a longer list is bounded by the components";

    GVXCompositeCurve empty;
    EXPECT_FALSE(empty.IsValid());
    // With no components at all the index check throws out_of_range, unlike a null first
    // component, which raises the GeneralException.
    EXPECT_TRUE(ThrowsOutOfRange([&] { empty.StartPoint(); }));
    EXPECT_TRUE(ThrowsOutOfRange([&] { empty.EndPoint(); }));
    GVXCurve* leaf = nullptr;
    bool negated = false;
    EXPECT_TRUE(ThrowsOutOfRange([&] { empty.NonCompositeStartComponentAndNegateFlag(leaf, negated); }));
}

TEST_F(CurvesTest, CompositeTransformAndFlagsCopy) {
    // A polyline of one point is invalid but is still accepted as a component, beside a valid one.
    auto c = Composite({Segment({0, 0, 0}, {1, 0, 0}), new GVXPolyline(PlanePoints({{7, 7}}))});
    c->SetClosed(true);
    c->SetPeriodic(false);
    EXPECT_TRUE(c->Closed());
    EXPECT_FALSE(c->Periodic());
    c->ApplyTransform(Translation(0, 0, 1));
    EXPECT_TRUE(SamePoint(c->StartPoint(), {0, 0, 1}));
    auto* invalid = dynamic_cast<GVXPolyline*>(c->ComponentCurveAt(1));
    EXPECT_TRUE(SamePoint(invalid->PointAt(0), {7, 7, 0})) << "invalid components are left untouched";

    GVXCompositeCurve assigned;
    // Assignment clones the components. The invalid one becomes null but keeps its slot, so the
    // list still has two entries.
    assigned = *c;
    EXPECT_TRUE(assigned.Closed());
    EXPECT_EQ(assigned.ComponentCurveAt(1), nullptr) << "an invalid component clones to null";
    std::vector<GVXCurve*> parts;
    assigned.ComponentCurves(parts);
    EXPECT_EQ(parts.size(), 2u);
    // A null component answers the range [0, 0] and does not throw; the preset 5 shows that both
    // ends are written.
    double t0 = 5, t1 = 5;
    assigned.ComponentRange(1, t0, t1);
    EXPECT_EQ(t0, 0.0);
    EXPECT_EQ(t1, 0.0);
}
