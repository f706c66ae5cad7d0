// Client lists as the library reads and fills them, and views sorted by instance.

#include "MeshTestSupport.h"

#include "mesh/gridform/ContainerAdapter.h"
#include "mesh/gridform/TopoElement.h"

namespace meshtest {
namespace {

using gridform_testing::callCount;

// Checks that the library can work on client vectors through callback tables, and that selections
// can be walked grouped by instance. An adapter joins a vector with its table; the C container
// calls then receive both and act on the client's own storage. Views take a selection, order its
// positions and expose runs of equal instances, from which index lists are built and returned
// inside an adapter. Reference counts and destroy calls show who owns the elements and the lists.
class ContainerAdapterTest : public GridformClientTest {};

TEST_F(ContainerAdapterTest, TopologyListsCountTheInstancesTheyHold) {
    auto const surface = BuildGridSurface(1);
    ASSERT_NE(surface, nullptr);
    gridform_SurfInst const instance = surface->instance.Get();
    std::vector<gridform::TopoElement> elements;
    // The adapter refers to the vector rather than copying it, so what the library adds below
    // appears in elements.
    gridform::ContainerAdapter const adapter = gridform::MakeTopoElementAdapter(elements);
    gridform_ContCallbacks const table = adapter.Table();

    EXPECT_EQ(gridform_Container_size(table, &elements), 0u);
    gridform::TopoElement const element(surface->instance, 2, gridform::kVertexElement);
    // Read after element was built, since that element holds a reference of its own that must not
    // be counted as the list's.
    std::int32_t const before = gridform_testing::refCount(instance);
    gridform_Container_add(table, &elements, &element);
    // Adding the same element twice is no merge: the list holds two copies, each with its own
    // reference, hence before + 2.
    gridform_Container_add(table, &elements, &element);
    ASSERT_EQ(gridform_Container_size(table, &elements), 2u);
    EXPECT_EQ(elements[1].index, 2);
    // The library sees the vector's own buffer, so the pointer is good only until the vector
    // reallocates.
    EXPECT_EQ(gridform_Container_data(table, &elements), elements.data());
    EXPECT_EQ(gridform_testing::refCount(instance), before + 2);

    // Clearing destroys both copies and brings the count back to what it was with element alone.
    gridform_Container_clear(table, &elements);
    EXPECT_TRUE(elements.empty());
    EXPECT_EQ(gridform_testing::refCount(instance), before);
}

TEST_F(ContainerAdapterTest, PlainListsAreOnlyEmptiedAndNeverFreedByTheLibrary) {
    std::vector<gridform::ControlPoint> points{{1, 2, 3, 1}, {4, 5, 6, 1}};
    {
        gridform::ContainerAdapter const adapter = gridform::MakeControlPointAdapter(points);
        // A borrowed adapter shares the list but does not end it, so the two adapters leaving the
        // block cause one destroy call rather than two.
        gridform::ContainerAdapter const borrowed = adapter.Borrowed();
        EXPECT_TRUE(adapter.Owned());
        EXPECT_FALSE(borrowed.Owned());
        EXPECT_EQ(gridform_Container_size(adapter.Table(), &points), 2u);
        // Cleared as the last step in the block, so what is logged next comes from the adapters'
        // destructors.
        gridform_testing::clearCallLog();
    }
    // Only the owned adapter ended the list; the stack list outlives it.
    EXPECT_EQ(callCount("gridform_Container_destroy"), 1u);
    ASSERT_EQ(points.size(), 2u);

    gridform_testing::clearCallLog();
    // The table can be used without an adapter, as the container pointer is passed separately.
    gridform_Container_clear(gridform::ControlPointTable(), &points);
    EXPECT_TRUE(points.empty());
    // Control points hold no instance handles, so emptying their list releases nothing.
    EXPECT_EQ(callCount("gridform_ChainGroup_decRefCount"), 0u);
}

// Three chains: A is ordered before B by index, M does not exist.
class SortedViewTest : public ContainerAdapterTest {
protected:
    void SetUp() override {
        ContainerAdapterTest::SetUp();
        // b is built before a although a gets the lower index, so ordering by creation would not
        // give the expected result.
        b = BuildGridSurface(1);
        a = BuildGridSurface(1);
        m = BuildGridSurface(1);
        // A fatal failure in SetUp keeps the test body from running, so the tests may dereference
        // all three.
        ASSERT_TRUE(a && b && m);
        gridform_testing::setInstanceIndex(a->instance.Get(), 1);
        gridform_testing::setInstanceIndex(b->instance.Get(), 2);
        // The surface object stays alive and its handle stays set; the library merely reports the
        // instance as missing.
        gridform_testing::setInstanceExists(m->instance.Get(), false);
    }
    void TearDown() override {
        // The surfaces release their instances before the base fixture is torn down.
        a.reset();
        b.reset();
        m.reset();
        ContainerAdapterTest::TearDown();
    }

