/*
 * Builds meshes, polygons, texture sets and segments through their editing calls, then reads them
 * back and compares them with plain vectors worked out from the same formulas. Small helpers
 * flatten a polygon into vectors, so that storage details stay out of the comparisons. A created
 * mesh lives on the heap and ends through Destroy or through deletion as an IGeometry, and it
 * takes over the polygons and texture sets handed to it. The growth tests repeat the same data
 * with different reserved room, so that it is written within that room and past it. The
 * tessellation settings are checked separately, first for their defaults and then after setting
 * other values.
 */
#include <gvx/KRVTessellationSettings.h>
#include <gvx/PolygonMesh.h>
#include <gvx/PolygonMeshWithSrcBrepInfo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace GVX;

// Copies CornerCount indices from the polygon's array, so the result can still be compared after
// the polygon or its mesh is gone.
std::vector<std::uint32_t> Corners(IPolygon const& p) {
    return std::vector<std::uint32_t>(p.VertexIndices(), p.VertexIndices() + p.CornerCount());
}

// Returns a polygon that the caller owns until it is passed to AddIPolygon, which takes it over.
// The count given to SetVertexIndices has to match the length of the local array, whose values are
// copied before it goes out of scope.
EditablePolygon* Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    EditablePolygon* p = PolygonFactory::Create(4);
    std::uint32_t const idx[] = {a, b, c, d};
    p->SetVertexIndices(4, idx);
    return p;
}

// A 3 x 3 grid of quads over 4 x 4 vertices.
template <class Mesh>
void FillGrid(Mesh& mesh) {
    // Vertices go in row by row, so the one at column i and row j gets index 4 * j + i. The height
    // 0.5 * i * j gives vertex 5 the position (1, 1, 0.5) and vertex 15 the position (3, 3, 4.5).
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) mesh.AddVertex(PolygonVertex(i, j, 0.5 * i * j));
    for (std::uint32_t j = 0; j < 3; ++j)
        for (std::uint32_t i = 0; i < 3; ++i) {
            // This is the quad's corner with the lowest index: + 1 steps to the next column and +
            // 4 to the next row. For i = 1 and j = 1 it is 5, which gives the corners 5, 6, 10, 9,
            // and the quad becomes polygon 3 * 1 + 1 = 4.
            std::uint32_t const v = 4 * j + i;
            mesh.AddIPolygon(Quad(v, v + 1, v + 5, v + 4), IdSet());
        }
}

TEST(PolygonMesh, ReadsBackWhatWasBuilt) {
    PolygonMesh* mesh = PolygonMesh::Create("mesh-1", UTF16String(u"Gitter"));
    FillGrid(*mesh);
    IPolygonMesh const& read = *mesh;
    EXPECT_EQ(read.Id(), "mesh-1");
    EXPECT_EQ(read.Label(), UTF16String(u"Gitter"));
    EXPECT_EQ(read.VertexCount(), 16u);
    EXPECT_EQ(read.PolygonCount(), 9u);

    PolygonVertex v;
    ASSERT_TRUE(read.Vertex(15, v));
    EXPECT_EQ(v, PolygonVertex(3, 3, 4.5));
    Position p;
    ASSERT_TRUE(read.VertexPosition(5, p));
    EXPECT_EQ(p, Position(1, 1, 0.5));
    // With 16 vertices the last index is 15, so 16 is the first to be refused.
    EXPECT_FALSE(read.Vertex(16, v));

    IPolygon const* polygon = nullptr;
    ASSERT_TRUE(read.Polygon(4, polygon));
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(Corners(*polygon), (std::vector<std::uint32_t>{5, 6, 10, 9}));
    EXPECT_EQ(polygon->NormalIndices(), nullptr);
    EXPECT_EQ(polygon->TextureSetCount(), 0u);
    // A refused index also sets the pointer to null, so the polygon found by the earlier call
    // cannot be mistaken for the answer.
    EXPECT_FALSE(read.Polygon(9, polygon));
    EXPECT_EQ(polygon, nullptr);
    // Readers tell the two kinds of mesh apart by this cast, so a plain mesh must not answer to
    // the subdivision interface.
    EXPECT_EQ(dynamic_cast<ISubdivMesh const*>(&read), nullptr);
    mesh->Destroy();
}

TEST(PolygonMesh, AttributesDefaultsAndSetters) {
    std::unique_ptr<IGeometry> owned(PolygonMesh::Create("m", UTF16String()));
    auto& mesh = dynamic_cast<PolygonMesh&>(*owned);
    // Starts with a value other than the one set later, which shows that a getter reporting
    // kValueNotSpecified leaves its argument alone.
    UnitTypeEnum unit = kUnitInch;
    EXPECT_EQ(mesh.LengthUnit(unit), kValueNotSpecified);
    EXPECT_EQ(unit, kUnitInch);
    EXPECT_EQ(mesh.Transform(), nullptr);
    EXPECT_TRUE(mesh.IsVisible());
    EXPECT_TRUE(mesh.IsNetVisible());
    EXPECT_EQ(mesh.LinearTolerance(), MathUtil::kLINEARTOLERANCE);
    EXPECT_EQ(mesh.MeshType(), IPolygonMesh::kMeshQuadDominant);
    EXPECT_EQ(mesh.MeshOrientation(), IPolygonMesh::kOrientationCounterClockwise);
    EXPECT_FALSE(mesh.IsThreadSafe());

    mesh.SetLengthUnit(kUnitMillimetre);
    // Setting kUnitNone still counts as specifying a unit: the getter below answers
    // kValueSpecified together with kUnitNone. Whether a value was given is thus kept apart from
    // the value itself.
    mesh.SetDisplayLengthUnit(kUnitNone);
    mesh.SetVisible(false);
    mesh.SetMeshType(IPolygonMesh::kMeshTriangles);
    // The orientation is given as a plain number here and must read back as kOrientationClockwise.
    mesh.SetMeshOrientation(1);
    mesh.SetIsSingleSided(true);
    mesh.SetStyles(IdSet{"s"});
    mesh.SetMaterials(IdSet{"steel"});
    mesh.SetTransform(Matrix3d(Transf::MakeTranslation(Vector(1, 2, 3))));
    EXPECT_EQ(mesh.LengthUnit(unit), kValueSpecified);
    EXPECT_EQ(unit, kUnitMillimetre);
    EXPECT_EQ(mesh.DisplayLengthUnit(unit), kValueSpecified);
    EXPECT_EQ(unit, kUnitNone);
    // The display angle unit was not set, so giving the display length unit must not make it
    // specified.
    EXPECT_EQ(mesh.DisplayAngleUnit(unit), kValueNotSpecified);
    EXPECT_FALSE(mesh.IsVisible());
    EXPECT_EQ(mesh.MeshType(), IPolygonMesh::kMeshTriangles);
    EXPECT_EQ(mesh.MeshOrientation(), IPolygonMesh::kOrientationClockwise);
    EXPECT_TRUE(mesh.IsSingleSided());
    EXPECT_EQ(mesh.Materials().At(0), "steel");
    ASSERT_NE(mesh.Transform(), nullptr);
    EXPECT_EQ(mesh.Transform()->GVXTransf()->Translation(), Vector(1, 2, 3));
    // A default-made matrix takes the transform away again: the getter returns to null, as on a
    // new mesh.
    mesh.SetTransform(Matrix3d());
    EXPECT_EQ(mesh.Transform(), nullptr);

    // Unlike the unit getters, this one empties its argument when there is nothing to report, so
    // the old entry must be gone afterwards.
    IdSet channels{"old"};
    EXPECT_EQ(mesh.KeyframeAnimationChannels(channels), kValueNotSpecified);
    EXPECT_TRUE(channels.IsEmpty());
    UTF8String pid;
    EXPECT_EQ(mesh.VersionPersistentId(pid), kValueNotSpecified);
    mesh.SetVersionPersistentId("v1");
    EXPECT_EQ(mesh.VersionPersistentId(pid), kValueSpecified);
    EXPECT_EQ(pid, "v1");
}  // deleted through IGeometry

