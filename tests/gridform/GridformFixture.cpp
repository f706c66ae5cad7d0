/*
 * Builds the small meshes the tests share and carries them through the C interface. The mesh
 * builders return plain point, index and size lists; construct turns such a mesh into a surface,
 * makeChain puts that surface into a chain, and creaseEdit derives a creased instance from one.
 */
#include "GridformFixture.h"

namespace gftest {

SimpleMesh gridMesh(int n) {
    SimpleMesh m;
    // The inclusive limits give n + 1 points per side, so gridMesh(3) has 16 points and 9 faces.
    for (int row = 0; row <= n; ++row)
        for (int col = 0; col <= n; ++col) m.points.push_back({double(col), double(row), 0.0, 1.0});
    const int stride = n + 1;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            // The lowest-numbered corner of the quad. With n = 3, row 1 and column 2 give a = 6
            // and the face 6, 7, 11, 10.
            const int a = row * stride + col;
            m.addFace({a, a + 1, a + 1 + stride, a + stride});
        }
    return m;
}

SimpleMesh splitSeam() {
    SimpleMesh m;
    m.points = {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1},
                {1, 0, 0, 1}, {2, 0, 0, 1}, {2, 1, 0, 1}, {1, 1, 0, 1}};
    m.addFace({0, 1, 2, 3});
    m.addFace({4, 5, 6, 7});
    return m;
}

SimpleMesh flippedPair() {
    SimpleMesh m;
    m.points = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}};
    m.addFace({0, 1, 2});
    m.addFace({1, 2, 3});
    return m;
}

uint8_t GridformTest::construct(const SimpleMesh& mesh, gridform_RIvidavSurface& raw) {
    uint32_t tag = 0;
    gridform_currentBehaviorVersion(&tag);
    // Overwrites the handle without releasing the old one, so a caller that reuses raw must
    // destroy its surface first. The new surface is handed over even when construction fails.
    raw = gridform_createRIvidavSurface_VersionTag(&tag);
    auto points = mesh.points;
    auto indices = mesh.indices;
    auto sizes = mesh.sizes;
    const gridform_Container p = points_.pair(points), i = ints_.pair(indices), s = unsigneds_.pair(sizes);
    return gridform_SimpleMesh_constructRIvidav_faces(raw, &p, &i, &s);
}

gridform_SurfInst GridformTest::makeChain(const SimpleMesh& mesh) {
    gridform_RIvidavSurface raw = 0;
    EXPECT_EQ(construct(mesh, raw), GRIDFORM_OK);
    return gridform_ChainGroup_createChain(gridform_getDefaultChainGroup(), raw);
}

gridform_SurfInst GridformTest::creaseEdit(gridform_SurfInst instance, int32_t kind, std::vector<int32_t> indices,
                                           uint8_t* code) {
    const gridform_ChainLock lock = gridform_acquireChainLock(instance, 1);
    const gridform_SurfManip op = gridform_ChainLock_getOp(lock, 0);
    const gridform_Container list = ints_.pair(indices);
    const uint8_t c = kind == GRIDFORM_KIND_EDGE ? gridform_FnCrease_creaseSym_EdgeSet(op, &list, true)
                                                 : gridform_FnCrease_creaseSym_VertSet(op, &list, true);
    if (code) *code = c;
    gridform_SurfManip_finalize(op);
    const gridform_SurfInst result = gridform_ChainLock_surfInst(lock);
    // Counted before the lock goes, so the result outlives it and the caller owes one release.
    gridform_ChainGroup_incRefCount(result);
    gridform_destroyChainLock(lock);
    return result;
}

}  // namespace gftest
