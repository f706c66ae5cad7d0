/*
 * Runs edits on chained surfaces under a write lock and checks the new instance each one yields.
 * The edit helper takes the lock, passes its operation to a callback, reads the change count,
 * finalizes and returns the resulting instance with a reference for the caller. The tests crease
 * edges and vertices or run the repair inside that callback, then compare the result with the
 * instance they started from. Instances returned by makeChain and edit are released at the end of
 * each test, since the fixture checks the ledger.
 */
#include "GridformFixture.h"

using namespace gftest;
namespace gt = gridform_testing;

namespace {

class Edits : public GridformTest {
protected:
    // One edit: the callback changes the surface through the operation; answers
    // the new instance (counted) and the edit's change count.
    template <class F>
    gridform_SurfInst edit(gridform_SurfInst inst, F&& change, uint32_t& changes) {
        // The 1 asks for write access; the read further down in this file passes 0.
        const gridform_ChainLock lock = gridform_acquireChainLock(inst, 1);
        const gridform_SurfManip op = gridform_ChainLock_getOp(lock, 0);
        change(op);
        // Read before finalize, while the operation is still open.
        changes = gridform_SurfManip_getManipCount(op);
        gridform_SurfManip_finalize(op);
        const gridform_SurfInst out = gridform_ChainLock_surfInst(lock);
        // Takes the caller's reference while the lock is still held, so the instance stays valid
        // after the lock is destroyed. The caller must release it once.
        gridform_ChainGroup_incRefCount(out);
        gridform_destroyChainLock(lock);
        return out;
    }
    // The list is taken by value because the container pair points at it and needs a mutable
    // vector that outlives the call. Passing false for full removes creases instead of adding
    // them.
    uint8_t creaseWith(gridform_SurfManip op, int32_t kind, std::vector<int32_t> list, bool full = true) {
        const gridform_Container pair = ints_.pair(list);
        return kind == GRIDFORM_KIND_EDGE ? gridform_FnCrease_creaseSym_EdgeSet(op, &pair, full)
                                          : gridform_FnCrease_creaseSym_VertSet(op, &pair, full);
    }
};

TEST_F(Edits, CreasesAreRecordedPerElementAndBadListsChangeNothing) {
    const gridform_SurfInst base = makeChain(gridMesh(3));
    uint32_t changes = 0;
    uint8_t edgeCode = 0, vertexCode = 0, badCode = 0, emptyCode = 0;
    const gridform_SurfInst creased = edit(base, [&](gridform_SurfManip op) {
        edgeCode = creaseWith(op, GRIDFORM_KIND_EDGE, {2, 7});
        vertexCode = creaseWith(op, GRIDFORM_KIND_VERTEX, {5});
        // The 4 x 4 points are numbered 0 to 15. Vertex 6 is valid and comes first, so the test
        // shows that the list is checked as a whole before anything is creased.
        badCode = creaseWith(op, GRIDFORM_KIND_VERTEX, {6, 16});  // 16 is not a vertex
        emptyCode = creaseWith(op, GRIDFORM_KIND_EDGE, {});
    }, changes);
    EXPECT_EQ(edgeCode, GRIDFORM_OK);
    EXPECT_EQ(vertexCode, GRIDFORM_OK);
    EXPECT_EQ(badCode, GRIDFORM_ERR_NO_ELEMENT);
    EXPECT_EQ(emptyCode, GRIDFORM_NOTHING_TO_DO);
    // Two edges and one vertex were creased; the refused list and the empty one add nothing to the
    // count.
    EXPECT_EQ(changes, 3u);
    const gt::SurfaceInfo info = gt::inspectInstance(creased);
    EXPECT_EQ(info.creasedEdges(), (std::vector<int32_t>{2, 7}));
    EXPECT_EQ(info.creasedVertices(), (std::vector<int32_t>{5}));  // vertex 6 untouched

    uint8_t uncreaseCode = 0;
    const gridform_SurfInst smooth = edit(creased, [&](gridform_SurfManip op) {
        uncreaseCode = creaseWith(op, GRIDFORM_KIND_EDGE, {7, 8}, false);  // 8 was not creased
    }, changes);
    EXPECT_EQ(uncreaseCode, GRIDFORM_OK);
    // Edge 7 loses its crease and counts once, while edge 8 had none to lose, so a list of two
    // gives one change.
    EXPECT_EQ(changes, 1u);
    EXPECT_EQ(gt::inspectInstance(smooth).creasedEdges(), (std::vector<int32_t>{2}));
    EXPECT_EQ(creaseWith(0, GRIDFORM_KIND_EDGE, {1}), GRIDFORM_ERR_BAD_HANDLE);
    for (gridform_SurfInst h : {base, creased, smooth}) gridform_ChainGroup_decRefCount(h);
}

TEST_F(Edits, ScriptedCreaseCodesAndAnswers) {
    const gridform_SurfInst base = makeChain(gridMesh(1));
    // Both codes are scripted before the edit, and each applies to its own kind of element.
    gt::scriptCreaseCode(GRIDFORM_KIND_EDGE, 40);                     // a failure: nothing creased
    gt::scriptCreaseCode(GRIDFORM_KIND_VERTEX, GRIDFORM_OK_UNCHANGED);  // a success: creased, answered 3
    uint32_t changes = 0;
    uint8_t e = 0, v = 0;
    const gridform_SurfInst out = edit(base, [&](gridform_SurfManip op) {
        e = creaseWith(op, GRIDFORM_KIND_EDGE, {0});
        v = creaseWith(op, GRIDFORM_KIND_VERTEX, {0});
    }, changes);
    EXPECT_EQ(e, 40);
    EXPECT_EQ(v, GRIDFORM_OK_UNCHANGED);
    EXPECT_TRUE(gt::inspectInstance(out).creasedEdges().empty());
    EXPECT_EQ(gt::inspectInstance(out).creasedVertices(), (std::vector<int32_t>{0}));

    gt::scriptManipCount(0);
    gt::scriptIsSameSurface(true);
    const gridform_ChainLock lock = gridform_acquireChainLock(out, 1);
    const gridform_SurfManip op = gridform_ChainLock_getOp(lock, 0);
    // One real change, so the true answers below differ from the scripted ones: a count of 1 and a
    // different surface.
    creaseWith(op, GRIDFORM_KIND_EDGE, {1});
    // A script answers one call and is then used up, so asking the same question twice shows first
    // the scripted and then the real answer.
    EXPECT_EQ(gridform_SurfManip_getManipCount(op), 0u);  // scripted
    EXPECT_EQ(gridform_SurfManip_getManipCount(op), 1u);  // real
    EXPECT_TRUE(gridform_ChainGroup_isSameSurface(out, gridform_ChainLock_surfInst(lock)));   // scripted
    EXPECT_FALSE(gridform_ChainGroup_isSameSurface(out, gridform_ChainLock_surfInst(lock)));  // real
    // The instance inside this lock was never counted for the test, so destroying the lock is
    // enough to let it go.
    gridform_destroyChainLock(lock);
    gridform_ChainGroup_decRefCount(base);
    gridform_ChainGroup_decRefCount(out);
}

TEST_F(Edits, RepairOfACleanSurfaceChangesNothing) {
    const gridform_SurfInst base = makeChain(gridMesh(3));
    // Starts at 7 so that the 0 expected below can only have been written by the edit.
    uint32_t changes = 7;
    const gridform_SurfInst out =
        edit(base, [&](gridform_SurfManip op) { EXPECT_EQ(gridform_FnRepair_prepareForDocument(op), GRIDFORM_OK); },
             changes);
    EXPECT_EQ(changes, 0u);
    EXPECT_TRUE(gridform_ChainGroup_isSameSurface(base, out));
    gridform_ChainGroup_decRefCount(base);
    gridform_ChainGroup_decRefCount(out);
}

TEST_F(Edits, RepairMergesCoincidentPointsKeepingNumbersAndCreases) {
    const gridform_SurfInst base = makeChain(splitSeam());
    // Two squares with four edges each. The seam is given by different point numbers, so it is not
    // shared yet; shared, there would be seven edges.
    ASSERT_EQ(gt::inspectInstance(base).edges.size(), 8u);
    uint32_t changes = 0;
    const gridform_SurfInst creased = edit(base, [&](gridform_SurfManip op) {
        // Vertex 7 lies on vertex 2. Edges are numbered by first use, so the second square owns
        // edges 4 to 7, and edge 7 joins vertices 7 and 4, on top of edge 1 from 1 to 2.
        creaseWith(op, GRIDFORM_KIND_VERTEX, {7});
        creaseWith(op, GRIDFORM_KIND_EDGE, {7});  // the seam edge of the second square
    }, changes);
    const gridform_SurfInst repaired =
        edit(creased, [&](gridform_SurfManip op) { gridform_FnRepair_prepareForDocument(op); }, changes);
    EXPECT_EQ(changes, 2u);  // two points merged

    const gt::SurfaceInfo info = gt::inspectInstance(repaired);
    EXPECT_EQ(info.vertices.size(), 8u);  // numbering kept
    EXPECT_FALSE(info.vertices[4].exists);
    EXPECT_FALSE(info.vertices[7].exists);
    // The second square was 4, 5, 6, 7. Corner 4 becomes 1 and corner 7 becomes 2, each in its old
    // position.
    EXPECT_EQ(info.faces[1].corners, (std::vector<int32_t>{1, 5, 6, 2}));
    EXPECT_EQ(info.faces[1].edges[3], 1);  // the seam is the first square's edge 1-2
    EXPECT_FALSE(info.edges[7].exists);
    // Creases follow the merge: the one on vertex 7 moves to vertex 2, and the one on edge 7 to
    // edge 1.
    EXPECT_EQ(info.creasedVertices(), (std::vector<int32_t>{2}));
    EXPECT_EQ(info.creasedEdges(), (std::vector<int32_t>{1}));

    const gridform_ChainLock read = gridform_acquireChainLock(repaired, 0);
    const gridform_RIvidavSurface s = gridform_ChainLock_surface(read);
    // Numbers are kept after a merge, so existence cannot be judged by a plain limit: 4 is gone
    // while the higher 5 is still there.
    EXPECT_FALSE(gridform_RIvidavSurface_exists(s, 4, GRIDFORM_KIND_VERTEX));
    EXPECT_TRUE(gridform_RIvidavSurface_exists(s, 5, GRIDFORM_KIND_VERTEX));
    EXPECT_FALSE(gridform_RIvidavSurface_exists(s, 7, GRIDFORM_KIND_EDGE));
    gridform_destroyChainLock(read);
    for (gridform_SurfInst h : {base, creased, repaired}) gridform_ChainGroup_decRefCount(h);
}

TEST_F(Edits, RepairOrientsFacesKeepingCornerZero) {
    // The faces are 0, 1, 2 and 1, 2, 3, and both run from 1 to 2. Neighbours that agree would
    // cross their shared edge in opposite directions.
    const gridform_SurfInst base = makeChain(flippedPair());
    uint32_t changes = 0;
    const gridform_SurfInst out =
        edit(base, [&](gridform_SurfManip op) { gridform_FnRepair_prepareForDocument(op); }, changes);
    // Turning one face counts as one change.
    EXPECT_EQ(changes, 1u);
    const gt::SurfaceInfo before = gt::inspectInstance(base);
    const gt::SurfaceInfo after = gt::inspectInstance(out);
    EXPECT_FALSE(after.faces[0].reversed);
    EXPECT_TRUE(after.faces[1].reversed);
    // The turned face keeps its numbering: edge j still runs from corner j to
    // j+1 as constructed, which is what clients map their polygon edges by.
    EXPECT_EQ(after.faces[1].corners, before.faces[1].corners);
    EXPECT_EQ(after.faces[1].edges, before.faces[1].edges);
    for (int j = 0; j < 3; ++j) {
        // Looks the edge up by its number in the turned face and compares it with corners j and
        // j+1, wrapping from corner 2 to corner 0. The stored direction does not matter.
        const auto& e = after.edges[after.faces[1].edges[j]];
        const int32_t a = after.faces[1].corners[j], b = after.faces[1].corners[(j + 1) % 3];
        EXPECT_TRUE((e.v0 == a && e.v1 == b) || (e.v0 == b && e.v1 == a));
    }
    // A second repair finds nothing left to do.
    const gridform_SurfInst again =
        edit(out, [&](gridform_SurfManip op) { gridform_FnRepair_prepareForDocument(op); }, changes);
    // The variable still held 1 from the first repair, so 0 shows that the turned face is now
    // taken as consistent.
    EXPECT_EQ(changes, 0u);
    for (gridform_SurfInst h : {base, out, again}) gridform_ChainGroup_decRefCount(h);
}

}  // namespace
