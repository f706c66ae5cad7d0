/*
 * Drives mesh construction through the C interface and compares the resulting faces, edges and
 * vertices, or the answered code, with meshes small enough to work out by hand. Most tests go
 * through the fixture's construct, which makes a raw surface and fills it from three containers;
 * inspectSurface then reads the outcome back. Tests that need a particular version tag or callback
 * table create the surface themselves. Surfaces are destroyed before a test ends, because the
 * fixture expects a balanced ledger at teardown. The rejection test takes its cases from badInputs
 * and collects diagnostics in the file-wide list logged.
 */
#include "GridformFixture.h"

#include <cmath>
#include <limits>
#include <string>

using namespace gftest;
namespace gt = gridform_testing;

namespace {

class Construction : public GridformTest {};

// Lives for the whole run of the program, so a test that counts entries has to clear it first.
std::vector<std::string> logged;
// Copies the text into a string, so an entry does not depend on the pointer staying valid after
// the callback returns.
int captureLog(const char* text) {
    logged.emplace_back(text);
    return 0;
}

TEST_F(Construction, GridOfQuadsGivesFacesEdgesAndVerticesInInputOrder) {
    const SimpleMesh mesh = gridMesh(3);
    gridform_RIvidavSurface raw = 0;
    ASSERT_EQ(construct(mesh, raw), GRIDFORM_OK);
    const gt::SurfaceInfo info = gt::inspectSurface(raw);
    ASSERT_EQ(info.vertices.size(), 16u);
    ASSERT_EQ(info.faces.size(), 9u);
    EXPECT_EQ(info.edges.size(), 24u);  // 3 * 4 horizontal + 4 * 3 vertical, shared edges once
    EXPECT_EQ(info.versionTag, GRIDFORM_BEHAVIOR_VERSION);
    // The comparison is exact: coordinates must come through construction unchanged, and vertex i
    // must be input point i.
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(info.vertices[i].x, mesh.points[i].x);
        EXPECT_EQ(info.vertices[i].y, mesh.points[i].y);
        EXPECT_EQ(info.vertices[i].w, 1.0);
    }
    std::size_t offset = 0;
    // Each face of the grid has four corners, so face k starts at index 4k. Face 1, for example,
    // reads indices 4 to 7, which hold 1, 2, 6, 5.
    for (std::size_t k = 0; k < 9; ++k) {
        const std::vector<int32_t> corners(mesh.indices.begin() + offset, mesh.indices.begin() + offset + 4);
        offset += 4;
        EXPECT_EQ(info.faces[k].corners, corners) << "face " << k;
        int32_t edges[4];
        uint64_t count = 0;
        ASSERT_TRUE(gridform_getFaceEdges(raw, int32_t(k), edges, 4, &count));
        ASSERT_EQ(count, 4u);
        for (int j = 0; j < 4; ++j) {
            const gt::EdgeInfo& e = info.edges[edges[j]];
            // Edge j runs from corner j to the next one, and the modulo closes the ring: edge 3 of
            // face 0 joins corner 3 (vertex 4) back to corner 0 (vertex 0).
            const int32_t a = corners[j], b = corners[(j + 1) % 4];
            // Either direction is accepted because neighbours walk their shared edge in opposite
            // senses: face 0 goes from 1 to 5, face 1 from 5 to 1.
            EXPECT_TRUE((e.v0 == a && e.v1 == b) || (e.v0 == b && e.v1 == a)) << "face " << k << " edge " << j;
        }
    }
    // The edge between faces 0 and 1 is one edge, used by both.
    const int32_t shared = info.edgeBetween(1, 5);
    ASSERT_GE(shared, 0);
    // Face 0 is 0, 1, 5, 4, so its edge 1 joins 1 and 5. Face 1 is 1, 2, 6, 5, so the same pair
    // closes its ring as edge 3.
    EXPECT_EQ(info.faces[0].edges[1], shared);
    EXPECT_EQ(info.faces[1].edges[3], shared);
    gridform_destroyRIvidavSurface(raw);
}

