// Triangulation of mesh polygons: triangles cover the polygon (holes left open) and
// carry their corners' vertex, normal and texture indices.
#include <gvxkrv/PolygonMeshToKRVBodyUtil.h>

#include <gvx/Polygon.h>
#include <gvx/PolygonMesh.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <memory>
#include <set>
#include <vector>

namespace {

using GVX::PolygonMeshToKRVBodyUtil;

// Meshes are released through Destroy, not delete. A unique_ptr does not call its deleter on null,
// so no check is needed.
struct MeshDeleter {
    void operator()(GVX::PolygonMesh* m) const { m->Destroy(); }
};
using MeshPtr = std::unique_ptr<GVX::PolygonMesh, MeshDeleter>;

// Takes over the raw polygons that the triangulation returns and deletes them at the end of the
// scope, also when an assertion leaves the test early.
struct Triangles {
    std::vector<std::unique_ptr<GVX::IPolygon>> owned;
    explicit Triangles(std::vector<GVX::IPolygon*> made) {
        for (GVX::IPolygon* p : made) owned.emplace_back(p);
    }
    std::size_t size() const { return owned.size(); }
    GVX::IPolygon const& operator[](std::size_t i) const { return *owned[i]; }
};

// Signed area along +z of the triangles, from the mesh's positions.
double AreaZ(GVX::IPolygonMesh const& mesh, Triangles const& t) {
    double sum = 0;
    for (auto const& p : t.owned) {
        EXPECT_EQ(p->CornerCount(), 3u);
        GVX::Position a, b, c;
        mesh.VertexPosition(p->VertexIndices()[0], a);
        mesh.VertexPosition(p->VertexIndices()[1], b);
        mesh.VertexPosition(p->VertexIndices()[2], c);
        // Half the z component of the cross product, positive for a counter-clockwise triangle.
        // Corners (0,0), (10,0), (10,10) give (10 * 10 - 0 * 10) / 2 = 50.
        double const z = ((b.X() - a.X()) * (c.Y() - a.Y()) - (b.Y() - a.Y()) * (c.X() - a.X())) / 2;
        // Checked per triangle because in the sum a flipped triangle could cancel an overlapping
        // one and leave the right total.
        EXPECT_GT(z, 0) << "every triangle runs as its polygon";
        sum += z;
    }
    return sum;
}

// A mesh with the square 0..10 (vertices 0-3, counter-clockwise) and the square 4..6
// (vertices 4-7) in z = 0.
MeshPtr Squares() {
    MeshPtr mesh(GVX::PolygonMesh::Create("m", u"M"));
    for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}, {4, 4}, {6, 4}, {6, 6}, {4, 6}})
        mesh->AddVertex({double(x), double(y), 0});
    return mesh;
}

// The result is a raw pointer without an owner: callers wrap it in a unique_ptr or hand it on to a
// mesh or an outer polygon.
GVX::EditablePolygon* Loop(std::vector<std::uint32_t> const& corners) {
    GVX::EditablePolygon* p = GVX::PolygonFactory::Create(static_cast<std::uint32_t>(corners.size()));
    p->SetVertexIndices(static_cast<std::uint32_t>(corners.size()), corners.data());
    return p;
}

// A missing index array becomes an empty vector, so it can be compared without reading through
// null.
std::vector<std::uint32_t> Indices(std::uint32_t const* from, std::size_t n) {
    return from ? std::vector<std::uint32_t>(from, from + n) : std::vector<std::uint32_t>{};
}

