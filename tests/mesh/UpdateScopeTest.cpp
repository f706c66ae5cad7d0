// Update scopes: the mutex they hold, their close and reset, and the position
// and orientation updates of their references.

#include "MeshTestSupport.h"

#include "mesh/gridform/Chains.h"
#include "mesh/gridform/CreaseOperation.h"
#include "mesh/gridform/UpdateScope.h"

#include <stdexcept>

namespace meshtest {
namespace {

using gridform_testing::callCount;

// Drives gridform::UpdateScope over a small grid surface: the mutex it holds, the instance records
// it collects, and the reference updates it runs when it ends. The scope tests fill an array of
// raw reference handles, open a scope on it, and then let it end, close it, reset it, or move it
// into ApplyCrease. What happened is read back from the call log, the mutex probe and
// surface->instance, so the log is cleared after the setup calls and before the step whose calls
// are counted. The PositionalUpdate tests call the update functions directly, with their own
// records and no scope.
class UpdateScopeTest : public GridformClientTest {
protected:
    void SetUp() override {
        GridformClientTest::SetUp();
        surface = BuildGridSurface(1);
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, where
        // resetting a null surface does nothing.
        ASSERT_NE(surface, nullptr);
    }
    // Undoes SetUp in reverse: the surface gives up its instance before the base fixture finishes.
    void TearDown() override {
        surface.reset();
        GridformClientTest::TearDown();
    }