TEST_F(Construction, FaceEdgesAskForMoreRoomAndElementQueriesKnowTheirKinds) {
    SimpleMesh mesh;
    // Seventeen corners are one more than the buffer of 16 used below. The last angle is 16 * 0.37
    // = 5.92, less than a full turn, so no two points coincide.
    for (int i = 0; i < 17; ++i)
        mesh.points.push_back({std::cos(i * 0.37), std::sin(i * 0.37), 0.0, 1.0});
    std::vector<int32_t> ring;
    for (int i = 0; i < 17; ++i) ring.push_back(i);
    mesh.addFace(ring);
    gridform_RIvidavSurface raw = 0;
    ASSERT_EQ(construct(mesh, raw), GRIDFORM_OK);

    int32_t small[16];
    uint64_t count = 0;
    // With a buffer one slot short the call answers false but still reports the 17 it needs, so a
    // caller can size a second buffer from the count.
    EXPECT_FALSE(gridform_getFaceEdges(raw, 0, small, 16, &count));
    EXPECT_EQ(count, 17u);
    // Filled with -1, which is no expected edge number, so a slot left unwritten fails the
    // comparison below.
    std::vector<int32_t> big(17, -1);
    ASSERT_TRUE(gridform_getFaceEdges(raw, 0, big.data(), big.size(), &count));
    for (int32_t j = 0; j < 17; ++j) EXPECT_EQ(big[j], j);  // edges numbered in order of first use

    EXPECT_TRUE(gridform_getFaceEdges(raw, 1, small, 16, &count));  // a missing face has no edges
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(gridform_Face_exists(raw, 0));
    EXPECT_FALSE(gridform_Face_exists(raw, 1));
    EXPECT_FALSE(gridform_Face_exists(raw, -1));
    // A closed ring of 17 corners has 17 vertices and 17 edges, numbered 0 to 16. So 16 is the
    // last that exists and 17 the first that does not, for both kinds.
    EXPECT_TRUE(gridform_RIvidavSurface_exists(raw, 16, GRIDFORM_KIND_VERTEX));
    EXPECT_FALSE(gridform_RIvidavSurface_exists(raw, 17, GRIDFORM_KIND_VERTEX));
    EXPECT_TRUE(gridform_RIvidavSurface_exists(raw, 16, GRIDFORM_KIND_EDGE));
    EXPECT_FALSE(gridform_RIvidavSurface_exists(raw, 17, GRIDFORM_KIND_EDGE));
    // Vertex 0 and edge 0 both exist, so the false answer here must come from the kind and not
    // from the number.
    EXPECT_FALSE(gridform_RIvidavSurface_exists(raw, 0, 1));
    EXPECT_FALSE(gridform_Face_exists(0, 0));
    gridform_destroyRIvidavSurface(raw);
}

// One rejected mesh with the code it must produce; the name is printed when an expectation on that
// row fails.
struct BadInput {
    const char* name;
    SimpleMesh mesh;
    uint8_t code;
};

// Gives four points and no face, so the valid corner indices are 0 to 3 and each caller adds the
// faces it needs.
SimpleMesh square() {
    SimpleMesh m;
    m.points = {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}};
    return m;
}