TEST(PolygonTriangulation, QuadsSplitWithTheirCornersIndices) {
    MeshPtr mesh = Squares();
    std::unique_ptr<GVX::EditablePolygon> triangle(Loop({0, 1, 2}));
    // A triangle needs no splitting, and the answer is an empty list, not a copy of it.
    EXPECT_TRUE(PolygonMeshToKRVBodyUtil::DoTriangulationForPolygon(triangle.get(), mesh.get()).empty());

    // Corner k has normal index 10 + k and, in sets 3 and 5, texture indices 20 + k and 30 + k.
    std::unique_ptr<GVX::EditablePolygon> quad(Loop({0, 1, 2, 3}));
    std::uint32_t const normals[4] = {10, 11, 12, 13}, sets[2] = {3, 5};
    // Texture indices are interleaved by corner: entry 2k belongs to set 3 and entry 2k + 1 to set
    // 5. Corner 2 has 22 and 32.
    std::uint32_t const textures[8] = {20, 30, 21, 31, 22, 32, 23, 33};
    ASSERT_TRUE(quad->SetNormalIndices(4, normals));
    ASSERT_TRUE(quad->SetTextureIndices(2, 2, sets, 8, textures));
    Triangles t(PolygonMeshToKRVBodyUtil::DoTriangulationForPolygon(quad.get(), mesh.get()));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_DOUBLE_EQ(AreaZ(*mesh, t), 100.0);
    std::set<std::uint32_t> used;
    for (std::size_t i = 0; i < t.size(); ++i) {
        std::vector<std::uint32_t> v = Indices(t[i].VertexIndices(), 3);
        used.insert(v.begin(), v.end());
        std::vector<std::uint32_t> n = Indices(t[i].NormalIndices(), 3);
        ASSERT_EQ(t[i].TextureSetCount(), 2u);
        EXPECT_EQ(Indices(t[i].TextureSetIds(), 2), (std::vector<std::uint32_t>{3, 5}));
        std::vector<std::uint32_t> tex = Indices(t[i].TextureIndices(), 6);
        // Which diagonal is cut is left open. Corner k of the quad is vertex k, so the vertex
        // number tells what the other indices must be: vertex 2 needs normal 12 and textures 22
        // and 32.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(n[k], 10 + v[k]);
            EXPECT_EQ(tex[2 * k], 20 + v[k]);
            EXPECT_EQ(tex[2 * k + 1], 30 + v[k]);
        }
    }
    EXPECT_EQ(used.size(), 4u);

    // Without normals the triangles have none; a corner outside the mesh takes no part.
    std::unique_ptr<GVX::EditablePolygon> pentagon(Loop({0, 1, 99, 2, 3}));
    Triangles p(PolygonMeshToKRVBodyUtil::DoTriangulationForPolygon(pentagon.get(), mesh.get()));
    ASSERT_EQ(p.size(), 2u);
    EXPECT_DOUBLE_EQ(AreaZ(*mesh, p), 100.0);
    for (std::size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].NormalIndices(), nullptr);
        EXPECT_EQ(p[i].TextureSetCount(), 0u);
        for (std::uint32_t v : Indices(p[i].VertexIndices(), 3)) EXPECT_LT(v, 4u);
    }
}

