// Handles, outcomes, face edge lists, chain preparation and the shared group.

#include "MeshTestSupport.h"

#include "mesh/gridform/Chains.h"
#include "mesh/gridform/TopoElement.h"

#include <string>

namespace meshtest {
namespace {

using gridform_testing::callCount;
using gridform_testing::nullHandleCalls;

// Checks the thin C++ wrappers around the gridform calls by watching what reaches the library.
// Most tests build their objects, clear the call log, run one wrapper operation and then compare
// call counts, so the clear has to come after the preparation. Reference counts and the instance
// ledger show who holds a handle, while inner blocks force destructors to run before the final
// counts are read. The chain tests also follow the surface handle from its creation into the chain
// that takes it over.
class ClientLayerTest : public GridformClientTest {};

// The default initializers query the counters at construction, so declaring a NullCounts is the
// act of taking a snapshot. Tests subtract two snapshots, which keeps calls made earlier out of
// the result.
struct NullCounts {
    std::uint64_t instanceInc = nullHandleCalls("gridform_ChainGroup_incRefCount");
    std::uint64_t instanceDec = nullHandleCalls("gridform_ChainGroup_decRefCount");
    std::uint64_t extendedInc = nullHandleCalls("gridform_ExtOutcome_incRefCount");
    std::uint64_t extendedDec = nullHandleCalls("gridform_ExtOutcome_decRefCount");
};

TEST_F(ClientLayerTest, OutcomeFromCodeCountsOnlyNullHandles) {
    // Must be taken before the block, because constructing the outcomes already counts their null
    // handles.
    NullCounts const before;
    {
        gridform::Outcome const original(5);
        gridform::Outcome const copy(original);
        EXPECT_EQ(copy.code, 5);
        EXPECT_TRUE(copy.instance.IsNull());
        EXPECT_EQ(copy.extended.Get(), 0u);
    }
    // Taken after the block so both destructors have run: two outcomes with one null handle of
    // each type give 2 increments and 2 decrements per type.
    NullCounts const after;
    EXPECT_EQ(after.instanceInc - before.instanceInc, 2u);
    EXPECT_EQ(after.instanceDec - before.instanceDec, 2u);
    EXPECT_EQ(after.extendedInc - before.extendedInc, 2u);
    EXPECT_EQ(after.extendedDec - before.extendedDec, 2u);
    // Releasing a null extended handle is counted but never leads to a destroy call.
    EXPECT_EQ(callCount("gridform_destroyExtOutcome"), 0u);
}

TEST_F(ClientLayerTest, OutcomeCopyAndAssignmentCountEachHandleOnce) {
    auto const surface = BuildGridSurface(1);
    ASSERT_NE(surface, nullptr);
    gridform_SurfInst const instance = surface->instance.Get();
    // Declared outside the block so the handle value can still be queried once the outcomes that
    // held it are gone.
    gridform_ExtOutcome extended = 0;
    {
        gridform::Outcome first(16);
        first.instance = surface->instance;
        gridform_testing::attachExtOutcome(first.Data(), "crease failed");
        extended = first.extended.Get();
        ASSERT_NE(extended, 0u);

        // Read after first has taken its own reference, so the single increment that follows
        // belongs to the copy alone.
        auto const before = gridform_testing::ledger(instance);
        gridform::Outcome second(first);
        EXPECT_EQ(gridform_testing::ledger(instance).increments, before.increments + 1);
        EXPECT_EQ(gridform_testing::refCount(extended), 2);

        // Same handles: only the code changes hands, nothing is counted.
        gridform_testing::clearCallLog();
        // Changing the code first makes the assignment observable: second goes from 1 back to 16
        // while both handles stay as they were.
        second.code = 1;
        second = first;
        EXPECT_EQ(second.code, 16);
        EXPECT_EQ(callCount("gridform_ChainGroup_incRefCount"), 0u);
        EXPECT_EQ(callCount("gridform_ExtOutcome_incRefCount"), 0u);

        // Different handles: the old ones released, the new ones counted.
        gridform::Outcome third(1);
        third = first;
        EXPECT_EQ(third.instance, surface->instance);
        // One reference each for first, second and third.
        EXPECT_EQ(gridform_testing::refCount(extended), 3);
    }
    // The last release destroyed the extended outcome.
    EXPECT_EQ(callCount("gridform_destroyExtOutcome"), 1u);
    // The test support answers -1 for a handle that has been destroyed, which differs from a live
    // handle with a count of 0.
    EXPECT_EQ(gridform_testing::refCount(extended), -1);
}

// One polygon size together with the number of gridform_getFaceEdges calls that reading its edges
// may cost.
struct FaceEdgeCase {
    int corners;
    std::size_t expectedCalls;
};

class FaceEdgeListSizes : public ClientLayerTest, public ::testing::WithParamInterface<FaceEdgeCase> {};

TEST_P(FaceEdgeListSizes, ReadsEveryEdgeOfTheFace) {
    FaceEdgeCase const param = GetParam();
    std::vector<std::int32_t> face;
    for (int i = 0; i < param.corners; ++i) {
        face.push_back(i);
    }
    // A single face whose corners are the points 0 to corners - 1 in order, so each expected edge
    // can be computed from its position.
    auto const surface = BuildSurface(CirclePoints(param.corners), {face});
    ASSERT_NE(surface, nullptr);

    gridform::ChainLock const lock = gridform::AcquireReadLock(surface->instance);
    gridform_testing::clearCallLog();
    // The constructor does the reading, so the log has to be cleared right before it and counted
    // right after.
    gridform::FaceEdgeList const edges(lock, 0);
    EXPECT_EQ(callCount("gridform_getFaceEdges"), param.expectedCalls);

    auto const info = gridform_testing::inspectInstance(surface->instance.Get());
    ASSERT_EQ(info.faces.size(), 1u);
    EXPECT_EQ(std::vector<std::int32_t>(edges.begin(), edges.end()), info.faces[0].edges);
    // Fatal on a mismatch, because the loop below indexes edges up to corners - 1.
    ASSERT_EQ(edges.size(), static_cast<std::size_t>(param.corners));
    // Edge j runs from corner j to corner j + 1.
    for (int j = 0; j < param.corners; ++j) {
        // The modulo closes the ring: with 4 corners, edge 3 runs from corner 3 back to corner 0.
        EXPECT_EQ(edges[j], info.edgeBetween(j, (j + 1) % param.corners));
    }
}

// 16 corners are the largest tested size answered by one call, and 17 is the first that needs a
// second, so the cases sit on both sides of the limit.
INSTANTIATE_TEST_SUITE_P(InlineAndHeap, FaceEdgeListSizes,
                         ::testing::Values(FaceEdgeCase{4, 1}, FaceEdgeCase{16, 1}, FaceEdgeCase{17, 2}));

TEST_F(ClientLayerTest, FaceEdgeListIsEmptyForMissingFaceOrSurface) {
    auto const surface = BuildGridSurface(1);
    ASSERT_NE(surface, nullptr);
    gridform::ChainLock const lock = gridform::AcquireReadLock(surface->instance);
    // The surface has one face, so 0 is the sole valid index; 1 is just past the end and -1 lies
    // below the range.
    EXPECT_EQ(gridform::FaceEdgeList(lock, 1).size(), 0u);
    EXPECT_EQ(gridform::FaceEdgeList(lock, -1).size(), 0u);

    // A default lock refers to no surface, and the list must come out empty without asking the
    // library for edges or for a lock.
    gridform::ChainLock const noLock;
    gridform_testing::clearCallLog();
    EXPECT_EQ(gridform::FaceEdgeList(noLock, 0).size(), 0u);
    EXPECT_EQ(callCount("gridform_getFaceEdges"), 0u);
    EXPECT_EQ(callCount("gridform_acquireChainLock"), 0u);
}

TEST_F(ClientLayerTest, FaceEdgeListHoldsItsOwnReadLock) {
    auto const surface = BuildGridSurface(1);
    ASSERT_NE(surface, nullptr);
    // Not const, since the test resets it while the list is still alive.
    gridform::ChainLock lock = gridform::AcquireReadLock(surface->instance);
    gridform_testing::clearCallLog();
    {
        gridform::FaceEdgeList const edges(lock, 0);
        lock.Reset();  // the list outlives the caller's lock
        EXPECT_EQ(edges.size(), 4u);
        // The log was cleared after the caller locked, so this one acquire is the list's own. The
        // one destroy counted below comes from lock.Reset().
        EXPECT_EQ(callCount("gridform_acquireChainLock"), 1u);
        EXPECT_EQ(callCount("gridform_ChainLock_setOriginalRef"), 1u);
        EXPECT_EQ(callCount("gridform_destroyChainLock"), 1u);
    }
    // The second destroy is the list giving up its lock at the end of the block.
    EXPECT_EQ(callCount("gridform_destroyChainLock"), 2u);
}

// Each case has one reason to leave out the preparation: either the flag is set, or there is no
// surface to prepare.
struct PreparationCase {
    char const* name;
    bool withSurface;
    bool skip;
};

class CreatePreparedChainCases : public ClientLayerTest, public ::testing::WithParamInterface<PreparationCase> {};

TEST_P(CreatePreparedChainCases, AnswersTheCreatedInstanceWithoutLocking) {
    PreparationCase const param = GetParam();
    gridform::RawSurface surface;
    if (param.withSurface) {
        std::uint32_t tag = 0;
        // The tag has to be filled with the current behavior version before it is passed to the
        // surface creation.
        gridform_currentBehaviorVersion(&tag);
        surface.Reset(gridform_createRIvidavSurface_VersionTag(&tag));
        ASSERT_TRUE(surface);
    }
    gridform_testing::clearCallLog();
    gridform::SurfInst out;
    // Release hands the raw surface to the new chain, so the local wrapper must not free it.
    // Without a surface it passes null.
    gridform::SurfInst* const answer =
        gridform::CreatePreparedChain(gridform::SharedChainGroup(), &out, surface.Release(), param.skip);
    EXPECT_EQ(answer, &out);
    EXPECT_FALSE(out.IsNull());
    // Holds for the null surface too: a chain is made and its instance exists even when nothing
    // was put in it.
    EXPECT_TRUE(out.Exists());
    EXPECT_EQ(callCount("gridform_ChainGroup_createChain"), 1u);
    EXPECT_EQ(callCount("gridform_acquireChainLock"), 0u);
    EXPECT_EQ(callCount("gridform_FnRepair_prepareForDocument"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Skipped, CreatePreparedChainCases,
                         ::testing::Values(PreparationCase{"SkipFlag", true, true},
                                           PreparationCase{"NullSurface", false, false}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(ClientLayerTest, CreatePreparedChainKeepsTheWriteLocksInstance) {
    std::uint32_t tag = 0;
    gridform_currentBehaviorVersion(&tag);
    gridform::RawSurface surface(gridform_createRIvidavSurface_VersionTag(&tag));
    ASSERT_TRUE(surface);
    gridform_testing::clearCallLog();

    gridform::SurfInst out;
    gridform::CreatePreparedChain(gridform::SharedChainGroup(), &out, surface.Release(), false);

    // The instance of the created chain was replaced by the one the edit made.
    auto const log = gridform_testing::callLog();
    gridform_SurfInst created = 0;
    std::vector<std::string> order;
    for (auto const& call : log) {
        if (call.name == "gridform_ChainGroup_createChain" || call.name == "gridform_acquireChainLock" ||
            call.name == "gridform_FnRepair_prepareForDocument" || call.name == "gridform_SurfManip_finalize" ||
            call.name == "gridform_destroyChainLock") {
            // The lock mode is the second argument and is appended to the name, so a read lock
            // shows as 0 and a write lock as 1.
            order.push_back(call.name + (call.name == "gridform_acquireChainLock"
                                             ? std::string(" ").append(std::to_string(call.args.at(1)))
                                             : std::string()));
        }
    }
    for (auto const& call : log) {
        if (call.name == "gridform_acquireChainLock") {
            // By now out holds the edited instance, so the first one is recovered from the log:
            // the earliest lock was taken on what createChain returned.
            created = static_cast<gridform_SurfInst>(call.args.at(0));
            break;
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"gridform_ChainGroup_createChain", "gridform_acquireChainLock 0",
                                               "gridform_destroyChainLock", "gridform_acquireChainLock 1",
                                               "gridform_FnRepair_prepareForDocument", "gridform_SurfManip_finalize",
                                               "gridform_destroyChainLock"}));
    EXPECT_NE(out.Get(), created);
    EXPECT_TRUE(out.Exists());
}

TEST_F(ClientLayerTest, CreatePreparedChainThrowsWhenTheInstanceIsMissing) {
    // A group the library does not know makes no chain, so there is nothing to prepare.
    std::uint32_t tag = 0;
    gridform_currentBehaviorVersion(&tag);
    // Kept as a raw handle because the call is expected to fail before a chain takes ownership,
    // which leaves the test to destroy it.
    gridform_RIvidavSurface const surface = gridform_createRIvidavSurface_VersionTag(&tag);
    ASSERT_NE(surface, 0u);
    gridform_ChainGroup unknownGroup = 0xdead;
    gridform::SurfInst out;
    gridform_testing::clearCallLog();
    try {
        gridform::CreatePreparedChain(&unknownGroup, &out, surface, false);
        // Non-fatal on purpose: the test goes on to the destroy call at its end even if nothing
        // was thrown.
        ADD_FAILURE() << "no outcome thrown";
    } catch (gridform::Outcome const& thrown) {
        EXPECT_EQ(thrown.code, gridform::kOutcomeMissingInstance);
    }
    // The missing instance is noticed before a lock is attempted.
    EXPECT_EQ(callCount("gridform_acquireChainLock"), 0u);
    gridform_destroyRIvidavSurface(surface);  // no chain took it
}

TEST_F(ClientLayerTest, SharedChainGroupIsReparentedOnEveryUse) {
    gridform_testing::clearCallLog();
    gridform_ChainGroup* const first = gridform::SharedChainGroup();
    gridform_ChainGroup* const second = gridform::SharedChainGroup();
    EXPECT_EQ(first, second);
    EXPECT_EQ(*first, gridform_getDefaultChainGroup());
    // Two uses give two parent calls although the same pointer comes back, so the parent is not
    // set just once on first use.
    EXPECT_EQ(callCount("gridform_setChainGroupParent"), 2u);
    // The shared group is handed out without taking a reference on it.
    EXPECT_EQ(gridform_testing::ledger(*first).increments, 0u);
}

}  // namespace
}  // namespace meshtest