std::vector<BadInput> badInputs() {
    std::vector<BadInput> cases;
    // Starts each row from a fresh square, so a row carries its own faces and nothing from the
    // rows before it.
    auto add = [&](const char* name, std::vector<std::vector<int32_t>> faces, uint8_t code) {
        SimpleMesh m = square();
        for (auto& f : faces) m.addFace(f);
        cases.push_back({name, m, code});
    };
    add("index past the points", {{0, 1, 2, 4}}, GRIDFORM_ERR_BAD_INDEX);
    add("negative index", {{0, 1, -1}}, GRIDFORM_ERR_BAD_INDEX);
    // The first face is sound, so this row also shows that a fault found later leaves no earlier
    // face behind.
    add("bad index in a later face", {{0, 1, 2}, {0, 2, 1000}}, GRIDFORM_ERR_BAD_INDEX);
    add("two corners", {{0, 1}}, GRIDFORM_ERR_SHORT_FACE);
    add("repeated corner", {{0, 1, 2, 1}}, GRIDFORM_ERR_REPEATED_CORNER);
    // The three faces use edge 0-1 as 0 to 1, 1 to 0 and 0 to 1 again. Two faces may share an
    // edge; the third use is what gets refused.
    add("edge on three faces", {{0, 1, 2}, {1, 0, 3}, {0, 1, 3}}, GRIDFORM_ERR_NON_MANIFOLD);
    {
        SimpleMesh m = square();
        m.addFace({0, 1, 2, 3});
        m.sizes[0] = 5;  // claims a corner the index list does not hold
        cases.push_back({"sizes past the indices", m, GRIDFORM_ERR_FACE_SIZES});
    }
    {
        SimpleMesh m = square();
        m.addFace({0, 1, 2, 3});
        m.points[2].z = std::numeric_limits<double>::quiet_NaN();
        cases.push_back({"NaN point", m, GRIDFORM_ERR_BAD_POINT});
        // The row above holds its own copy of the mesh, so it keeps the NaN. Restoring z here
        // leaves the zero weight as the sole fault of the next row.
        m.points[2].z = 0;
        m.points[1].w = 0.0;
        cases.push_back({"zero weight", m, GRIDFORM_ERR_BAD_POINT});
    }
    return cases;
}

TEST_F(Construction, BadInputFailsWithItsCodeAndLeavesTheSurfaceEmpty) {
    logged.clear();
    gt::setLogCallback(&captureLog);
    for (const BadInput& c : badInputs()) {
        // Each case gets its own surface from construct, so a rejection cannot carry over into the
        // next one.
        gridform_RIvidavSurface raw = 0;
        EXPECT_EQ(construct(c.mesh, raw), c.code) << c.name;
        EXPECT_FALSE(gridform_Outcome_isSuccess(c.code)) << c.name;
        const gt::SurfaceInfo info = gt::inspectSurface(raw);
        EXPECT_TRUE(info.faces.empty() && info.vertices.empty() && info.edges.empty()) << c.name;
        // The surface is still raw: a good mesh can be built into it afterwards.
        SimpleMesh good = square();
        good.addFace({0, 1, 2, 3});
        auto points = good.points;
        auto indices = good.indices;
        auto sizes = good.sizes;
        const gridform_Container p = points_.pair(points), i = ints_.pair(indices), s = unsigneds_.pair(sizes);
        // Builds into the very handle that was just refused, without creating a new one; this
        // would fail if the rejection had left it partly built.
        EXPECT_EQ(gridform_SimpleMesh_constructRIvidav_faces(raw, &p, &i, &s), GRIDFORM_OK) << c.name;
        gridform_destroyRIvidavSurface(raw);
    }
    // The list is rebuilt just for its length, nine rows. Equality also means that the good builds
    // in the loop logged nothing.
    EXPECT_EQ(logged.size(), badInputs().size());  // one diagnostic per rejection
    // Stops the test before logged[0] is read from an empty list.
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged[0].find("corner index 4 outside 4 control points"), std::string::npos) << logged[0];
}