// The mesh keeps a table of distinct style sets, and a polygon refers to it by index. The first
// {"red"} makes entry 0, the empty set makes none, {"blue", "matte"} makes entry 1, and the second
// {"red"} finds entry 0 again.
TEST(PolygonMesh, PolygonStylesShareEqualSets) {
    PolygonMesh* mesh = PolygonMesh::Create("m", UTF16String());
    for (int i = 0; i < 4; ++i) mesh->AddVertex(PolygonVertex(i, 0, 0));
    EXPECT_TRUE(mesh->AddIPolygon(Quad(0, 1, 2, 3), IdSet{"red"}));
    EXPECT_TRUE(mesh->AddIPolygon(Quad(0, 1, 2, 3), IdSet()));
    EXPECT_TRUE(mesh->AddIPolygon(Quad(0, 1, 2, 3), IdSet{"blue", "matte"}));
    EXPECT_TRUE(mesh->AddIPolygon(Quad(0, 1, 2, 3), IdSet{"red"}));
    // The refused polygon must not leave its style set behind either: the table read further down
    // holds two entries, without {"x"}.
    EXPECT_FALSE(mesh->AddIPolygon(static_cast<IPolygon*>(nullptr), IdSet{"x"}));
    EXPECT_EQ(mesh->PolygonCount(), 4u);

    // 77 is no valid entry here, so it shows whether a call wrote an index or left the variable as
    // it was.
    std::uint32_t index = 77;
    EXPECT_EQ(mesh->PolygonStyleIndex(0, index), kValueSpecified);
    EXPECT_EQ(index, 0u);
    index = 77;
    EXPECT_EQ(mesh->PolygonStyleIndex(1, index), kValueNotSpecified);
    EXPECT_EQ(index, 77u);
    EXPECT_EQ(mesh->PolygonStyleIndex(2, index), kValueSpecified);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(mesh->PolygonStyleIndex(3, index), kValueSpecified);
    EXPECT_EQ(index, 0u);
    // A polygon index past the end answers like a polygon without a style.
    EXPECT_EQ(mesh->PolygonStyleIndex(4, index), kValueNotSpecified);

    IdSetSet styles;
    ASSERT_EQ(mesh->PolygonStyles(styles), kValueSpecified);
    ASSERT_EQ(styles.Size(), 2u);
    EXPECT_EQ(styles.At(1), (IdSet{"blue", "matte"}));
    mesh->Destroy();

    PolygonMesh* plain = PolygonMesh::Create("p", UTF16String());
    // The variable still holds the two sets of the other mesh, so finding it empty shows that the
    // call clears it even when the mesh has no styles.
    EXPECT_EQ(plain->PolygonStyles(styles), kValueNotSpecified);
    EXPECT_TRUE(styles.IsEmpty());
    plain->Destroy();
}

TEST(EditablePolygon, ArraysAlwaysFitTheCornerCount) {
    std::unique_ptr<EditablePolygon> p(PolygonFactory::Create(3));
    // A polygon made for three corners can be read before its indices are set, and they read as
    // zeros.
    EXPECT_EQ(Corners(*p), (std::vector<std::uint32_t>{0, 0, 0}));
    std::uint32_t const v[] = {4, 5, 6};
    std::uint32_t const n[] = {0, 1, 2, 3};
    ASSERT_TRUE(p->SetVertexIndices(3, v));
    EXPECT_FALSE(p->SetNormalIndices(4, n));  // does not fit: nothing changes
    EXPECT_EQ(p->NormalIndices(), nullptr);
    ASSERT_TRUE(p->SetNormalIndices(3, n));
    EXPECT_EQ(p->NormalIndices()[2], 2u);

    // Two texture sets, corner by corner: entry k*2 + s.
    std::uint32_t const sets[] = {0, 1};
    // Corner 2 in set 1 is at entry 2 * 2 + 1 = 5, which holds 22.
    std::uint32_t const tex[] = {10, 20, 11, 21, 12, 22};
    // Two texture sets need two set ids and 3 * 2 = 6 indices. The three refused calls break one
    // condition apiece: one id for two sets, five indices, and no id array.
    EXPECT_FALSE(p->SetTextureIndices(2, 1, sets, 6, tex));
    EXPECT_FALSE(p->SetTextureIndices(2, 2, sets, 5, tex));
    EXPECT_FALSE(p->SetTextureIndices(2, 2, nullptr, 6, tex));
    ASSERT_TRUE(p->SetTextureIndices(2, 2, sets, 6, tex));
    EXPECT_EQ(p->TextureSetCount(), 2u);
    EXPECT_EQ(p->TextureSetIds()[1], 1u);
    EXPECT_EQ(p->TextureIndices()[2 * 2 + 1], 22u);

    // A new corner count drops what no longer fits.
    std::uint32_t const quad[] = {1, 2, 3, 4};
    // Going from three corners to four leaves three normals and six texture indices that no longer
    // match, so both must read as null until they are set again.
    ASSERT_TRUE(p->SetVertexIndices(4, quad));
    EXPECT_EQ(p->CornerCount(), 4u);
    EXPECT_EQ(p->NormalIndices(), nullptr);
    EXPECT_EQ(p->TextureSetCount(), 0u);
    EXPECT_EQ(p->TextureIndices(), nullptr);
    // A count without an array is refused, and the four corners set before stay in place.
    EXPECT_FALSE(p->SetVertexIndices(2, nullptr));
    EXPECT_EQ(p->CornerCount(), 4u);
    // No array with a count of zero is accepted, as it asks for no normals.
    EXPECT_TRUE(p->SetNormalIndices(0, nullptr));
}

TEST(EditablePolygonWithInnerLoops, OwnsItsLoopsAndAnswersNullForMissingOnes) {
    std::unique_ptr<IPolygon> polygon;
    {
        // Made without corners, the outer polygon gets its corner count from the later
        // SetVertexIndices call. The same holds for the inner loop made below.
        auto* outer = PolygonFactory::CreateWithInnerLoops(0);
        std::uint32_t const square[] = {0, 1, 2, 3};
        outer->SetVertexIndices(4, square);
        std::uint32_t const hole[] = {4, 5, 6};
        auto* inner = PolygonFactory::Create(0);
        inner->SetVertexIndices(3, hole);
        outer->AddInnerLoop(inner);
        // A null loop still takes up a slot, so the count becomes 2. Readers therefore have to
        // test the pointer even for an index below InnerLoopCount.
        outer->AddInnerLoop(static_cast<IPolygon*>(nullptr));
        // From here on a single pointer to the base interface owns the whole structure. Deleting
        // through it must release the outer polygon together with the inner loop it took over.
        polygon.reset(outer);
    }
    auto const* withLoops = dynamic_cast<IPolygonWithInnerLoops const*>(polygon.get());
    ASSERT_NE(withLoops, nullptr);
    EXPECT_EQ(withLoops->CornerCount(), 4u);
    ASSERT_EQ(withLoops->InnerLoopCount(), 2u);
    ASSERT_NE(withLoops->InnerLoop(0), nullptr);
    EXPECT_EQ(Corners(*withLoops->InnerLoop(0)), (std::vector<std::uint32_t>{4, 5, 6}));
    EXPECT_EQ(withLoops->InnerLoop(1), nullptr);
    EXPECT_EQ(withLoops->InnerLoop(2), nullptr);
}

TEST(SubdivPolygonMesh, AnswersTheWeightsThatWereGiven) {
    SubdivPolygonMesh* mesh = SubdivPolygonMesh::Create("subd", UTF16String());
    FillGrid(*mesh);
    // The arguments are polygon, edge or corner within that polygon, and weight. Weights belong to
    // a polygon's own corners and edges, not to the mesh's shared vertices.
    EXPECT_TRUE(mesh->SetEdgeCreaseWeight(0, 2, 1.0));
    // The weight lies within half a tolerance of 1. It is compared below with that tolerance, so
    // the test accepts it whether it is kept as given or as exactly 1.
    EXPECT_TRUE(mesh->SetVertexCreaseWeight(1, 3, 1.0 + 0.5 * MathUtil::kZEROTOLERANCE));
    EXPECT_TRUE(mesh->SetVertexCreaseWeight(2, 0, 0.5));
    EXPECT_FALSE(mesh->SetEdgeCreaseWeight(0, 4, 1.0));  // a quad has edges 0..3
    // The grid has polygons 0 to 8, so 9 is the first index outside it.
    EXPECT_FALSE(mesh->SetVertexCreaseWeight(9, 0, 1.0));

    // Goes through the plain mesh interface first, as a reader would who does not know which kind
    // of mesh it was given.
    IPolygonMesh const* read = mesh;
    auto const* subdiv = dynamic_cast<ISubdivMesh const*>(read);
    ASSERT_NE(subdiv, nullptr);
    double w = -1.0;
    EXPECT_EQ(subdiv->EdgeCreaseWeight(0, 2, w), kValueSpecified);
    EXPECT_EQ(w, 1.0);
    EXPECT_EQ(subdiv->VertexCreaseWeight(1, 3, w), kValueSpecified);
    EXPECT_TRUE(MathUtil::IsEqual(w, 1.0, MathUtil::kZEROTOLERANCE));
    EXPECT_EQ(subdiv->VertexCreaseWeight(2, 0, w), kValueSpecified);
    EXPECT_EQ(w, 0.5);
    // Set back to a value that no weight here has, so the three unspecified reads show that they
    // leave the variable untouched.
    w = -1.0;
    EXPECT_EQ(subdiv->EdgeCreaseWeight(0, 1, w), kValueNotSpecified);
    EXPECT_EQ(subdiv->VertexCreaseWeight(0, 0, w), kValueNotSpecified);
    EXPECT_EQ(subdiv->EdgeCreaseWeight(0, 4, w), kValueNotSpecified);
    EXPECT_EQ(w, -1.0);

    // Takes the weights away but leaves the mesh in place, so the same interface pointer can go on
    // asking.
    mesh->RemoveCreaseWeights();
    EXPECT_EQ(subdiv->EdgeCreaseWeight(0, 2, w), kValueNotSpecified);
    std::unique_ptr<IGeometry>(mesh).reset();  // deletable through the base
}

}  // namespace