    std::unique_ptr<gridform::Surface> a, b, m;
};

TEST_F(SortedViewTest, GroupsByInstanceKeepingInputOrderWithinOne) {
    // The index of each element equals its input position, which lets the expected orders be read
    // directly as indices.
    std::vector<gridform::TopoElement> const elements{
        {b->instance, 0, gridform::kVertexElement}, {a->instance, 1, gridform::kVertexElement},
        {b->instance, 2, gridform::kEdgeElement},   {a->instance, 3, gridform::kEdgeElement},
        {m->instance, 4, gridform::kVertexElement}};
    gridform::SortedHandleView const view = gridform::ViewOfSelection(gridform::SelectionOf(elements), true);
    // A has index 1 and stands at positions 1 and 3, B has index 2 and stands at 0 and 2, and the
    // missing M goes last.
    EXPECT_EQ(view.Order(), (std::vector<std::uint64_t>{1, 3, 0, 2, 4}));

    gridform::HandleRun const first = view.FirstRun();
    EXPECT_EQ(first.instance, a->instance.Get());
    EXPECT_EQ(first.end - first.begin, 2u);
    // The next run is found from the previous one, so runs are walked in sequence by passing each
    // result back in.
    gridform::HandleRun const second = view.NextRun(first);
    EXPECT_EQ(second.instance, b->instance.Get());
    EXPECT_EQ(second.end - second.begin, 2u);
    // The missing instance starts no run.
    EXPECT_TRUE(view.NextRun(second).Empty());

    // The filtered walks of B's run and the index lists made from them.
    EXPECT_EQ(view.TopoAt(view.FirstOfKind(second, gridform::kVertexElement)).index, 0);
    EXPECT_EQ(view.TopoAt(view.FirstOfKind(second, gridform::kEdgeElement)).index, 2);
    // The returned adapter owns the new list, so edgeList points into it and must not be used
    // after edges is gone.
    gridform::ContainerAdapter const edges = gridform::BuildEdgeIndexList(view, second);
    auto const* const edgeList = static_cast<std::vector<gridform::EdgeIndex> const*>(edges.Container());
    ASSERT_EQ(edgeList->size(), 1u);
    // B's run holds index 0 as a vertex and index 2 as an edge; the vertex is filtered out.
    EXPECT_EQ((*edgeList)[0].value, 2);

    // Without sorting the positions stay in input order, even where an instance is missing.
    gridform::SortedHandleView const unsorted = gridform::ViewOfSelection(gridform::SelectionOf(elements), false);
    EXPECT_EQ(unsorted.Order(), (std::vector<std::uint64_t>{0, 1, 2, 3, 4}));
}

TEST_F(SortedViewTest, OnlyTheFirstPositionStartsARunWhenAllAreMissing) {
    gridform_testing::setInstanceExists(a->instance.Get(), false);
    std::vector<gridform::TopoElement> const elements{{m->instance, 0, gridform::kVertexElement},
                                                      {a->instance, 1, gridform::kVertexElement},
                                                      {m->instance, 2, gridform::kVertexElement}};
    gridform::SortedHandleView const view = gridform::ViewOfSelection(gridform::SelectionOf(elements), true);
    // Missing instances are not ordered among themselves: M, A, M keeps its input order.
    EXPECT_EQ(view.Order(), (std::vector<std::uint64_t>{0, 1, 2}));
    gridform::HandleRun const first = view.FirstRun();
    EXPECT_EQ(first.begin, 0u);
    // The run covers one position although M appears again at position 2, because the missing A
    // lies between.
    EXPECT_EQ(first.end, 1u);
    EXPECT_TRUE(view.NextRun(first).Empty());
}

TEST_F(SortedViewTest, VertexListOfARunOfEdgesIsEmptyAndFreedWithItsAdapter) {
    std::vector<gridform::TopoElement> const elements{{a->instance, 0, gridform::kEdgeElement},
                                                      {a->instance, 1, gridform::kEdgeElement}};
    gridform::SortedHandleView const view = gridform::ViewOfSelection(gridform::SelectionOf(elements), true);
    gridform::HandleRun const run = view.FirstRun();
    // Tells in advance that the list built below will have no entries.
    EXPECT_FALSE(view.RunHasKind(run, gridform::kVertexElement));
    gridform_testing::clearCallLog();
    {
        gridform::ContainerAdapter const vertices = gridform::BuildVertexIndexList(view, run);
        // A run without vertices still yields a real container that can be asked for its size, not
        // a null one.
        EXPECT_EQ(gridform_Container_size(vertices.Table(), vertices.Container()), 0u);
    }
    // The heap list went through the destroy callback (the leak check would see it otherwise).
    EXPECT_EQ(callCount("gridform_Container_destroy"), 1u);
}

TEST_F(ContainerAdapterTest, EmptySelectionGivesAnEmptyView) {
    std::vector<gridform::TopoElement> const none;
    gridform::TopoSelection const selection = gridform::SelectionOf(none);
    EXPECT_EQ(selection.count, 0u);
    // An empty vector gives a null element pointer, so code that takes a selection must go by
    // count before it reads.
    EXPECT_EQ(selection.elements, nullptr);
    // Sorting is requested on purpose, to cover the ordering step with nothing to order.
    gridform::SortedHandleView const view = gridform::ViewOfSelection(selection, true);
    EXPECT_EQ(view.Count(), 0u);
    EXPECT_TRUE(view.FirstRun().Empty());
}

}  // namespace
}  // namespace meshtest
