/*
 * Checks that references to surface instances, their vertices and edges, positions on them and
 * read accesses are carried over when an edit replaces one instance by another. A test builds a
 * base instance, edits it to get a new one, describes the step in a record of the form {old, new,
 * -1}, and runs an update with that record. The update swaps the instance handles and, where the
 * edit changed the topology, adapts indices, parameters and spokes as well. Handles are counted
 * throughout, so the releases at the end of each test must match the references its holders still
 * own.
 */
#include "GridformFixture.h"

using namespace gftest;
namespace gt = gridform_testing;

namespace {

class Refs : public GridformTest {
protected:
    // A repair edit of `inst`; answers the new instance (counted).
    gridform_SurfInst repaired(gridform_SurfInst inst) {
        // Locked with 1 because the instance is edited; the test that merely reads a surface
        // passes 0.
        const gridform_ChainLock lock = gridform_acquireChainLock(inst, 1);
        gridform_FnRepair_prepareForDocument(gridform_ChainLock_getOp(lock, 0));
        gridform_SurfManip_finalize(gridform_ChainLock_getOp(lock, 0));
        const gridform_SurfInst out = gridform_ChainLock_surfInst(lock);
        // Counted before the lock is destroyed, so the new instance has a holder of its own by
        // then. The caller has to release it.
        gridform_ChainGroup_incRefCount(out);
        gridform_destroyChainLock(lock);
        return out;
    }
    // The pair refers to the vector rather than to a copy, so `records` must be filled and stay
    // alive while an update reads it.
    gridform_Container recordsPair() { return records_.pair(records); }