namespace {

using namespace GVX;

// A set made with room for some vertices keeps them there and moves to room of its own
// when it outgrows it; a mesh answers its sets in the order they were added, the first
// and the later ones alike.
TEST(PolygonMesh, TextureSetsGrowPastTheirRoomAndKeepTheirOrder) {
    // The loop below adds runs of 3, 1 and 4 vertices with a single one after each, 11 in total.
    // Room for 0, 2 or 5 is therefore outgrown, while room for 64 holds them without moving.
    for (std::uint32_t room : {0u, 2u, 5u, 64u}) {
        SCOPED_TRACE(room);
        PolygonMesh* mesh = PolygonMesh::Create("tess", UTF16String());
        auto* before = new TextureVertexSet2D();
        before->AddVertex(MeshTextureVertex2D(9.0, 9.0), false);
        ASSERT_TRUE(mesh->AddTextureVertexSet(before));
        TextureVertexSet2D* set = TextureVertexSet2D::WithRoom(room);
        // The set is handed over while still empty and filled afterwards through the same pointer.
        // Its growth has to stay inside the set, because the mesh must still answer the same
        // address at index 1.
        ASSERT_TRUE(mesh->AddTextureVertexSet(set));
        auto* after = new TextureVertexSet2D();
        ASSERT_TRUE(mesh->AddTextureVertexSet(after));
        // Runs and single vertices, past the room for all but the largest.
        std::vector<MeshTextureVertex2D> expected;
        for (std::uint32_t run : {3u, 1u, 4u}) {
            // Makes the new vertices at once and returns a pointer to the first. It is filled
            // before the next call on the set, since further growth may move the vertices and
            // leave the pointer dangling.
            MeshTextureVertex2D* at = set->AppendVertices(run);
            for (std::uint32_t i = 0; i < run; ++i) {
                at[i] = MeshTextureVertex2D(0.5 * double(expected.size()), -double(expected.size()));
                expected.push_back(at[i]);
            }
            // AddVertex returns the index of the new vertex, which equals the count before the
            // call. After the first run of three it is 3.
            EXPECT_EQ(set->AddVertex(MeshTextureVertex2D(7.0, double(run)), false), expected.size());
            expected.emplace_back(7.0, double(run));
        }
        // With true, an equal vertex already in the set is reused: (1, -2) sits at index 2, so 2
        // comes back and the count stays 11.
        EXPECT_EQ(set->AddVertex(expected[2], true), 2u);
        ASSERT_EQ(set->VertexCount(), expected.size());
        for (std::uint32_t i = 0; i < expected.size(); ++i) {
            MeshTextureVertex2D tv;
            ASSERT_TRUE(set->VertexAt(i, tv));
            EXPECT_EQ(tv, expected[i]) << i;
        }
        IPolygonMesh const& read = *mesh;
        ASSERT_EQ(read.TextureVertexSetCount(), 3u);
        EXPECT_EQ(read.TextureVertexSetAt(0), before);
        EXPECT_EQ(read.TextureVertexSetAt(1), set);
        EXPECT_EQ(read.TextureVertexSetAt(2), after);
        // The index just past the last set answers null, not an error.
        EXPECT_EQ(read.TextureVertexSetAt(3), nullptr);
        EXPECT_EQ(read.TextureVertexSetAt(0)->VertexCount(), 1u);
        mesh->Destroy();
    }
}

TEST(PolygonMesh, KeepsTextureSetsAndSegments) {
    PolygonMesh* mesh = PolygonMesh::Create("tess", UTF16String());
    EXPECT_EQ(mesh->TextureVertexSetCount(), 0u);
    // A null set is refused and does not take up an index: the real set added below becomes set 0.
    EXPECT_FALSE(mesh->AddTextureVertexSet(nullptr));

    auto* set = new TextureVertexSet2D();
    // With false, the vertex is appended even if an equal one exists, which gives 0 and then 1.
    // With true, the search finds the first of the two equal vertices and returns 0.
    EXPECT_EQ(set->AddVertex(MeshTextureVertex2D(0.5, 1.0), false), 0u);
    EXPECT_EQ(set->AddVertex(MeshTextureVertex2D(0.5, 1.0), false), 1u);
    EXPECT_EQ(set->AddVertex(MeshTextureVertex2D(0.5, 1.0), true), 0u);
    ASSERT_TRUE(mesh->AddTextureVertexSet(set));  // the mesh owns it now
    IPolygonMesh const& read = *mesh;
    ASSERT_EQ(read.TextureVertexSetCount(), 1u);
    EXPECT_EQ(read.TextureVertexSetAt(1), nullptr);
    // The mesh gives out its own set for writing, not a copy, so a vertex added through this
    // pointer shows up at index 2 when the set is read through the const interface.
    auto* writable = dynamic_cast<TextureVertexSet2D*>(mesh->TextureVertexSetAt(0));
    ASSERT_NE(writable, nullptr);
    writable->AddVertex(MeshTextureVertex2D(-2.0, 3.0), false);
    MeshTextureVertex2D tv;
    auto const* readable = dynamic_cast<TextureVertexSet2D const*>(read.TextureVertexSetAt(0));
    ASSERT_TRUE(readable->VertexAt(2, tv));
    EXPECT_EQ(tv, MeshTextureVertex2D(-2.0, 3.0));
    EXPECT_FALSE(readable->VertexAt(3, tv));

    PolygonIndexSet polygons;
    polygons.Add(0);
    polygons.Add(1);
    FaceSegmentInfo face;
    face.SetPolygonIndexSet(polygons);
    face.SetFaceSegmentId("Face0");
    mesh->AddFaceSegment(face);

    VertexIndexSet along;
    for (std::uint32_t i : {3u, 4u, 5u}) along.Append(i);
    // Turns 3, 4, 5 into 5, 4, 3 before the edge gets the set. The order of the vertices is part
    // of what an edge segment keeps.
    along.Reverse();
    EdgeSegmentInfo edge;
    edge.SetVertexIndexSet(along);
    mesh->AddEdgeSegment(edge);

    FaceSegmentBoundaryInfo boundary;
    // Naming loop 1 first makes two loops, of which loop 0 stays without vertices until the next
    // call adds 7 to it.
    boundary.AddGlobalVertexIndex(1, 9);  // loop 0 comes into being empty
    boundary.AddGlobalVertexIndex(0, 7);
    boundary.AddLoopType(kFaceSegmentLoopExternal);
    boundary.AddLoopType(kFaceSegmentLoopInternal);
    mesh->AddFaceSegmentBoundaryInfo(boundary);
    // An empty info is kept as a record of its own. The mesh then has two infos beside one face
    // segment, so the two lists need not be equally long.
    mesh->AddFaceSegmentBoundaryInfo(FaceSegmentBoundaryInfo());

    ASSERT_EQ(mesh->FaceSegments().size(), 1u);
    auto const polygonsRead = mesh->FaceSegments()[0].Polygons().Indices();
    EXPECT_EQ(std::vector<std::uint32_t>(polygonsRead.begin(), polygonsRead.end()), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(mesh->FaceSegments()[0].FaceSegmentId(), "Face0");
    EXPECT_TRUE(mesh->FaceSegments()[0].IsVisible());
    ASSERT_EQ(mesh->EdgeSegments().size(), 1u);
    auto const verticesRead = mesh->EdgeSegments()[0].Vertices().Indices();
    EXPECT_EQ(std::vector<std::uint32_t>(verticesRead.begin(), verticesRead.end()), (std::vector<std::uint32_t>{5, 4, 3}));
    EXPECT_TRUE(mesh->EdgeSegments()[0].EdgeSegmentId().IsEmpty());
    ASSERT_EQ(mesh->FaceSegmentBoundaryInfos().size(), 2u);
    FaceSegmentBoundaryInfo const& b = mesh->FaceSegmentBoundaryInfos()[0];
    EXPECT_EQ(b.LoopCount(), 2u);
    EXPECT_EQ(b.VertexCountAt(0), 1u);
    // Asking outside the loops gives harmless answers: no vertices for loop 5, false for a second
    // vertex in loop 1, and the unknown type for loop 2.
    EXPECT_EQ(b.VertexCountAt(5), 0u);
    std::uint32_t index = 0;
    EXPECT_TRUE(b.GlobalVertexIndexAt(1, 0, index));
    EXPECT_EQ(index, 9u);
    EXPECT_FALSE(b.GlobalVertexIndexAt(1, 1, index));
    EXPECT_EQ(b.LoopTypeAt(1), kFaceSegmentLoopInternal);
    EXPECT_EQ(b.LoopTypeAt(2), kFaceSegmentLoopUnknown);
    EXPECT_TRUE(mesh->FaceSegmentBoundaryInfos()[1].IsEmpty());
    mesh->Destroy();
}

}  // namespace

// Index sets keep a few indices in place and more on the heap: copies, moves, reversal
// and growth past the inline room must keep every index, whichever storage holds them.
TEST(PolygonMesh, SegmentIndexSetsKeepEveryIndexAcrossCopiesAndMoves) {
    // For both kinds of set the sizes take in exactly full inline room and one index more, where
    // storage moves to the heap. 0, 3 and 100 stand for empty, small and large sets.
    for (std::uint32_t n : {0u, 3u, VertexIndexSet::kInline, VertexIndexSet::kInline + 1, PolygonIndexSet::kInline,
                           PolygonIndexSet::kInline + 1, 100u}) {
        SCOPED_TRACE(n);
        std::vector<std::uint32_t> expected;
        VertexIndexSet set;
        // Odd sizes reserve their room first while even ones grow as they are filled, so both ways
        // to the same contents are covered.
        if (n % 2 == 1) set.Reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            // The values 7 * i + 1 are distinct and not zero, so a lost or swapped index shows,
            // and the zero read outside the set further down cannot be one of its elements.
            set.Append(7 * i + 1);
            expected.push_back(7 * i + 1);
        }
        auto read = [](VertexIndexSet const& s) { return std::vector<std::uint32_t>(s.Indices().begin(), s.Indices().end()); };
        VertexIndexSet copy(set);
        EXPECT_EQ(read(copy), expected);
        EXPECT_TRUE(copy == set);
        VertexIndexSet assigned;
        // The target already holds an index, so assignment has to replace what is there and not
        // add to it.
        assigned.Append(99);
        assigned = set;
        EXPECT_EQ(read(assigned), expected);
        VertexIndexSet moved(std::move(copy));
        EXPECT_EQ(read(moved), expected);
        // The target holds the same indices as the source, possibly on the heap. The move has to
        // put the new storage in place of the old without leaking or freeing it twice.
        assigned = std::move(moved);
        EXPECT_EQ(read(assigned), expected);
        assigned.Reverse();
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(read(assigned), expected);
        EXPECT_EQ(assigned[n], 0u);  // outside the set

        PolygonIndexSet polygons;
        for (std::uint32_t i = 0; i < n; ++i) polygons.Add(i + 5);
        // The copy gets one index more than the original. When the original exactly fills its
        // inline room, the copy must move to the heap while the original stays as it was.
        PolygonIndexSet other = polygons;
        other.Add(1);
        EXPECT_EQ(other.Size(), n + 1);
        EXPECT_EQ(other.At(n), 1u);
        EXPECT_FALSE(other == polygons);
        FaceSegmentInfo face;
        // The face takes over the set, so other is not read again.
        face.SetPolygonIndexSet(std::move(other));
        std::vector<FaceSegmentInfo> grown;
        // Twenty additions to an unreserved vector make it reallocate several times. Each face has
        // to arrive with its indices whether they lie inside the object or on the heap.
        for (int k = 0; k < 20; ++k) grown.push_back(face);  // moved as the vector grows
        EXPECT_EQ(grown.back().Polygons().Size(), n + 1);
        // When n is 0 the set holds just the 1 added to the copy. Otherwise its first index is 0 +
        // 5.
        EXPECT_EQ(grown.front().Polygons().At(0), n > 0 ? 5u : 1u);
    }
}