    std::unique_ptr<gridform::Surface> surface;
};

TEST_F(UpdateScopeTest, MutexIsHeldUntilTheCreaseEndsTheScope) {
    std::vector<gridform::TopoElement> elements{{surface->instance, 1, gridform::kVertexElement}};
    gridform::SurfRef const whole(gridform_createSurfRef_Surface(surface->instance.Address()));
    gridform_SurfRef const references[] = {whole.Get()};
    {
        gridform::UpdateScope scope(references);
        EXPECT_FALSE(UpdateScopeMutexIsFree());
        // Recursive: the owning thread may open another scope meanwhile.
        gridform::UpdateScope inner(references);
        // The move hands the outer scope to ApplyCrease, which ends it. That undoes one of two
        // locks on the recursive mutex, so the mutex stays held until inner leaves the block.
        EXPECT_EQ(gridform::ApplyCrease(gridform::SelectionOf(elements), std::move(scope)).code,
                  gridform::kOutcomeSuccess);
        EXPECT_FALSE(UpdateScopeMutexIsFree()) << "the inner scope still holds it";
    }
    EXPECT_TRUE(UpdateScopeMutexIsFree());
}

TEST_F(UpdateScopeTest, MutexIsReleasedWhenACreaseStepThrows) {
    // Element kind 7 is what makes the crease fail. ApplyCrease turns the failure into a returned
    // outcome, so no exception reaches the test.
    std::vector<gridform::TopoElement> elements{{surface->instance, 1, 7}};
    gridform::SurfRef const whole(gridform_createSurfRef_Surface(surface->instance.Address()));
    gridform_SurfRef const references[] = {whole.Get()};
    gridform_testing::clearCallLog();

    // The scope is a temporary, gone by the end of this statement, so the mutex can be checked
    // next without an extra block.
    gridform::Outcome const outcome =
        gridform::ApplyCrease(gridform::SelectionOf(elements), gridform::UpdateScope(references));

    EXPECT_EQ(outcome.code, gridform::kOutcomeBadElementKind);
    EXPECT_TRUE(UpdateScopeMutexIsFree());
    EXPECT_EQ(callCount("gridform_SurfRef_clear"), 1u) << "the failed scope was reset";
    // The reset comes before the scope ends, so the end finds no reference left to update and a
    // failed crease moves no holder.
    EXPECT_EQ(callCount("gridform_SurfRef_runUpdates"), 0u);
}

// Nothing closes or resets the scope here. Its destructor, run by unwinding before EXPECT_THROW
// catches the exception, is the one thing that can free the mutex.
TEST_F(UpdateScopeTest, MutexIsReleasedWhenAnExceptionUnwindsAnOpenScope) {
    gridform::SurfRef const whole(gridform_createSurfRef_Surface(surface->instance.Address()));
    gridform_SurfRef const references[] = {whole.Get()};
    EXPECT_THROW(
        {
            gridform::UpdateScope scope(references);
            throw std::runtime_error("caller failed before the crease");
        },
        std::runtime_error);
    EXPECT_TRUE(UpdateScopeMutexIsFree());
}

TEST_F(UpdateScopeTest, NullReferencesAreSkippedAndCloseMayRunAgain) {
    gridform_SurfRef const references[] = {0, 0};
    gridform_testing::clearCallLog();
    {
        // With the destructor at the end of the block, the two calls below make three closes of
        // one scope.
        gridform::UpdateScope scope(references);
        scope.Close();
        scope.Close();
    }
    EXPECT_EQ(callCount("gridform_SurfRef_runUpdates"), 0u);
    // The kind is not even asked for, so a null handle has to be skipped before the dispatch by
    // kind.
    EXPECT_EQ(callCount("gridform_SurfRef_type"), 0u);
}

TEST_F(UpdateScopeTest, ResetDropsRecordsAndReferencesSoTheEndUpdatesNothing) {
    // An edit outside any scope gives a newer instance to record.
    gridform::SurfInst const original = surface->instance;
    gridform::SurfInst newer;
    {
        // Finalizing an edit under the write lock makes the lock name a new instance. The surface
        // still holds the original, since no scope recorded the change. The lock is released at
        // the end of this block, before a scope opens.
        gridform::ChainLock const lock = gridform::AcquireWriteLock(original);
        gridform_SurfManip const operation = gridform::EditOperation(lock);
        gridform_SurfManip_finalize(operation);
        newer = gridform::LockedInstance(lock);
    }
    // Made from the address of the surface's instance member, which lets an update replace the
    // instance that the surface holds.
    gridform::SurfRef const whole(gridform_createSurfRef_Surface(surface->instance.Address()));
    gridform_SurfRef const references[] = {whole.Get()};
    gridform_testing::clearCallLog();
    {
        gridform::UpdateScope scope(references);
        scope.AddRecord(original, newer);
        scope.Reset();
        EXPECT_TRUE(scope.Records().empty());
        EXPECT_TRUE(scope.References().empty());
    }
    EXPECT_EQ(callCount("gridform_SurfRef_runUpdates"), 0u);
    // The record from original to newer was dropped with the reset, so the holder has not moved.
    EXPECT_EQ(surface->instance, original);
    EXPECT_TRUE(UpdateScopeMutexIsFree());

    // Without the reset the same record moves the holder.
    {
        gridform::UpdateScope scope(references);
        scope.AddRecord(original, newer);
    }
    // The scope's end applied the record through the whole-surface reference: the holder went from
    // original to newer.
    EXPECT_EQ(surface->instance, newer);
}

// The parameter picks the kind of reference: false for positions, true for orientations.
class PositionalUpdate : public UpdateScopeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PositionalUpdate, KeepsRunsOfExistingInstancesRewrittenWithTheCurrentOne) {
    bool const orientations = GetParam();
    // A second surface, there to supply an instance that is later reported as no longer existing.
    auto const missing = BuildGridSurface(1);
    ASSERT_NE(missing, nullptr);
    gridform::SurfInst const original = surface->instance;
    gridform::SurfInst newer;
    {
        gridform::ChainLock const lock = gridform::AcquireWriteLock(original);
        gridform_SurfManip_finalize(gridform::EditOperation(lock));
        newer = gridform::LockedInstance(lock);
    }
    // The u values tell the elements apart afterwards. 0.25 and 0.75 lie on the recorded instance
    // and 0.5 between them on the missing one, so the elements to keep form two separate runs.
    gridform_SurfPosElement const onSurface1{{0.25, 0.5, 0, 1}, original.Get()};
    gridform_SurfPosElement const onMissing{{0.5, 0.5, 0, 2}, missing->instance.Get()};
    gridform_SurfPosElement const onSurface2{{0.75, 0.5, 0, 6}, original.Get()};
    gridform::SurfRef const reference(
        gridform_testing::createPositionRef({onSurface1, onMissing, onSurface2}, orientations));
    // Done after the reference is built, so the reference already contains an element whose
    // instance then disappears.
    gridform_testing::setInstanceExists(missing->instance.Get(), false);
    std::vector<gridform::InstanceRecord> records{{original, newer}};
    gridform::ContainerAdapter const recordsAdapter(gridform::InstanceRecordTable(), &records, false);
    gridform_testing::clearCallLog();

    gridform::Outcome const outcome = orientations
                                          ? gridform::UpdateOrientationReference(reference.Get(), recordsAdapter)
                                          : gridform::UpdatePositionReference(reference.Get(), recordsAdapter);

    EXPECT_EQ(outcome.code, gridform::kOutcomeSuccess);
    EXPECT_EQ(callCount(orientations ? "gridform_updateOrients" : "gridform_updatePos"), 1u);
    // Both runs share one instance, and the surface is updated once, not once per run.
    EXPECT_EQ(callCount("gridform_updateSurface"), 1u);
    gridform_Container const container = gridform_SurfRef_opaqueContainer(reference.Get());
    // Three elements went in. The middle one is dropped and the last moves up to index 1. The
    // assertion also guards the indexing below.
    ASSERT_EQ(gridform_Container_size(container.table, container.container), 2u);
    auto const* elements =
        static_cast<gridform_SurfPosElement const*>(gridform_Container_data(container.table, container.container));
    EXPECT_DOUBLE_EQ(elements[0].pos.u, 0.25);
    EXPECT_DOUBLE_EQ(elements[1].pos.u, 0.75);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(elements[i].instance, newer.Get());
    }
    // Orientation spokes are reduced to the quad's corner count; positions keep theirs.
    EXPECT_EQ(elements[0].pos.spoke, 1u);
    // On a quad with 4 corners, spoke 6 becomes 6 - 4 = 2 and spoke 1 stays 1. The value 6 was
    // chosen above to make this visible.
    EXPECT_EQ(elements[1].pos.spoke, orientations ? 2u : 6u);
}