TEST_F(Construction, EmptyInputIsNothingToDoAndUnreadableContainersAreRejected) {
    gridform_RIvidavSurface raw = 0;
    SimpleMesh noFaces = square();
    EXPECT_EQ(construct(noFaces, raw), GRIDFORM_NOTHING_TO_DO);
    // The next construct overwrites raw with a new handle, so this surface has to be released
    // first.
    gridform_destroyRIvidavSurface(raw);
    SimpleMesh noPoints;
    noPoints.addFace({0, 1, 2});
    // This surface is kept for the calls below. Having nothing to do leaves it raw, and so do the
    // rejected containers, as the successful build further down shows.
    EXPECT_EQ(construct(noPoints, raw), GRIDFORM_NOTHING_TO_DO);

    std::vector<gridform_ControlPoint> points = square().points;
    std::vector<int32_t> indices{0, 1, 2};
    std::vector<uint32_t> sizes{3};
    const gridform_Container p = points_.pair(points), i = ints_.pair(indices), s = unsigneds_.pair(sizes);
    // Two separate faults: here the table is good and the vector address is null, while the next
    // pair has a good address and a table handle that was not created here.
    const gridform_Container nullContainer{points_.handle(), nullptr};
    const gridform_Container unknownTable{0x7fffffff, &points};
    EXPECT_EQ(gridform_SimpleMesh_constructRIvidav_faces(raw, nullptr, &i, &s), GRIDFORM_ERR_BAD_CONTAINER);
    EXPECT_EQ(gridform_SimpleMesh_constructRIvidav_faces(raw, &nullContainer, &i, &s), GRIDFORM_ERR_BAD_CONTAINER);
    EXPECT_EQ(gridform_SimpleMesh_constructRIvidav_faces(raw, &unknownTable, &i, &s), GRIDFORM_ERR_BAD_CONTAINER);
    EXPECT_EQ(gridform_SimpleMesh_constructRIvidav_faces(0, &p, &i, &s), GRIDFORM_ERR_BAD_HANDLE);

    ASSERT_EQ(gridform_SimpleMesh_constructRIvidav_faces(raw, &p, &i, &s), GRIDFORM_OK);
    // The first build used up the raw state, so the same valid input is now refused because of the
    // surface, not the containers.
    EXPECT_EQ(gridform_SimpleMesh_constructRIvidav_faces(raw, &p, &i, &s), GRIDFORM_ERR_NOT_RAW);
    gridform_destroyRIvidavSurface(raw);
}

TEST_F(Construction, IteratorsAloneAreEnoughAndNeverReadPastTheSize) {
    // Without data callbacks the elements can be reached just through the iterator callbacks,
    // which is the path this test is meant to cover.
    VectorTable<gridform_ControlPoint> iterPoints({.data = false});
    VectorTable<int32_t> iterInts({.data = false});
    VectorTable<uint32_t> iterSizes({.data = false});
    const SimpleMesh mesh = gridMesh(2);
    // The mesh is const and pair takes a mutable vector, so the test works on copies.
    auto points = mesh.points;
    auto indices = mesh.indices;
    auto sizes = mesh.sizes;
    // Spare capacity behind the elements must stay unread (the sanitizers
    // watch the heap; a read of the extra slots would be a fault).
    indices.shrink_to_fit();
    uint32_t tag = 1;
    // Created directly because construct would use the current version; the surface must keep the
    // tag it was given, which is checked below.
    const gridform_RIvidavSurface raw = gridform_createRIvidavSurface_VersionTag(&tag);
    const gridform_Container p = iterPoints.pair(points), i = iterInts.pair(indices), s = iterSizes.pair(sizes);
    ASSERT_EQ(gridform_SimpleMesh_constructRIvidav_faces(raw, &p, &i, &s), GRIDFORM_OK);
    const gt::SurfaceInfo info = gt::inspectSurface(raw);
    EXPECT_EQ(info.faces.size(), 4u);
    // A 2 x 2 grid has 2 * 3 horizontal and 3 * 2 vertical edges, each counted once.
    EXPECT_EQ(info.edges.size(), 12u);
    EXPECT_EQ(info.versionTag, 1u);
    gridform_destroyRIvidavSurface(raw);
}

// Control points whose iteration runs one element past what the size says.
struct ShortPoints {
    // Five stored points are answered as four. The vector must not be empty, or the unsigned
    // subtraction would wrap to a huge size.
    static uint64_t size(const void* c) { return static_cast<const std::vector<gridform_ControlPoint>*>(c)->size() - 1; }
    static void begin(const void* c, void** slot) {
        *slot = const_cast<gridform_ControlPoint*>(static_cast<const std::vector<gridform_ControlPoint>*>(c)->data());
    }
    // Points behind the last stored element, not behind the answered size, so a loop that trusted
    // the end iterator alone would visit one point too many.
    static void end(const void* c, void** slot) {
        const auto* v = static_cast<const std::vector<gridform_ControlPoint>*>(c);
        *slot = const_cast<gridform_ControlPoint*>(v->data() + v->size());
    }
    // An iterator is simply the element's address, held in the caller's slot, so dereferencing
    // returns it unchanged.
    static void* deref(void* it) { return it; }
    static void inc(void** slot) { *slot = static_cast<gridform_ControlPoint*>(*slot) + 1; }
    static bool notEqual(const void* a, const void* b) { return a != b; }
};