// A mesh told its segment counts keeps them in one shared block: segments beyond the
// counts told (or with none told), one by one or a run at once, move every earlier
// segment to room of their own, and a segment copied from one of the mesh's own while
// the room is full arrives intact.
TEST(PolygonMesh, SegmentsOutgrowTheRoomTheyWereToldWithoutLoss) {
    struct Case {
        std::size_t toldFaces, toldEdges, faces, edges;
    };
    // In order, the cases tell the mesh nothing, exactly what is made, far too little, the faces
    // alone and the edges alone. In the third, 40 faces follow a hint of 3, and 33 edges a hint of
    // 2.
    for (Case const c : {Case{0, 0, 5, 9}, Case{6, 14, 6, 14}, Case{3, 2, 40, 33}, Case{7, 0, 7, 5}, Case{0, 4, 2, 4}}) {
        SCOPED_TRACE(testing::Message() << c.toldFaces << " " << c.toldEdges << " " << c.faces << " " << c.edges);
        PolygonMesh* mesh = PolygonMesh::Create("seg", UTF16String());
        mesh->ReserveSegments(c.toldFaces, c.toldEdges);
        // Index lists in place and on the heap, ids short and beyond a string's own room.
        auto faceId = [](std::size_t f) {
            // Odd faces get a short id such as "face 1" and even ones a long text, so moving a
            // segment has to carry both forms.
            return UTF8String((f % 2 ? "face " : "a long face segment id ") + std::to_string(f));
        };
        auto edgeId = [](std::size_t e) { return UTF8String(std::to_string(e)); };
        for (std::size_t f = 0; f < c.faces; ++f) {
            if (f == 3) mesh->ReserveSegments(2, 2);  // a later hint, the block already made
            // The returned reference points into the mesh's array and may dangle once another face
            // is added, so the face is filled completely before the loop goes on.
            FaceSegmentInfo& face = mesh->AddFaceSegment();
            // The list length is f * 3 % 37, so face 12 gets 36 indices and face 13 gets 39 % 37 =
            // 2. Long and empty lists thus lie side by side when the array moves.
            for (std::uint32_t i = 0; i < f * 3 % 37; ++i) face.Polygons().Add(static_cast<std::uint32_t>(f) + i);
            face.SetFaceSegmentId(faceId(f));
            FaceSegmentBoundaryInfo& boundary = mesh->AddFaceSegmentBoundaryInfo();
            // Every third boundary gets one vertex and the others stay empty, which makes a
            // boundary that ends up at the wrong index visible.
            if (f % 3 == 0) boundary.AddGlobalVertexIndex(0, static_cast<std::uint32_t>(f));
        }
        auto fillEdge = [&](EdgeSegmentInfo& edge, std::size_t e) {
            // AppendRoom already counts the new indices as part of the set, so they are written
            // straight away. For e % 20 = 0 there is nothing to write.
            std::uint32_t* at = edge.Vertices().AppendRoom(e % 20);
            for (std::uint32_t i = 0; i < e % 20; ++i) at[i] = static_cast<std::uint32_t>(100 * e) + i;
            edge.SetEdgeSegmentId(edgeId(e));
        };
        // Half of the edges one by one, the rest as one run made at once.
        std::size_t const oneByOne = c.edges / 2;
        for (std::size_t e = 0; e < oneByOne; ++e) fillEdge(mesh->AddEdgeSegment(), e);
        // Returns the first of the new edges, which lie one after another, so run[0] is edge
        // number oneByOne. With 9 edges, 4 are made singly and 5 in the run. The pointer is not
        // used after the next edge is added.
        EdgeSegmentInfo* run = mesh->AppendEdgeSegments(c.edges - oneByOne);
        for (std::size_t e = oneByOne; e < c.edges; ++e) fillEdge(run[e - oneByOne], e);
        // The mesh's own first segments, copied in while their arrays are full or not.
        mesh->AddFaceSegment(mesh->FaceSegments().at(0));
        mesh->AddEdgeSegment(mesh->EdgeSegments().front());
        ASSERT_EQ(mesh->FaceSegments().size(), c.faces + 1);
        // Copying a face segment adds no boundary info, so this list stays one shorter than the
        // faces.
        ASSERT_EQ(mesh->FaceSegmentBoundaryInfos().size(), c.faces);
        ASSERT_EQ(mesh->EdgeSegments().size(), c.edges + 1);
        for (std::size_t f = 0; f <= c.faces; ++f) {
            // The last face is the copy of face 0, so what is expected there is worked out from 0
            // and not from its own index.
            std::size_t const source = f == c.faces ? 0 : f;
            FaceSegmentInfo const& face = mesh->FaceSegments()[f];
            EXPECT_EQ(face.FaceSegmentId(), faceId(source)) << f;
            ASSERT_EQ(face.Polygons().Size(), source * 3 % 37) << f;
            for (std::uint32_t i = 0; i < face.Polygons().Size(); ++i)
                EXPECT_EQ(face.Polygons().At(i), source + i) << f;
        }
        for (std::size_t f = 0; f < c.faces; ++f)
            EXPECT_EQ(mesh->FaceSegmentBoundaryInfos()[f].VertexCountAt(0), f % 3 == 0 ? 1u : 0u) << f;
        std::size_t e = 0;
        // Iterates instead of indexing as the faces above do, so that the range's begin and end
        // are checked as well. The counter e follows along to find the expected values.
        for (EdgeSegmentInfo const& edge : mesh->EdgeSegments()) {
            std::size_t const source = e == c.edges ? 0 : e;
            EXPECT_EQ(edge.EdgeSegmentId(), edgeId(source)) << e;
            ASSERT_EQ(edge.Vertices().Size(), source % 20) << e;
            for (std::uint32_t i = 0; i < source % 20; ++i) EXPECT_EQ(edge.Vertices()[i], 100 * source + i) << e;
            ++e;
        }
        mesh->Destroy();
    }
}