// The hole is tried in both directions, and with and without normals of its own, as the outline
// alone having normals is a separate case.
TEST(PolygonTriangulation, HolesStayOpenAndInnerCornersKeepTheirOwnData) {
    MeshPtr mesh = Squares();
    std::uint32_t const outerNormals[4] = {0, 1, 2, 3};
    struct Case {
        char const* name;
        bool innerNormals;
        bool holeClockwise;
    } const cases[] = {{"inner normals", true, false}, {"no inner normals", false, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<GVX::EditablePolygonWithInnerLoops> holed(GVX::PolygonFactory::CreateWithInnerLoops(4));
        std::uint32_t const outer[4] = {0, 1, 2, 3};
        holed->SetVertexIndices(4, outer);
        holed->SetNormalIndices(4, outerNormals);
        std::vector<std::uint32_t> const corners =
            c.holeClockwise ? std::vector<std::uint32_t>{4, 7, 6, 5} : std::vector<std::uint32_t>{4, 5, 6, 7};
        GVX::EditablePolygon* hole = Loop(corners);
        // Normal indices equal vertex indices here, so a triangle's normals can be compared
        // directly with its vertices.
        if (c.innerNormals) hole->SetNormalIndices(4, corners.data());
        holed->AddInnerLoop(hole);
        holed->AddInnerLoop(static_cast<GVX::IPolygon*>(nullptr));  // skipped
        Triangles t(PolygonMeshToKRVBodyUtil::DoTriangulationForPolygon(holed.get(), mesh.get()));
        // A polygon with c corners and h holes splits into c + 2h - 2 triangles: 8 + 2 - 2 = 8.
        // The null loop counts for nothing.
        ASSERT_EQ(t.size(), 8u);  // 4 + 4 corners, one hole
        EXPECT_NEAR(AreaZ(*mesh, t), 96.0, 1e-12);
        for (std::size_t i = 0; i < t.size(); ++i) {
            std::vector<std::uint32_t> v = Indices(t[i].VertexIndices(), 3);
            // Hole vertices are numbered from 4, so the largest index tells whether a triangle has
            // a corner on the hole.
            bool const touchesHole = *std::max_element(v.begin(), v.end()) >= 4;
            // Normals are kept or dropped for a whole triangle: one corner without a normal leaves
            // the triangle with none.
            if (c.innerNormals || !touchesHole)
                EXPECT_EQ(Indices(t[i].NormalIndices(), 3), v);  // normal index k sits at vertex k
            else
                EXPECT_EQ(t[i].NormalIndices(), nullptr);
        }
    }
}

TEST(PolygonTriangulation, MeshOptionsChooseThePolygons) {
    MeshPtr mesh = Squares();
    // The four points form a unit square at x = 20: (20,0), (21,0), (21,1), (20,1),
    // counter-clockwise.
    for (int i = 0; i < 4; ++i) mesh->AddVertex({20.0 + (i == 1 || i == 2), double(i >= 2), 0});  // 8..11
    mesh->AddIPolygon(Loop({0, 1, 2, 3}), {});
    mesh->AddIPolygon(Loop({8, 9, 10}), {});
    auto* holed = GVX::PolygonFactory::CreateWithInnerLoops(4);
    std::uint32_t const outer[4] = {0, 1, 2, 3};
    holed->SetVertexIndices(4, outer);
    holed->AddInnerLoop(Loop({4, 5, 6, 7}));
    mesh->AddIPolygon(holed, {});
    mesh->AddIPolygon(Loop({8, 9, 10, 11}), {});
    mesh->AddIPolygon(Loop({8, 9, 8, 9}), {});  // no area: the triangulator cannot split it

    using Map = std::unordered_map<unsigned long, std::vector<GVX::IPolygon*>>;
    // Returns the number of triangles per polygon in an ordered map for comparison. It covers the
    // whole of map, including entries from earlier runs, so map has to be released before a fresh
    // count.
    auto run = [&](GVX::IPolygonMesh const* m, GVX::TriangulatePolygonMeshOptionEnum option, Map& map) {
        PolygonMeshToKRVBodyUtil::DoTriangulationForPolygonMesh(m, option, map);
        std::map<unsigned long, std::size_t> sizes;
        for (auto const& [index, list] : map) sizes[index] = list.size();
        return sizes;
    };
    // The map holds raw pointers that belong to the caller, so they are deleted before the entries
    // are cleared.
    auto release = [](Map& map) {
        for (auto& [index, list] : map)
            for (GVX::IPolygon* p : list) delete p;
        map.clear();
    };
    Map map;
    // Polygon 1 is already a triangle and polygon 4 has no area; neither gets an entry, not even
    // an empty one.
    EXPECT_EQ(run(mesh.get(), GVX::kTriangulateAllPolygons, map),
              (std::map<unsigned long, std::size_t>{{0, 2}, {2, 8}, {3, 2}}));
    // An entry already there stays as it was.
    GVX::IPolygon* first = map[0][0];
    // Runs again on the filled map. Replacing a list would lose the pointers to the polygons made
    // before, which release could then no longer delete.
    run(mesh.get(), GVX::kTriangulateAllPolygons, map);
    EXPECT_EQ(map[0][0], first);
    release(map);
    EXPECT_EQ(run(mesh.get(), GVX::kTriangulatePolygonsWithInnerLoops, map),
              (std::map<unsigned long, std::size_t>{{2, 8}}));
    release(map);
    // The map is empty after the release, so an empty result shows that this option, and the null
    // mesh below, add nothing.
    EXPECT_TRUE(run(mesh.get(), GVX::kTriangulateNoPolygons, map).empty());
    EXPECT_TRUE(run(nullptr, GVX::kTriangulateAllPolygons, map).empty());
}

}  // namespace