TEST_F(Construction, IterationStopsAtTheSizeTheContainerAnswers) {
    // This table has no VectorTable to own it, so the test destroys it by hand once the surface is
    // gone.
    const gridform_ContCallbacks table = gridform_createContCallbacks();
    gridform_setContCallbacks_size(table, &ShortPoints::size);
    gridform_setContCallbacks_iteratorBegin(table, &ShortPoints::begin);
    gridform_setContCallbacks_iteratorEnd(table, &ShortPoints::end);
    gridform_setContCallbacks_iteratorDeref(table, &ShortPoints::deref);
    gridform_setContCallbacks_iteratorInc(table, &ShortPoints::inc);
    gridform_setContCallbacks_iteratorNotEqual(table, &ShortPoints::notEqual);
    SimpleMesh mesh = gridMesh(1);
    mesh.points.push_back({9, 9, 9, 1});  // beyond the answered size
    uint32_t tag = 0;
    const gridform_RIvidavSurface raw = gridform_createRIvidavSurface_VersionTag(&tag);
    const gridform_Container p{table, &mesh.points}, i = ints_.pair(mesh.indices), s = unsigneds_.pair(mesh.sizes);
    ASSERT_EQ(gridform_SimpleMesh_constructRIvidav_faces(raw, &p, &i, &s), GRIDFORM_OK);
    // The grid of one quad supplies four points; the fifth, at 9, 9, 9, must not turn up as a
    // vertex.
    EXPECT_EQ(gt::inspectSurface(raw).vertices.size(), 4u);
    gridform_destroyRIvidavSurface(raw);
    gridform_destroyContCallbacks(table);
}

TEST_F(Construction, VersionTagsAndScriptedAnswers) {
    // One version past the newest known is refused with handle 0, and so is a null tag.
    uint32_t future = GRIDFORM_BEHAVIOR_VERSION + 1;
    EXPECT_EQ(gridform_createRIvidavSurface_VersionTag(&future), 0u);
    EXPECT_EQ(gridform_createRIvidavSurface_VersionTag(nullptr), 0u);
    uint32_t tag = 0;
    gridform_currentBehaviorVersion(&tag);
    EXPECT_EQ(tag, GRIDFORM_BEHAVIOR_VERSION);
    gt::failNextSurfaceCreation();
    EXPECT_EQ(gridform_createRIvidavSurface_VersionTag(&tag), 0u);
    // The forced failure applies to a single creation, so the same call with the same tag now
    // succeeds.
    const gridform_RIvidavSurface again = gridform_createRIvidavSurface_VersionTag(&tag);
    EXPECT_NE(again, 0u);
    gridform_destroyRIvidavSurface(again);

    gridform_RIvidavSurface raw = 0;
    gt::scriptConstructionCode(42);  // a failure: nothing is read or built
    // Cleared right before the call under test, so the zero count below speaks for this
    // construction alone.
    gt::clearCallLog();
    EXPECT_EQ(construct(gridMesh(1), raw), 42);
    EXPECT_EQ(gt::callCount("gridform_Container_size"), 0u);
    EXPECT_TRUE(gt::inspectSurface(raw).faces.empty());
    gridform_destroyRIvidavSurface(raw);

    gt::scriptConstructionCode(GRIDFORM_OK_UNCHANGED);  // a success: built, answered as scripted
    EXPECT_EQ(construct(gridMesh(1), raw), GRIDFORM_OK_UNCHANGED);
    EXPECT_EQ(gt::inspectSurface(raw).faces.size(), 1u);
    gridform_destroyRIvidavSurface(raw);
    EXPECT_EQ(construct(gridMesh(1), raw), GRIDFORM_OK);  // the script is used up
    gridform_destroyRIvidavSurface(raw);
}

}  // namespace