// Segments made one by one in room made at once: the mesh counts exactly those made when
// the maker ends, fewer than the room or after a throw among them included, and room
// beyond the told counts moves the segments made before to room of their own intact.
TEST(PolygonMesh, SegmentsMadeInRoomAreCountedAsMadeAlsoAfterAThrow) {
    // First before segments are added singly, then space for room more is asked for, of which made
    // are attempted. The throw comes when throwAt of those are finished.
    struct Case {
        std::size_t told, before, room, made, throwAt;  // throwAt == made: no throw
    };
    // The case 8, 2, 6, 3, 3 fits 2 + 6 into the 8 told and makes three, leaving 5. The case 4, 3,
    // 9, 9, 9 needs 12 where 4 were told. The case 10, 1, 9, 7, 4 throws after four and leaves 1 +
    // 4 = 5.
    for (Case const c : {Case{8, 0, 8, 8, 8}, Case{8, 2, 6, 3, 3}, Case{4, 3, 9, 9, 9}, Case{0, 0, 5, 5, 2},
                         Case{10, 1, 9, 7, 4}, Case{20, 0, 20, 20, 20}}) {
        SCOPED_TRACE(testing::Message() << c.told << " " << c.before << " " << c.room << " " << c.made << " "
                                        << c.throwAt);
        PolygonMesh* mesh = PolygonMesh::Create("room", UTF16String());
        mesh->ReserveSegments(c.told, c.told);
        auto fill = [](std::uint32_t* at, std::size_t k) {
            // Writes the run starting at 10 * k, so segment 3 holds 30, 31, 32. The length wraps
            // at 19, which keeps short and long lists mixed, and segments 0 and 19 are empty.
            for (std::uint32_t i = 0; i < k % 19; ++i) at[i] = static_cast<std::uint32_t>(10 * k) + i;
        };
        for (std::size_t k = 0; k < c.before; ++k) {
            EdgeSegmentInfo& edge = mesh->AddEdgeSegment();
            fill(edge.Vertices().AppendRoom(k % 19), k);
            edge.SetEdgeSegmentId(UTF8String(std::to_string(k)));
            FaceSegmentInfo& face = mesh->AddFaceSegment();
            fill(face.Polygons().AppendRoom(k % 19), k);
            face.SetFaceSegmentId(UTF8String(std::to_string(k)));
        }
        bool thrown = false;
        try {
            // Both makers live inside the try block. On a throw they are destroyed before the
            // handler runs, so the mesh has settled its counts by the time they are checked, just
            // as after a normal end of the block.
            auto edges = mesh->AppendEdgeSegmentRoom(c.room);
            auto faces = mesh->AppendFaceSegmentRoom(c.room);
            for (std::size_t k = c.before; k < c.before + c.made; ++k) {
                // The check comes before either maker adds anything for this k, so a throw leaves
                // as many edges as faces.
                if (k == c.before + c.throwAt) throw std::runtime_error("midway");
                // Fresh ones filled every way: their room as any set's, as a fresh set's, or
                // made with it (the face's polygons as a run), in place and on the heap as
                // k % 19 asks.
                if (k % 3 == 2) {
                    // The set is made with its size but without values, so the indices behind
                    // Room() have to be written before anything reads them.
                    EdgeSegmentInfo& edge = edges.Add(VertexIndexSet::Unwritten{k % 19});
                    fill(edge.Vertices().Room(), k);
                    edge.SetEdgeSegmentId(UTF8String(std::to_string(k)));
                    FaceSegmentInfo& face =
                        faces.Add(PolygonIndexSet::Run{static_cast<std::uint32_t>(10 * k), k % 19});
                    face.SetFaceSegmentId(UTF8String(std::to_string(k)));
                    continue;
                }
                EdgeSegmentInfo& edge = edges.Add();
                // For k % 3 = 1 the room is taken as a fresh set's, for 0 as any set's. Both must
                // give the same contents, since nothing has been added to these sets before.
                fill(k % 3 ? edge.Vertices().FreshRoom(k % 19) : edge.Vertices().AppendRoom(k % 19), k);
                edge.SetEdgeSegmentId(UTF8String(std::to_string(k)));
                FaceSegmentInfo& face = faces.Add();
                fill(k % 3 ? face.Polygons().FreshRoom(k % 19) : face.Polygons().AppendRoom(k % 19), k);
                face.SetFaceSegmentId(UTF8String(std::to_string(k)));
            }
        } catch (std::runtime_error const&) {
            thrown = true;
        }
        EXPECT_EQ(thrown, c.throwAt < c.made);
        // Only finished segments count: with 0 before, 5 to make and a throw at 2, the total is 0
        // + 2.
        std::size_t const count = c.before + std::min(c.made, c.throwAt);
        ASSERT_EQ(mesh->EdgeSegments().size(), count);
        ASSERT_EQ(mesh->FaceSegments().size(), count);
        for (std::size_t k = 0; k < count; ++k) {
            EdgeSegmentInfo const& edge = mesh->EdgeSegments()[k];
            FaceSegmentInfo const& face = mesh->FaceSegments()[k];
            EXPECT_EQ(edge.EdgeSegmentId(), UTF8String(std::to_string(k))) << k;
            EXPECT_EQ(face.FaceSegmentId(), UTF8String(std::to_string(k))) << k;
            // Segments made in room must have the same defaults as those added one by one,
            // although nothing sets visibility here.
            EXPECT_TRUE(face.IsVisible()) << k;
            ASSERT_EQ(edge.Vertices().Size(), k % 19) << k;
            ASSERT_EQ(face.Polygons().Size(), k % 19) << k;
            for (std::uint32_t i = 0; i < k % 19; ++i) {
                EXPECT_EQ(edge.Vertices()[i], 10 * k + i) << k;
                EXPECT_EQ(face.Polygons().At(i), 10 * k + i) << k;
            }
        }
        mesh->Destroy();
    }
}