    VectorTable<gridform_InstanceRecordData> records_;
    VectorTable<gridform_TopoElementData> topo_;
    VectorTable<gridform_SurfPos> positions_;
    std::vector<gridform_InstanceRecordData> records;
};

TEST_F(Refs, SurfaceReferenceRewritesTheClientHolderInPlace) {
    gridform_SurfInst holder = makeChain(gridMesh(2));
    const gridform_SurfInst start = holder;
    const gridform_SurfInst edited = creaseEdit(holder, GRIDFORM_KIND_EDGE, {3});
    records = {{start, edited, -1}};
    // The reference keeps the address of `holder`, not its value, so the variable has to outlive
    // it. That is also why there is no element data and no container to hand out.
    const gridform_SurfRef ref = gridform_createSurfRef_Surface(&holder);
    EXPECT_EQ(gridform_SurfRef_type(ref), GRIDFORM_REF_SURFACE);
    EXPECT_EQ(gridform_SurfRef_data(ref), nullptr);
    EXPECT_TRUE(gridform_SurfRef_hasSurface(ref, &start));
    const gridform_Container none = gridform_SurfRef_opaqueContainer(ref);
    EXPECT_EQ(none.container, nullptr);

    const gridform_Container recs = recordsPair();
    // The update releases the holder's reference to `start` and takes one to `edited`. From then
    // on `holder` and `edited` are the same handle with two references, hence the two releases at
    // the end.
    EXPECT_EQ(gridform_SurfRef_runUpdates(ref, &recs), GRIDFORM_OK);
    EXPECT_EQ(holder, edited);
    EXPECT_FALSE(gridform_SurfInst_exists(start));  // the holder's old reference was its last
    EXPECT_EQ(gridform_SurfRef_runUpdates(ref, &recs), GRIDFORM_NOTHING_TO_DO);  // idempotent
    EXPECT_TRUE(gridform_SurfRef_hasSurface(ref, &edited));

    const gridform_SurfRef copy = gridform_copySurfRef(ref);
    EXPECT_TRUE(gridform_SurfRef_hasSurface(copy, &edited));
    gridform_SurfRef_clear(copy);
    EXPECT_FALSE(gridform_SurfRef_hasSurface(copy, &edited));
    gridform_destroySurfRef(copy);
    gridform_destroySurfRef(ref);
    // A destroyed reference answers -1 instead of a type.
    EXPECT_EQ(gridform_SurfRef_type(ref), -1);
    gridform_ChainGroup_decRefCount(holder);
    gridform_ChainGroup_decRefCount(edited);
}

TEST_F(Refs, TopologyReferenceCopiesItsElementsAndFollowsMerges) {
    const gridform_SurfInst base = makeChain(splitSeam());
    std::vector<gridform_TopoElementData> elements{{base, 7, GRIDFORM_KIND_VERTEX}, {base, 7, GRIDFORM_KIND_EDGE}};
    // Made once and used for all three references: later changes to `elements` show through the
    // pair, which is how the same call yields mixed, vertices and edges in turn.
    const gridform_Container pair = topo_.pair(elements);
    const gridform_SurfRef mixed = gridform_createSurfRef_Topo(&pair);
    EXPECT_EQ(gridform_SurfRef_type(mixed), GRIDFORM_REF_TOPO_MIXED);
    elements.pop_back();
    const gridform_SurfRef vertices = gridform_createSurfRef_Topo(&pair);
    EXPECT_EQ(gridform_SurfRef_type(vertices), GRIDFORM_REF_VERTICES);
    elements = {{base, 0, GRIDFORM_KIND_EDGE}};
    const gridform_SurfRef edges = gridform_createSurfRef_Topo(&pair);
    EXPECT_EQ(gridform_SurfRef_type(edges), GRIDFORM_REF_EDGES);
    EXPECT_NE(gridform_SurfRef_data(edges), elements.data());  // its own copy
    elements.clear();
    elements.shrink_to_fit();  // the client's list may go
    EXPECT_TRUE(gridform_SurfRef_hasSurface(mixed, &base));
    // That is 1 for the chain, 2 for `mixed`, and 1 each for `vertices` and `edges`.
    EXPECT_EQ(gt::refCount(base), 5);  // the chain's reference and one per referenced element

    const gridform_SurfInst fixed = repaired(base);  // merges 4 -> 1 and 7 -> 2, edge 7 -> 1
    records = {{base, fixed, -1}};
    const gridform_Container recs = recordsPair();
    // Both elements had index 7, but they are mapped by kind: vertex 7 becomes 2 and edge 7
    // becomes 1. Their order in the list stays the same.
    EXPECT_EQ(gridform_SurfRef_runUpdates(mixed, &recs), GRIDFORM_OK);
    const gridform_Container held = gridform_SurfRef_opaqueContainer(mixed);
    ASSERT_EQ(gridform_Container_size(held.table, held.container), 2u);
    const auto* e = static_cast<const gridform_TopoElementData*>(gridform_Container_data(held.table, held.container));
    EXPECT_EQ(e[0].instance, fixed);
    EXPECT_EQ(e[0].index, 2);
    EXPECT_EQ(e[1].instance, fixed);
    EXPECT_EQ(e[1].index, 1);

    // The library-side list counts what is added and releases what is cleared.
    const int32_t before = gt::refCount(fixed);
    const gridform_TopoElementData extra{fixed, 0, GRIDFORM_KIND_VERTEX};
    const gridform_Container mutableHeld = gridform_SurfRef_mutable_opaqueContainer(mixed);
    // The list takes its own reference for the added element; `extra` itself is not counted.
    gridform_Container_add(mutableHeld.table, mutableHeld.container, &extra);
    EXPECT_EQ(gt::refCount(fixed), before + 1);
    gridform_Container_clear(mutableHeld.table, mutableHeld.container);
    // Clearing releases three elements, the two updated ones and the added one: before + 1 - 3 =
    // before - 2.
    EXPECT_EQ(gt::refCount(fixed), before - 2);
    EXPECT_EQ(gridform_SurfRef_data(mixed), nullptr);

    // Only `mixed` was updated, so `vertices` and `edges` still hold `base` and must go before its
    // last release can end it.
    for (gridform_SurfRef r : {mixed, vertices, edges}) gridform_destroySurfRef(r);
    gridform_ChainGroup_decRefCount(base);
    gridform_ChainGroup_decRefCount(fixed);
    EXPECT_EQ(gt::liveInstanceCount(), 0u);
}

TEST_F(Refs, PositionAndOrientationUpdatesFollowReversedFaces) {
    const gridform_SurfInst base = makeChain(flippedPair());
    const gridform_SurfInst fixed = repaired(base);  // face 1 reversed
    records = {{base, fixed, -1}};
    const gridform_Container recs = recordsPair();

    std::vector<gridform_SurfPos> positions{{0.25, 0.5, 1, 1}, {0.1, 0.2, 0, 2}};
    const gridform_Container pos = positions_.pair(positions);
    gridform_SurfInst inst = base;
    // The update releases the old instance on behalf of `inst`, so `inst` needs a reference of its
    // own to give up.
    gridform_ChainGroup_incRefCount(inst);
    EXPECT_EQ(gridform_updatePos(&pos, &inst, &recs), GRIDFORM_OK);
    EXPECT_EQ(inst, fixed);
    // Reversing a face swaps its two parameters: (0.25, 0.5) on face 1 becomes (0.5, 0.25).
    EXPECT_EQ(positions[0].u, 0.5);
    EXPECT_EQ(positions[0].v, 0.25);
    EXPECT_EQ(positions[0].spoke, 1u);  // positions keep their last field
    EXPECT_EQ(positions[1].u, 0.1);     // face 0 kept its orientation
    // `inst` already names the new instance, so the same records have nothing left to change.
    EXPECT_EQ(gridform_updateSurface(&inst, &recs), GRIDFORM_NOTHING_TO_DO);

    std::vector<gridform_SurfPos> orients{{0.25, 0.5, 1, 1}, {0.1, 0.2, 0, 2}};
    // One spoke per position, in the same order; the update rewrites this list together with the
    // positions.
    std::vector<uint32_t> spokes{1, 2};
    const gridform_Container ori = positions_.pair(orients), sp = unsigneds_.pair(spokes);
    gridform_SurfInst inst2 = base;
    gridform_ChainGroup_incRefCount(inst2);
    EXPECT_EQ(gridform_updateOrients(&ori, &sp, &inst2, &recs), GRIDFORM_OK);
    EXPECT_EQ(spokes, (std::vector<uint32_t>{2, 2}));  // corner 1 of the reversed triangle is corner 2
    EXPECT_EQ(orients[0].spoke, 2u);
    EXPECT_EQ(orients[0].u, 0.5);

    // Spoke reduced to the face's corner count on the locked surface.
    const gridform_ChainLock read = gridform_acquireChainLock(fixed, 0);
    const gridform_SurfPosElement element{{0, 0, 1, 5}, fixed};
    // The face is a triangle, so spoke 5 is reduced to 5 mod 3 = 2.
    EXPECT_EQ(gridform_SurfOrient_ngonSpoke(&element, 5, gridform_ChainLock_surface(read)), 2u);
    const gridform_SurfPosElement offSurface{{0, 0, 9, 5}, fixed};
    // There is no face 9 to take a corner count from, so the spoke comes back unchanged.
    EXPECT_EQ(gridform_SurfOrient_ngonSpoke(&offSurface, 5, gridform_ChainLock_surface(read)), 5u);
    gridform_destroyChainLock(read);

    // `inst` and `inst2` were both moved to the new instance, so three of these releases go to
    // `fixed` and one to `base`.
    for (gridform_SurfInst h : {base, fixed, inst, inst2}) gridform_ChainGroup_decRefCount(h);
}

TEST_F(Refs, UpdateFailuresLeaveThingsAsTheyWere) {
    const gridform_SurfInst base = makeChain(flippedPair());
    const gridform_SurfInst fixed = repaired(base);
    records = {{base, fixed, -1}};
    const gridform_Container recs = recordsPair();
    std::vector<gridform_SurfPos> positions{{0.25, 0.5, 1, 0}, {0.1, 0.2, 7, 0}};  // face 7 is not there
    const gridform_Container pos = positions_.pair(positions);
    gridform_SurfInst inst = base;
    // One bad position stops the whole update. The first position could have been converted, but
    // it and `inst` keep their old values. As no reference is released on failure, `inst` can go
    // uncounted up to here.
    EXPECT_EQ(gridform_updatePos(&pos, &inst, &recs), GRIDFORM_ERR_NO_ELEMENT);
    EXPECT_EQ(inst, base);
    EXPECT_EQ(positions[0].u, 0.25);

    gt::setInstanceExists(base, false);
    EXPECT_EQ(gridform_updatePos(&pos, &inst, &recs), GRIDFORM_ERR_MISSING_INSTANCE);
    EXPECT_EQ(gridform_updateSurface(&inst, &recs), GRIDFORM_ERR_MISSING_INSTANCE);
    gt::setInstanceExists(base, true);
    std::vector<uint32_t> tooFew{0};
    const gridform_Container sp = unsigneds_.pair(tooFew);
    // One spoke for two positions is rejected. Face 7 is still in the list, so the size mismatch
    // is reported ahead of the missing element.
    EXPECT_EQ(gridform_updateOrients(&pos, &sp, &inst, &recs), GRIDFORM_ERR_BAD_CONTAINER);
    EXPECT_EQ(gridform_updatePos(&pos, nullptr, &recs), GRIDFORM_ERR_BAD_HANDLE);

    // Without the position on face 7 the update can go through. `pos` sees the shorter list
    // because it refers to the vector.
    positions.pop_back();
    gt::scriptUpdateCode(74);
    // This call does replace the instance and releases the old one, so `inst` must now own a
    // reference.
    gridform_ChainGroup_incRefCount(inst);
    EXPECT_EQ(gridform_updatePos(&pos, &inst, &recs), 74);  // scripted, after doing the work
    EXPECT_EQ(inst, fixed);
    for (gridform_SurfInst h : {base, fixed, inst}) gridform_ChainGroup_decRefCount(h);
}

TEST_F(Refs, PositionReferencesMoveOnlyElementsOfUpdatedInstances) {
    const gridform_SurfInst base = makeChain(flippedPair());
    // The same mesh as `base`, and the same position below, so the instance alone decides which
    // element moves.
    const gridform_SurfInst other = makeChain(flippedPair());
    const gridform_SurfRef ref =
        gt::createPositionRef({{{0.25, 0.5, 1, 1}, base}, {{0.25, 0.5, 1, 1}, other}}, /*orientations=*/true);
    EXPECT_EQ(gridform_SurfRef_type(ref), GRIDFORM_REF_ORIENTATIONS);
    EXPECT_TRUE(gridform_SurfRef_hasSurface(ref, &other));
    const gridform_SurfInst fixed = repaired(base);
    records = {{base, fixed, -1}};
    const gridform_Container recs = recordsPair();
    EXPECT_EQ(gridform_SurfRef_runUpdates(ref, &recs), GRIDFORM_OK);
    const gridform_Container c = gridform_SurfRef_opaqueContainer(ref);
    ASSERT_EQ(gridform_Container_size(c.table, c.container), 2u);
    const auto* e = static_cast<const gridform_SurfPosElement*>(gridform_SurfRef_data(ref));
    EXPECT_EQ(e[0].instance, fixed);
    EXPECT_EQ(e[0].pos.u, 0.5);
    // An orientation reference adapts the spoke too: corner 1 of the reversed triangle is corner
    // 2. `other` has no record, so its element keeps both handle and parameters.
    EXPECT_EQ(e[0].pos.spoke, 2u);
    EXPECT_EQ(e[1].instance, other);
    EXPECT_EQ(e[1].pos.u, 0.25);
    gridform_destroySurfRef(ref);
    for (gridform_SurfInst h : {base, other, fixed}) gridform_ChainGroup_decRefCount(h);
}

TEST_F(Refs, ReaderReferenceEndsItsReadAccess) {
    const gridform_SurfInst inst = makeChain(gridMesh(1));
    const gridform_SurfRef reader = gt::createReaderRef(inst);
    EXPECT_EQ(gridform_SurfRef_type(reader), GRIDFORM_REF_READER);
    EXPECT_TRUE(gt::readerActive(reader));
    // The copy gets a read access of its own, which stays active when the original's is ended.
    const gridform_SurfRef copy = gridform_copySurfRef(reader);
    EXPECT_TRUE(gridform_SurfRef_hasSurface(copy, &inst));
    gridform_SurfRef_releaseReader(reader);
    EXPECT_FALSE(gt::readerActive(reader));
    EXPECT_TRUE(gt::readerActive(copy));
    gridform_SurfRef_releaseReader(reader);  // again: nothing to end
    gridform_destroySurfRef(reader);
    // The copy was never released explicitly. The count of 1 below shows that destroying it gives
    // up its reference as well.
    gridform_destroySurfRef(copy);
    EXPECT_EQ(gt::refCount(inst), 1);
    gridform_ChainGroup_decRefCount(inst);
    // Null input yields the null handle, so there is nothing to destroy.
    EXPECT_EQ(gridform_createSurfRef_Surface(nullptr), 0u);
    EXPECT_EQ(gridform_createSurfRef_Topo(nullptr), 0u);
}

}  // namespace