// The generator names the two instances Positions and Orientations, where GoogleTest would
// otherwise number them 0 and 1.
INSTANTIATE_TEST_SUITE_P(PositionsAndOrientations, PositionalUpdate, ::testing::Values(false, true),
                         [](auto const& info) { return std::string(info.param ? "Orientations" : "Positions"); });

// A reader reference holds a read access to its instance. The scope's copy gives it up
// when the selection is checked: the instance is no longer counted for it, and the
// copy no longer names the selected surface.
TEST_F(UpdateScopeTest, ReaderReferenceIsReleasedWhenTheSelectionIsChecked) {
    gridform::SurfRef const reader(gridform_testing::createReaderRef(surface->instance.Get()));
    ASSERT_TRUE(gridform_testing::readerActive(reader.Get()));
    std::vector<gridform::TopoElement> elements{{surface->instance, 0, gridform::kVertexElement}};
    gridform_SurfRef const references[] = {reader.Get()};
    // A local copy of the handle, because gridform_SurfRef_hasSurface takes its address.
    gridform_SurfInst const instance = surface->instance.Get();
    {
        gridform::UpdateScope scope(references);
        ASSERT_EQ(scope.References().size(), 1u);
        gridform_SurfRef const copy = scope.References()[0].Get();
        ASSERT_TRUE(gridform_testing::readerActive(copy));
        ASSERT_TRUE(gridform_SurfRef_hasSurface(copy, &instance));
        // Counted after the scope has made its copy, so the copy's own share is included and must
        // be the one that goes.
        std::int32_t const counted = gridform_testing::refCount(instance);
        gridform_testing::clearCallLog();
        EXPECT_NO_THROW(gridform::CheckScopeCoversSelection(gridform::SelectionOf(elements), scope));
        EXPECT_EQ(callCount("gridform_SurfRef_releaseReader"), 1u);
        EXPECT_FALSE(gridform_testing::readerActive(copy));
        EXPECT_FALSE(gridform_SurfRef_hasSurface(copy, &instance));
        EXPECT_EQ(gridform_testing::refCount(instance), counted - 1);
        // Drops the released copy, so that the scope's end has nothing to update.
        scope.Reset();
    }
    // The caller's own reference keeps its read access.
    EXPECT_TRUE(gridform_testing::readerActive(reader.Get()));
}

// One reference of each kind goes in and one call of each update comes out.
// gridform_SurfRef_runUpdates is expected once, not three times: positions and orientations do not
// pass through it as well.
TEST_F(UpdateScopeTest, CloseDispatchesByReferenceKind) {
    gridform_SurfPosElement const position{{0.5, 0.5, 0, 0}, surface->instance.Get()};
    gridform::SurfRef const positions(gridform_testing::createPositionRef({position}, false));
    gridform::SurfRef const orientations(gridform_testing::createPositionRef({position}, true));
    gridform::SurfRef const whole(gridform_createSurfRef_Surface(surface->instance.Address()));
    gridform_SurfRef const references[] = {positions.Get(), orientations.Get(), whole.Get()};
    gridform_testing::clearCallLog();
    {
        gridform::UpdateScope scope(references);
    }
    EXPECT_EQ(callCount("gridform_updatePos"), 1u);
    EXPECT_EQ(callCount("gridform_updateOrients"), 1u);
    EXPECT_EQ(callCount("gridform_SurfRef_runUpdates"), 1u);
}

// The two failures have separate codes: a null handle gives kOutcomeMissingInstance, while a valid
// reference with an empty element list gives kOutcomeNoData. The empty records play no part in
// either.
TEST_F(UpdateScopeTest, PositionalUpdateOfANullReferenceOrOneWithoutDataReportsIt) {
    std::vector<gridform::InstanceRecord> records;
    gridform::ContainerAdapter const adapter(gridform::InstanceRecordTable(), &records, false);
    EXPECT_EQ(gridform::UpdatePositionReference(0, adapter).code, gridform::kOutcomeMissingInstance);
    gridform::SurfRef const empty(gridform_testing::createPositionRef({}, false));
    EXPECT_EQ(gridform::UpdatePositionReference(empty.Get(), adapter).code, gridform::kOutcomeNoData);
}

}  // namespace
}  // namespace meshtest