// A run of polygons goes after what a set holds, in place or on the heap: into a fresh
// set (whose whole inline room is written), one holding indices, and one grown and
// cleared; runs that fill the inline room, pass it and are empty.
TEST(PolygonMesh, PolygonRunsFollowWhatTheSetHolds) {
    struct run_case {
        std::uint32_t holding;  // indices added one by one first
        bool grownAndCleared;
        std::uint32_t first, count;
    };
    // A fresh set takes runs of 13, 14 and 15, and a set holding 3 takes runs of 11 and 12, so the
    // totals 14 and 15 are reached both with and without earlier indices.
    std::vector<run_case> const cases = {
        {0, false, 7, 0},  {0, false, 7, 1},  {0, false, 7, 13}, {0, false, 7, 14}, {0, false, 7, 15},
        {0, false, 40, 19}, {3, false, 7, 1},  {3, false, 7, 11}, {3, false, 7, 12}, {0, true, 7, 5},
        {0, true, 7, 30},
    };
    for (run_case const& c : cases) {
        std::string const name = std::to_string(c.holding) + (c.grownAndCleared ? " grown, " : ", ") +
                                 std::to_string(c.first) + "+" + std::to_string(c.count);
        PolygonIndexSet set;
        if (c.grownAndCleared) {
            // Twenty indices are added and cleared, which leaves an empty set that has grown
            // before. None of the values from 100 on may come back, so expected starts out empty.
            for (std::uint32_t i = 0; i < 20; ++i) set.Add(100 + i);
            set.Clear();
        }
        std::vector<std::uint32_t> expected;
        for (std::uint32_t i = 0; i < c.holding; ++i) {
            set.Add(100 + i);
            expected.push_back(100 + i);
        }
        // Adds count consecutive indices starting at first. With 3 held and a run of 12 from 7,
        // the set reads 100, 101, 102, 7, 8 and so on up to 18.
        set.AddRun(c.first, c.count);
        for (std::uint32_t i = 0; i < c.count; ++i) expected.push_back(c.first + i);
        std::vector<std::uint32_t> const got(set.Indices().begin(), set.Indices().end());
        EXPECT_EQ(got, expected) << name;
        // A copy and a later index see the same run.
        PolygonIndexSet copy = set;
        // The added index must land directly after the run, which shows that the copy knows its
        // size as well as its values. 999 occurs in none of the runs.
        copy.Add(999);
        EXPECT_EQ(copy.Size(), expected.size() + 1) << name;
        EXPECT_EQ(copy.At(expected.size()), 999u) << name;
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(copy.At(i), expected[i]) << name << " " << i;
    }
}

// Boundary infos keep their loops apart from the info once one is added: copies must
// not share them, and assignment from an empty info must empty the target.
TEST(PolygonMesh, FreshRoomOnASetNoLongerFreshAppendsAsAppendRoomDoes) {
    // A set that holds indices, and one grown past its inline room and cleared.
    VertexIndexSet holding;
    // The values equal their positions, which lets the last loop of this test compare an index
    // with its own place.
    for (std::uint32_t i = 0; i < 3; ++i) holding.Append(i);
    VertexIndexSet grown;
    for (std::uint32_t i = 0; i < 20; ++i) grown.Append(i);
    grown.Clear();
    for (VertexIndexSet* set : {&holding, &grown}) {
        std::size_t const before = set->Size();
        // Neither set is fresh, so the two new places must follow what is held: positions 3 and 4
        // in the first set, 0 and 1 in the cleared one. Writing from the start of the first would
        // destroy its indices.
        std::uint32_t* at = set->FreshRoom(2);
        at[0] = 70;
        at[1] = 71;
        ASSERT_EQ(set->Size(), before + 2);
        EXPECT_EQ((*set)[before], 70u);
        EXPECT_EQ((*set)[before + 1], 71u);
        for (std::size_t i = 0; i < before; ++i) EXPECT_EQ((*set)[i], i);
    }
}

TEST(PolygonMesh, FaceBoundaryCopiesKeepTheirOwnLoops) {
    // Turns an info into one vector per loop through its public getters, so that two infos can be
    // compared by contents whatever storage they use.
    auto loops = [](FaceSegmentBoundaryInfo const& b) {
        std::vector<std::vector<std::uint32_t>> all;
        for (std::uint32_t l = 0; l < b.LoopCount(); ++l) {
            all.emplace_back();
            for (std::uint32_t i = 0; i < b.VertexCountAt(l); ++i) {
                std::uint32_t index = 0;
                b.GlobalVertexIndexAt(l, i, index);
                all.back().push_back(index);
            }
        }
        return all;
    };
    FaceSegmentBoundaryInfo original;
    original.AddGlobalVertexIndex(0, 3);
    original.AddGlobalVertexIndex(0, 4);
    original.AddLoopType(kFaceSegmentLoopExternal);
    FaceSegmentBoundaryInfo copy(original);
    // Adding to loop 1 gives the copy a second loop. If the two infos shared their loops, the
    // original would show it too, while it must still read as the one loop {3, 4}.
    copy.AddGlobalVertexIndex(1, 8);
    copy.AddLoopType(kFaceSegmentLoopInternal);
    EXPECT_EQ(loops(original), (std::vector<std::vector<std::uint32_t>>{{3, 4}}));
    EXPECT_EQ(original.LoopTypeCount(), 1u);
    EXPECT_EQ(loops(copy), (std::vector<std::vector<std::uint32_t>>{{3, 4}, {8}}));
    EXPECT_EQ(copy.LoopTypeAt(1), kFaceSegmentLoopInternal);

    FaceSegmentBoundaryInfo assigned;
    assigned = copy;
    // The target held a loop and a loop type, and both must be gone after taking over an empty
    // info.
    original = FaceSegmentBoundaryInfo();
    // The extra reference makes the next line assign the info to itself. Its loops must survive,
    // which fails if the old ones are released before the new ones are copied.
    FaceSegmentBoundaryInfo& itself = copy;
    copy = itself;  // unchanged
    EXPECT_TRUE(original.IsEmpty());
    EXPECT_EQ(original.LoopCount(), 0u);
    EXPECT_EQ(original.LoopTypeAt(0), kFaceSegmentLoopUnknown);
    EXPECT_EQ(loops(copy), loops(assigned));
    FaceSegmentBoundaryInfo moved(std::move(assigned));
    EXPECT_EQ(loops(moved), (std::vector<std::vector<std::uint32_t>>{{3, 4}, {8}}));
    // An info that was moved from can be given a new value, and here it must end up empty like its
    // source.
    assigned = FaceSegmentBoundaryInfo(original);
    EXPECT_TRUE(assigned.IsEmpty());
}

TEST(PolygonMeshWithSrcBrepInfo, KeepsOneRecordPerShellAndDiesThroughIGeometry) {
    std::unique_ptr<GVX::IGeometry> owner(GVX::PolygonMeshWithSrcBrepInfo::Create("m", u"mesh"));
    auto* mesh = dynamic_cast<GVX::PolygonMeshWithSrcBrepInfo*>(owner.get());
    ASSERT_NE(mesh, nullptr);
    // The shells are made-up addresses that serve purely as keys. Reading through them would be
    // undefined, so the records have to be found by comparing pointer values.
    auto const* a = reinterpret_cast<SHELL const*>(0x10);
    auto const* b = reinterpret_cast<SHELL const*>(0x20);
    // Looking up a shell makes no record for it, whereas PolygonsInfoFor below makes one at first
    // use.
    EXPECT_EQ(mesh->FindPolygonsInfo(a), nullptr);
    mesh->PolygonsInfoFor(b).polygons.push_back(3);
    // The reference is used before the next PolygonsInfoFor call, so the test does not depend on
    // records staying at the same address.
    GVX::PolygonsInfo& first = mesh->PolygonsInfoFor(a);
    EXPECT_FALSE(first.externalSet);
    first.external = first.externalSet = true;
    // Meets the record made for b earlier, so 4 joins the 3 already there and no second record
    // appears.
    mesh->PolygonsInfoFor(b).polygons.push_back(4);
    ASSERT_NE(mesh->FindPolygonsInfo(a), nullptr);
    EXPECT_TRUE(mesh->FindPolygonsInfo(a)->external);
    EXPECT_EQ(mesh->FindPolygonsInfo(b)->polygons, (std::vector<std::uint32_t>{3, 4}));
    // Shells are listed in the order of their first use: b came before a, although its address is
    // higher.
    EXPECT_EQ(mesh->Shells(), (std::vector<SHELL const*>{b, a}));
    EXPECT_EQ(mesh->SourceIBrepType(), GVX::IBrep::kBrepTypeNone);
    mesh->SetSourceIBrepGeomType(GVX::IBrep::kProducerGeometrySheet);
    mesh->SetSourceIBrepType(GVX::IBrep::kBrepTypeSheet);
    EXPECT_EQ(mesh->SourceIBrepGeomType(), GVX::IBrep::kProducerGeometrySheet);
    EXPECT_EQ(mesh->SourceIBrepType(), GVX::IBrep::kBrepTypeSheet);
}

