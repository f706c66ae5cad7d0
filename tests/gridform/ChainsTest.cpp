/*
 * Exercises the C interface for chains of surface instances, from creation out of a raw surface
 * through locking and editing to release. A write lock brings a new instance and one edit
 * operation; the edit has to be finalized before the lock is destroyed, or the new instance is
 * discarded. Surfaces, instances, locks, operations and groups are plain number handles, and 0
 * stands for none, which is also the answer to a lock request that cannot be met. Instances are
 * kept alive by references held by callers and by locks, so the tests give back what they took,
 * and some of them end by checking that no instance is left.
 */
#include "GridformFixture.h"

#include <atomic>
#include <thread>

using namespace gftest;
namespace gt = gridform_testing;

namespace {

class Chains : public GridformTest {};

TEST_F(Chains, ChainTakesTheRawSurfaceAndAnEditMakesANewImmutableInstance) {
    gridform_RIvidavSurface raw = 0;
    // The mesh has 2 by 2 faces, which gives the 4 faces counted below.
    ASSERT_EQ(construct(gridMesh(2), raw), GRIDFORM_OK);
    const gridform_SurfInst first = gridform_ChainGroup_createChain(gridform_getDefaultChainGroup(), raw);
    ASSERT_NE(first, 0u);
    gridform_destroyRIvidavSurface(raw);  // the chain owns it now: ignored
    EXPECT_TRUE(gridform_SurfInst_exists(first));
    EXPECT_EQ(gt::inspectInstance(first).faces.size(), 4u);

    // The second argument selects the kind of lock: 1 for writing, 0 for reading. Other values are
    // refused, as a later test shows with 2.
    const gridform_ChainLock write = gridform_acquireChainLock(first, 1);
    ASSERT_NE(write, 0u);
    const gridform_SurfInst edited = gridform_ChainLock_surfInst(write);
    EXPECT_NE(edited, first);  // the write lock works on a new instance from the start
    EXPECT_EQ(gridform_ChainLock_originalSurfInst(write), first);
    const gridform_SurfManip op = gridform_ChainLock_getOp(write, 0);
    ASSERT_NE(op, 0u);
    // A write lock has a single operation, at index 0.
    EXPECT_EQ(gridform_ChainLock_getOp(write, 1), 0u);
    // The new instance has its own handle but still counts as the same surface until an edit
    // really changes something. The crease below makes this answer turn false.
    EXPECT_TRUE(gridform_ChainGroup_isSameSurface(first, edited));
    EXPECT_EQ(gridform_SurfManip_getManipCount(op), 0u);

    std::vector<int32_t> edges{0, 1};
    const gridform_Container list = ints_.pair(edges);
    EXPECT_EQ(gridform_FnCrease_creaseSym_EdgeSet(op, &list, true), GRIDFORM_OK);
    // The count goes up by the number of edges actually changed: two new creases give 2, and
    // repeating the call adds nothing.
    EXPECT_EQ(gridform_SurfManip_getManipCount(op), 2u);
    EXPECT_EQ(gridform_FnCrease_creaseSym_EdgeSet(op, &list, true), GRIDFORM_OK);
    EXPECT_EQ(gridform_SurfManip_getManipCount(op), 2u);  // already creased: no change
    EXPECT_FALSE(gridform_ChainGroup_isSameSurface(first, edited));
    EXPECT_EQ(gridform_SurfManip_finalize(op), GRIDFORM_OK);
    // Finalizing closes the operation for good. A second finalize and a further crease are both
    // answered with an error, although the lock is still held.
    EXPECT_EQ(gridform_SurfManip_finalize(op), GRIDFORM_ERR_EDIT_CLOSED);
    EXPECT_EQ(gridform_FnCrease_creaseSym_EdgeSet(op, &list, false), GRIDFORM_ERR_EDIT_CLOSED);
    EXPECT_EQ(gridform_ChainLock_surfInst(write), edited);
    EXPECT_EQ(gridform_ChainGroup_getInstance(first), edited);  // the chain's newest

    // The test takes its own reference while the lock still keeps the instance alive, so that it
    // can be inspected after the lock is gone. It is given back at the end of the test.
    gridform_ChainGroup_incRefCount(edited);
    gridform_destroyChainLock(write);
    EXPECT_EQ(gt::inspectInstance(edited).creasedEdges(), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(gt::inspectInstance(first).creasedEdges().empty());  // the old instance is unchanged
    EXPECT_LT(gridform_SurfInst_index(first), gridform_SurfInst_index(edited));

    // Gives back the reference that came with createChain. With the lock gone nothing else holds
    // the old instance, while the newer one lives on independently.
    gridform_ChainGroup_decRefCount(first);
    EXPECT_FALSE(gridform_SurfInst_exists(first));  // its last reference went
    EXPECT_TRUE(gridform_SurfInst_exists(edited));
    gridform_ChainGroup_decRefCount(edited);
    EXPECT_EQ(gt::liveInstanceCount(), 0u);
}

TEST_F(Chains, AWriteLockEndedWithoutFinalizeDiscardsItsEdit) {
    const gridform_SurfInst inst = makeChain(gridMesh(1));
    const gridform_ChainLock write = gridform_acquireChainLock(inst, 1);
    const gridform_SurfInst pending = gridform_ChainLock_surfInst(write);
    // Even an extra reference does not save an edit that was never finalized: the handle stops
    // existing when the lock ends. The reference is still given back below, to keep the counts
    // balanced.
    gridform_ChainGroup_incRefCount(pending);
    std::vector<int32_t> v{0};
    const gridform_Container list = ints_.pair(v);
    gridform_FnCrease_creaseSym_VertSet(gridform_ChainLock_getOp(write, 0), &list, true);
    gridform_destroyChainLock(write);
    EXPECT_FALSE(gridform_SurfInst_exists(pending));
    EXPECT_EQ(gridform_acquireChainLock(pending, 0), 0u);
    // With the pending instance discarded, the chain's newest instance is the original again.
    EXPECT_EQ(gridform_ChainGroup_getInstance(inst), inst);
    gridform_ChainGroup_decRefCount(pending);
    gridform_ChainGroup_decRefCount(inst);
}

TEST_F(Chains, ReadLocksAndMissingInstances) {
    const gridform_SurfInst inst = makeChain(gridMesh(1));
    const gridform_ChainLock read = gridform_acquireChainLock(inst, 0);
    EXPECT_EQ(gridform_ChainLock_surfInst(read), inst);
    // A read lock offers no operation, so nothing can be edited through it.
    EXPECT_EQ(gridform_ChainLock_getOp(read, 0), 0u);
    const gridform_RIvidavSurface surface = gridform_ChainLock_surface(read);
    ASSERT_NE(surface, 0u);
    EXPECT_TRUE(gridform_Face_exists(surface, 0));
    std::vector<gridform_ControlPoint> none;
    std::vector<int32_t> noInts;
    std::vector<uint32_t> noSizes;
    const gridform_Container p = points_.pair(none), i = ints_.pair(noInts), s = unsigneds_.pair(noSizes);
    // A surface reached through a lock belongs to a chain and is no longer raw, so building a mesh
    // into it is refused. The containers are empty because the call should fail before their
    // contents matter.
    EXPECT_EQ(gridform_SimpleMesh_constructRIvidav_faces(surface, &p, &i, &s), GRIDFORM_ERR_NOT_RAW);

    // A second lock linked to the first one's start.
    const gridform_ChainLock second = gridform_acquireChainLock(gridform_ChainLock_surfInst(read), 0);
    gridform_ChainLock_setOriginalRef(second, gridform_ChainLock_originalGeomInst(read));
    EXPECT_EQ(gridform_ChainLock_originalSurfInst(second), inst);
    gridform_destroyChainLock(second);
    const gridform_ChainLock write = gridform_acquireChainLock(inst, 1);
    const gridform_SurfInst other = makeChain(gridMesh(1));
    // The start of a lock can be replaced by an instance from a different chain. The lock then
    // holds a reference to it, which is why `other` survives the caller's release and disappears
    // only with the lock.
    gridform_ChainLock_setOriginalSurfInst(write, other);
    EXPECT_EQ(gridform_ChainLock_originalSurfInst(write), other);
    gridform_ChainLock_setOriginalSurfInst(write, 0x7fffffff);  // unknown: ignored
    EXPECT_EQ(gridform_ChainLock_originalSurfInst(write), other);
    gridform_ChainGroup_decRefCount(other);
    EXPECT_TRUE(gridform_SurfInst_exists(other));  // the lock still holds its start
    gridform_destroyChainLock(write);
    EXPECT_FALSE(gridform_SurfInst_exists(other));
    gridform_destroyChainLock(read);
    EXPECT_EQ(gridform_ChainLock_surface(0), 0u);
    EXPECT_EQ(gridform_ChainLock_surface(read), 0u);  // a destroyed lock is unknown

    // The test hook hides the instance without touching its references. While hidden it cannot be
    // locked and its index reads 0; making it exist again lets the test release it normally.
    gt::setInstanceExists(inst, false);
    EXPECT_FALSE(gridform_SurfInst_exists(inst));
    EXPECT_EQ(gridform_acquireChainLock(inst, 0), 0u);
    EXPECT_EQ(gridform_SurfInst_index(inst), 0u);
    gt::setInstanceExists(inst, true);
    gt::setInstanceIndex(inst, 77);
    EXPECT_EQ(gridform_SurfInst_index(inst), 77u);
    EXPECT_EQ(gridform_acquireChainLock(inst, 2), 0u);
    EXPECT_EQ(gridform_acquireChainLock(0, 0), 0u);
    gridform_ChainGroup_decRefCount(inst);
}

TEST_F(Chains, AChainWithoutSurfaceHasLocksWithoutSurfaceOrEdit) {
    // Group 0 and surface 0 are both accepted here and give a chain whose instance exists but has
    // no surface.
    const gridform_SurfInst inst = gridform_ChainGroup_createChain(0, 0);
    ASSERT_NE(inst, 0u);
    EXPECT_TRUE(gridform_SurfInst_exists(inst));
    const gridform_ChainLock write = gridform_acquireChainLock(inst, 1);
    ASSERT_NE(write, 0u);
    EXPECT_EQ(gridform_ChainLock_surface(write), 0u);
    EXPECT_EQ(gridform_ChainLock_getOp(write, 0), 0u);
    // With no surface there is nothing to edit, so the write lock stays on the given instance
    // instead of making a new one, and it can end without a finalize.
    EXPECT_EQ(gridform_ChainLock_surfInst(write), inst);
    gridform_destroyChainLock(write);
    // Not a raw surface or an unknown group: no chain.
    EXPECT_EQ(gridform_ChainGroup_createChain(0, 0x7fffffff), 0u);
    // An instance handle is not a group handle, so it is rejected even though the instance itself
    // exists.
    EXPECT_EQ(gridform_ChainGroup_createChain(inst, 0), 0u);
    gridform_ChainGroup_decRefCount(inst);
}

TEST_F(Chains, GroupsParentsAndFeatureFlags) {
    const gridform_ChainGroup def = gridform_getDefaultChainGroup();
    ASSERT_NE(def, 0u);
    EXPECT_EQ(gridform_getDefaultChainGroup(), def);
    // The call takes the parent first and a pointer to the child second. A copy is passed so the
    // check can show that the handle is not changed.
    gridform_ChainGroup shared = def;
    gridform_setChainGroupParent(def, &shared);  // its own default: tolerated
    EXPECT_EQ(shared, def);
    EXPECT_FALSE(gridform_ChainGroup_hasFeatureFlag(def, "suppress_repairs"));
    gt::setFeatureFlag(def, "suppress_repairs", true);
    EXPECT_TRUE(gridform_ChainGroup_hasFeatureFlag(def, "suppress_repairs"));
    EXPECT_FALSE(gridform_ChainGroup_hasFeatureFlag(def, "other"));
    EXPECT_FALSE(gridform_ChainGroup_hasFeatureFlag(def, nullptr));

    gridform_ChainGroup child = gt::createChainGroup();
    EXPECT_FALSE(gridform_ChainGroup_hasFeatureFlag(child, "suppress_repairs"));
    // The child now finds the flag through its parent. The flag is looked up on each query and not
    // copied, because clearing it on the parent below also clears it for the child.
    gridform_setChainGroupParent(def, &child);
    EXPECT_TRUE(gridform_ChainGroup_hasFeatureFlag(child, "suppress_repairs"));  // inherited
    gridform_ChainGroup root = def;
    gridform_setChainGroupParent(child, &root);  // would close a cycle: refused
    // With the flag cleared the lookup finds no match on the way and has to go past the last
    // parent, so it could not come to an end if the refused cycle had been made.
    gt::setFeatureFlag(def, "suppress_repairs", false);
    EXPECT_FALSE(gridform_ChainGroup_hasFeatureFlag(child, "suppress_repairs"));

    const gridform_SurfInst inst = gridform_ChainGroup_createChain(child, 0);
    EXPECT_NE(inst, 0u);
    gridform_ChainGroup_decRefCount(inst);
    gridform_destroyChainGroup(def);  // the default group stays
    EXPECT_EQ(gridform_getDefaultChainGroup(), def);
    gridform_destroyChainGroup(child);
    // A reference count of -1 marks a handle that is no longer known, which proves that the child
    // was really destroyed, unlike the default group.
    EXPECT_EQ(gt::refCount(child), -1);
    EXPECT_EQ(gt::liveProcessObjectCount(), 3u);  // only the fixture's three tables
}

TEST_F(Chains, TwoThreadsLockAndEditWhileTheOtherHoldsALock) {
    const gridform_SurfInst a = makeChain(gridMesh(2));
    const gridform_SurfInst b = makeChain(gridMesh(2));
    // This write lock on `a` stays open until the other thread has finished, so that thread's read
    // of `a` overlaps with an unfinished edit.
    const gridform_ChainLock heldHere = gridform_acquireChainLock(a, 1);
    // The thread reports through one flag, and the main thread makes the test assertions after the
    // join.
    std::atomic<bool> okInThread{false};
    std::thread other([&] {
        // Locks do not block: the other thread reads `a` and edits `b`.
        const gridform_ChainLock read = gridform_acquireChainLock(a, 0);
        bool ok = read != 0 && gridform_ChainLock_surface(read) != 0;
        gridform_destroyChainLock(read);
        // Each round makes, finalizes and releases a new instance of `b`, so the main thread's
        // reads overlap with a chain that keeps growing.
        for (int round = 0; round < 50; ++round) {
            const gridform_ChainLock w = gridform_acquireChainLock(b, 1);
            ok = ok && gridform_FnRepair_prepareForDocument(gridform_ChainLock_getOp(w, 0)) == GRIDFORM_OK;
            gridform_SurfManip_finalize(gridform_ChainLock_getOp(w, 0));
            gridform_destroyChainLock(w);
        }
        okInThread = ok;
    });
    // Each read lock must give a surface, whatever stage the other thread's edit of `b` has
    // reached.
    for (int round = 0; round < 50; ++round) {
        const gridform_ChainLock r = gridform_acquireChainLock(b, 0);
        EXPECT_NE(gridform_ChainLock_surface(r), 0u);
        gridform_destroyChainLock(r);
    }
    other.join();
    EXPECT_TRUE(okInThread);
    // The edit on `a` is finalized before its lock ends, so it is kept even though it changed
    // nothing.
    gridform_SurfManip_finalize(gridform_ChainLock_getOp(heldHere, 0));
    gridform_destroyChainLock(heldHere);
    gridform_ChainGroup_decRefCount(a);
    gridform_ChainGroup_decRefCount(b);
    // One release for each chain is enough: the instances made by the finalized edits must not
    // outlive their chains.
    EXPECT_EQ(gt::liveInstanceCount(), 0u);
}

}  // namespace