TEST(EditableKRVTessellationSettings, DefaultsAndEverySetter) {
    GVX::EditableKRVTessellationSettings s;
    // The getters with this argument write it on each call to say whether the value is relative.
    // MaxEdgeLength shows this by turning the true left by SurfaceTolerance into false.
    bool relative = false;
    EXPECT_FALSE(s.UseGVXBrep());
    EXPECT_TRUE(s.FaceMeshSegment());
    EXPECT_TRUE(s.EdgeSegment());
    EXPECT_FALSE(s.QuadDominant());
    EXPECT_DOUBLE_EQ(s.SurfaceTolerance(relative), 0.002);
    EXPECT_TRUE(relative);
    EXPECT_DOUBLE_EQ(s.NormalTolerance(), 15.0);
    EXPECT_DOUBLE_EQ(s.MaxEdgeLength(relative), 0.0);
    EXPECT_FALSE(relative);
    EXPECT_DOUBLE_EQ(s.GridAspectRatio(), -1.0);
    EXPECT_EQ(s.Smoothing(), GVX::KRVTessellationSettings::kSmoothingNone);
    EXPECT_DOUBLE_EQ(s.CurveTolerance(relative), 0.001);
    EXPECT_TRUE(relative);

    s.SetUseGVXBrep(true);
    s.SetFaceMeshSegment(false);
    s.SetEdgeSegment(false);
    s.SetQuadDominant(true);
    // The three relative flags are set to the opposite of their defaults, and so are the switches
    // above, so a setter that did nothing would be noticed.
    s.SetSurfaceTolerance(0.5, false);
    s.SetNormalTolerance(0.0);
    s.SetMaxEdgeLength(0.25, true);
    s.SetGridAspectRatio(3.0);
    s.SetSmoothing(GVX::KRVTessellationSettings::kSmoothingOn);
    s.SetCurveTolerance(0.02, false);
    // Reads through the const base type to show that values set on the editable type reach the
    // interface that readers use.
    GVX::KRVTessellationSettings const& r = s;
    EXPECT_TRUE(r.UseGVXBrep());
    EXPECT_FALSE(r.FaceMeshSegment());
    EXPECT_FALSE(r.EdgeSegment());
    EXPECT_TRUE(r.QuadDominant());
    EXPECT_DOUBLE_EQ(r.SurfaceTolerance(relative), 0.5);
    EXPECT_FALSE(relative);
    EXPECT_DOUBLE_EQ(r.NormalTolerance(), 0.0);
    EXPECT_DOUBLE_EQ(r.MaxEdgeLength(relative), 0.25);
    EXPECT_TRUE(relative);
    EXPECT_DOUBLE_EQ(r.GridAspectRatio(), 3.0);
    EXPECT_EQ(r.Smoothing(), GVX::KRVTessellationSettings::kSmoothingOn);
    EXPECT_DOUBLE_EQ(r.CurveTolerance(relative), 0.02);
    EXPECT_FALSE(relative);
}

namespace {

using namespace GVX;

// Null and a length of zero both give an empty vector. Where the difference matters, the caller
// has to test the pointer itself.
std::vector<std::uint32_t> Array(std::uint32_t const* p, std::size_t n) {
    return p ? std::vector<std::uint32_t>(p, p + n) : std::vector<std::uint32_t>();
}

// Everything a reader can get from one polygon (inner loops included).
struct PolygonRead {
    std::vector<std::uint32_t> vertices, normals, setIds, textures;
    // Kept apart from normals, since an empty vector alone cannot tell a missing array from one
    // without entries.
    bool normalsNull = true, withLoops = false;
    std::vector<std::vector<std::uint32_t>> loops;  // a missing loop reads as {99}
    // Compares the members one after another, so two reads are equal only if indices, null state
    // and loops agree.
    bool operator==(PolygonRead const&) const = default;
};

PolygonRead Read(IPolygon const& p) {
    PolygonRead r;
    r.vertices = Array(p.VertexIndices(), p.CornerCount());
    r.normalsNull = p.NormalIndices() == nullptr;
    r.normals = Array(p.NormalIndices(), p.CornerCount());
    r.setIds = Array(p.TextureSetIds(), p.TextureSetCount());
    // The texture array has one entry per corner and set, so a quad with two sets gives 8.
    // Widening the first factor makes the multiplication run in size_t instead of 32 bits.
    r.textures = Array(p.TextureIndices(), std::size_t(p.CornerCount()) * p.TextureSetCount());
    if (auto const* w = dynamic_cast<IPolygonWithInnerLoops const*>(&p)) {
        r.withLoops = true;
        for (std::uint32_t i = 0; i < w->InnerLoopCount(); ++i) {
            IPolygon const* loop = w->InnerLoop(i);
            r.loops.push_back(loop ? Array(loop->VertexIndices(), loop->CornerCount()) : std::vector<std::uint32_t>{99});
            // Appends the loop's first normal index with an offset that sets it apart from the
            // vertex indices here: the hole 5, 6, 7 with normal 8 reads as 5, 6, 7, 1008.
            if (loop && loop->NormalIndices()) r.loops.back().push_back(loop->NormalIndices()[0] + 1000);
        }
        EXPECT_EQ(w->InnerLoop(w->InnerLoopCount()), nullptr);
    }
    return r;
}

TEST(PolygonMesh, FlatStorageReadsBackWhatThePolygonsHeld) {
    // The set ids are 1, 0 and not ascending, so the mesh has to keep them as given and not sort
    // them.
    std::uint32_t const quad[] = {0, 1, 2, 3}, quadNormals[] = {4, 5, 6, 7}, sets[] = {1, 0};
    std::uint32_t const quadTex[] = {10, 20, 11, 21, 12, 22, 13, 23};
    std::uint32_t const five[] = {0, 1, 2, 3, 4}, hole[] = {5, 6, 7}, holeNormals[] = {8, 8, 8};
    std::vector<std::unique_ptr<IPolygon>> made;
    {
        auto* p = PolygonFactory::Create(4);  // a quad with normals and two texture sets
        p->SetVertexIndices(4, quad);
        p->SetNormalIndices(4, quadNormals);
        p->SetTextureIndices(2, 2, sets, 8, quadTex);
        made.emplace_back(p);
        auto* t = PolygonFactory::Create(3);  // a triangle with nothing else
        t->SetVertexIndices(3, quad + 1);
        made.emplace_back(t);
        made.emplace_back(PolygonFactory::Create(0));  // no corners at all
        auto* h = PolygonFactory::CreateWithInnerLoops(5);  // a pentagon with a hole and a missing loop
        h->SetVertexIndices(5, five);
        auto* loop = PolygonFactory::Create(3);
        loop->SetVertexIndices(3, hole);
        loop->SetNormalIndices(3, holeNormals);
        h->AddInnerLoop(loop);
        h->AddInnerLoop(static_cast<IPolygon*>(nullptr));
        made.emplace_back(h);
        made.emplace_back(PolygonFactory::CreateWithInnerLoops(3));  // with loops, but none
    }
    // The polygons are read while the test still owns them. Handing them to the mesh below empties
    // the pointers, and what the mesh answers is compared with these records.
    std::vector<PolygonRead> expected;
    for (auto const& p : made) expected.push_back(Read(*p));

    // Twice over, then past a chunk of views: the views keep their addresses and answer.
    PolygonMesh* mesh = PolygonMesh::Create("flat", UTF16String());
    for (int i = 0; i < 8; ++i) mesh->AddVertex(PolygonVertex(i, 0, 0));
    for (auto& p : made) ASSERT_TRUE(mesh->AddIPolygon(std::move(p), IdSet()));
    // This polygon and the next repeat the data of polygons 0 and 1 through raw arrays. They
    // become polygons 5 and 6, which is why they are compared with expected[i - 5] later.
    ASSERT_TRUE(mesh->AddPolygon(4, quad, quadNormals, 2, sets, quadTex, PolygonMesh::kNoPolygonStyle));
    ASSERT_TRUE(mesh->AddPolygon(3, quad + 1, nullptr, 0, nullptr, nullptr, PolygonMesh::kNoPolygonStyle));
    IPolygon const* first = nullptr;
    // The address is noted before 2100 more polygons go in, and must be the same when polygon 0 is
    // asked for again at the end.
    ASSERT_TRUE(mesh->Polygon(0, first));
    // Odd i starts at quad + 1, so the last one, i = 2099, holds 1, 2, 3. It gets index 5 + 2 +
    // 2099 = 2106, and the count becomes 2107.
    for (std::uint32_t i = 0; i < 2100; ++i) mesh->AddPolygon(3, quad + i % 2, nullptr, 0, nullptr, nullptr, 0xffffffffu);
    ASSERT_EQ(mesh->PolygonCount(), 2107u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        IPolygon const* p = nullptr;
        ASSERT_TRUE(mesh->Polygon(static_cast<std::uint32_t>(i), p));
        EXPECT_EQ(Read(*p), expected[i]) << i;
    }
    for (std::uint32_t i : {5u, 6u}) {
        IPolygon const* p = nullptr;
        ASSERT_TRUE(mesh->Polygon(i, p));
        EXPECT_EQ(Read(*p), expected[i - 5]) << i;  // AddPolygon reads back as AddIPolygon
    }
    IPolygon const* again = nullptr;
    ASSERT_TRUE(mesh->Polygon(0, again));
    EXPECT_EQ(again, first);
    IPolygon const* late = nullptr;
    ASSERT_TRUE(mesh->Polygon(2106, late));
    EXPECT_EQ(Corners(*late), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_FALSE(mesh->Polygon(2107, late));

    // Refused without a trace: missing arrays, an unknown style entry.
    EXPECT_FALSE(mesh->AddPolygon(3, nullptr, nullptr, 0, nullptr, nullptr, PolygonMesh::kNoPolygonStyle));
    // One texture set is announced without its id array, which is refused although the texture
    // indices are there.
    EXPECT_FALSE(mesh->AddPolygon(3, quad, nullptr, 1, nullptr, quadTex, PolygonMesh::kNoPolygonStyle));
    // No style has been added to this mesh yet, so even entry 0 is unknown.
    EXPECT_FALSE(mesh->AddPolygon(3, quad, nullptr, 0, nullptr, nullptr, 0));
    EXPECT_EQ(mesh->PolygonCount(), 2107u);
    // Style entries are shared with AddIPolygon's.
    std::uint32_t const red = mesh->PolygonStyleIndexFor(IdSet{"red"});
    EXPECT_EQ(mesh->PolygonStyleIndexFor(IdSet()), PolygonMesh::kNoPolygonStyle);
    ASSERT_TRUE(mesh->AddPolygon(3, quad, nullptr, 0, nullptr, nullptr, red));
    ASSERT_TRUE(mesh->AddIPolygon(Quad(0, 1, 2, 3), IdSet{"red"}));
    std::uint32_t a = 7, b = 7;
    EXPECT_EQ(mesh->PolygonStyleIndex(2107, a), kValueSpecified);
    EXPECT_EQ(mesh->PolygonStyleIndex(2108, b), kValueSpecified);
    // One polygon named the entry by index and the other brought an equal set of its own, yet both
    // must refer to the same entry.
    EXPECT_EQ(a, b);
    EXPECT_EQ(mesh->PolygonStyleIndex(0, a), kValueNotSpecified);
    mesh->Destroy();
}

TEST(PolygonMesh, FacetsWithNormalsAndOneTextureSetReadBackAcrossChunks) {
    // The faceting case: runs of facets with normals naming the same texture set (and a
    // style), a switch of set halfway, across the first chunk of views; every fourth
    // facet's texture indices equal its normal indices (kept once by the mesh).
    PolygonMesh* mesh = PolygonMesh::Create("facets", UTF16String());
    IdSet red;
    red.Add("red");
    std::uint32_t const style = mesh->PolygonStyleIndexFor(red);
    // AddPolygon takes an array of set ids, and with one set the address of one of these serves as
    // that array.
    std::uint32_t const setA = 0, setB = 3;
    for (std::uint32_t i = 0; i < 1100; ++i) {
        // Every third facet is a quad, so the facets do not start at even steps in the corner
        // storage and a position worked out as 3 * i would be wrong.
        std::uint32_t const n = i % 3 == 0 ? 4u : 3u;
        std::uint32_t v[4], nn[4], t[4];
        for (std::uint32_t k = 0; k < n; ++k) {
            v[k] = i + k;
            nn[k] = 2 * i + k;
            // For i = 5 both lists hold 10, 11, 12. The polygons around it differ in theirs, so
            // sharing must be decided facet by facet.
            t[k] = i % 4 == 1 ? nn[k] : 3 * i + k;
        }
        ASSERT_TRUE(mesh->AddPolygon(n, v, nn, 1, i < 600 ? &setA : &setB, t,
                                     i % 2 ? style : PolygonMesh::kNoPolygonStyle));
    }
    // The missing vertex array is refused even after a long run of facets with matching set and
    // style, and the count checked next must not have changed.
    EXPECT_FALSE(mesh->AddPolygon(3, nullptr, nullptr, 1, &setA, nullptr, style));  // still refused
    ASSERT_EQ(mesh->PolygonCount(), 1100u);
    // Picks the start, both sides of the switch at 600, both sides of index 1024 and the last
    // facet. Among them 1, 5, 601 and 1025 have texture indices equal to their normals.
    for (std::uint32_t i : {0u, 1u, 2u, 5u, 599u, 600u, 601u, 1023u, 1024u, 1025u, 1026u, 1099u}) {
        IPolygon const* p = nullptr;
        ASSERT_TRUE(mesh->Polygon(i, p)) << i;
        std::uint32_t const n = i % 3 == 0 ? 4u : 3u;
        std::vector<std::uint32_t> v, nn, t;
        for (std::uint32_t k = 0; k < n; ++k) {
            v.push_back(i + k);
            nn.push_back(2 * i + k);
            t.push_back(i % 4 == 1 ? nn.back() : 3 * i + k);
        }
        PolygonRead r = Read(*p);
        EXPECT_EQ(r.vertices, v) << i;
        EXPECT_EQ(r.normals, nn) << i;
        EXPECT_EQ(r.textures, t) << i;
        EXPECT_EQ(r.setIds, (std::vector<std::uint32_t>{i < 600 ? setA : setB})) << i;
        std::uint32_t s = 0;
        // Facets with an odd index were given the style and the others kNoPolygonStyle, which has
        // to read back as not specified.
        EXPECT_EQ(mesh->PolygonStyleIndex(i, s) == kValueSpecified, i % 2 == 1) << i;
    }
    mesh->Destroy();
}

TEST(PolygonMesh, ReservedRoomIsFilledAndOutgrownWithoutLoss) {
    // A fresh mesh told its size keeps its arrays side by side in one piece; each is
    // then outgrown (vertices, normals, polygons, corners, the texture set ids of runs of
    // three polygons) and reserved again.
    for (std::uint32_t room : {0u, 1u, 5u, 40u}) {
        PolygonMesh* mesh = PolygonMesh::Create("room", UTF16String());
        // The corner-wise room is three times the polygon count because the polygons added are
        // triangles. With 30 of them, room for 0, 1 or 5 is outgrown, and room for 40 is not.
        mesh->Reserve(room, room, room, 3 * room, 3 * room);
        for (std::uint32_t i = 0; i < 30; ++i) {
            // Three polygons in a row share a set id, giving ten ids from 0 to 9. The mesh has to
            // copy the id, since this variable ends with each pass while the polygons are read
            // later.
            std::uint32_t const set = i / 3;
            // Asks for room again when 20 polygons are already stored. The call must keep them,
            // whether it has to move the arrays or finds enough room left.
            if (i == 20) mesh->Reserve(7, 7, 7, 21, 21);
            mesh->AddVertex(PolygonVertex(i, 2.0 * i, 3.0 * i));
            mesh->AddNormal(Normal(0, i, 1));
            std::uint32_t const v[3] = {i, i + 1, i + 2}, n[3] = {i, i, i + 1}, t[3] = {i + 5, i + 6, i + 7};
            // Even polygons pass their normal array as texture indices too, so equal and separate
            // lists alternate while the arrays grow.
            ASSERT_TRUE(mesh->AddPolygon(3, v, n, 1, &set, i % 2 ? t : n, PolygonMesh::kNoPolygonStyle));
        }
        ASSERT_EQ(mesh->VertexCount(), 30u) << room;
        ASSERT_EQ(mesh->NormalCount(), 30u) << room;
        ASSERT_EQ(mesh->PolygonCount(), 30u) << room;
        for (std::uint32_t i = 0; i < 30; ++i) {
            PolygonVertex p;
            Normal nn;
            ASSERT_TRUE(mesh->Vertex(i, p));
            ASSERT_TRUE(mesh->NormalAt(i, nn));
            EXPECT_EQ(p, PolygonVertex(i, 2.0 * i, 3.0 * i)) << room << " " << i;
            EXPECT_EQ(nn, Normal(0, i, 1)) << room << " " << i;
            IPolygon const* polygon = nullptr;
            ASSERT_TRUE(mesh->Polygon(i, polygon));
            PolygonRead r = Read(*polygon);
            EXPECT_EQ(r.vertices, (std::vector<std::uint32_t>{i, i + 1, i + 2})) << room << " " << i;
            EXPECT_EQ(r.normals, (std::vector<std::uint32_t>{i, i, i + 1})) << room << " " << i;
            // Odd polygons must give back their own texture indices and even ones the same values
            // as their normals, even where the mesh keeps equal lists once.
            EXPECT_EQ(r.textures, i % 2 ? (std::vector<std::uint32_t>{i + 5, i + 6, i + 7}) : r.normals) << room;
            EXPECT_EQ(r.setIds, (std::vector<std::uint32_t>{i / 3})) << room << " " << i;
        }
        mesh->Destroy();
    }
}

}  // namespace
