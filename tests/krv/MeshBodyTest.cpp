// Bodies from indexed polygon meshes: solids, holes, voids, sheets, merging and failures.
#include "geometry_fixture.h"

#include "krv/mesh_body.h"

namespace {

using loops = std::vector<std::vector<std::size_t>>;

// An in-memory mesh for the body operation. A polygon is a list of loops and a loop a list of
// indices into vertices; the tests put the outer loop first and a hole after it. Lookups go
// through at(), so a polygon, loop or corner number out of range throws instead of reading past
// the end. The indices stored in a loop are not checked, which lets a test plant a bad one.
struct index_mesh : polygon_with_holes_index_mesh_interface {
    std::vector<KRV::position> vertices;
    std::vector<loops> polygons;
    // Mutable because size_to_int is const in the interface and still has to count its calls.
    mutable int narrowed = 0;

    // Does not look for an equal point already present: the same position added twice gives two
    // indices. Polygons that should share a corner must reuse the index returned here.
    std::size_t add(KRV::position const& p) {
        vertices.push_back(p);
        return vertices.size() - 1;
    }
    std::size_t get_num_vertices() const override { return vertices.size(); }
    KRV::position get_vertex_position(std::size_t i) const override { return vertices.at(i); }
    std::size_t get_num_polygons() const override { return polygons.size(); }
    std::size_t get_num_loops(std::size_t p) const override { return polygons.at(p).size(); }
    std::size_t get_num_loop_vertices(std::size_t p, std::size_t l) const override { return polygons.at(p).at(l).size(); }
    std::size_t get_vertex_index(std::size_t p, std::size_t l, std::size_t k) const override {
        return polygons.at(p).at(l).at(k);
    }
    int size_to_int(std::size_t n) const override {
        ++narrowed;
        return static_cast<int>(n);
    }
};

// The eight corners of the box lo..hi (bit 0: x, bit 1: y, bit 2: z) added to the mesh.
std::array<std::size_t, 8> corners(index_mesh& m, KRV::position const& lo, KRV::position const& hi) {
    std::array<std::size_t, 8> c{};
    // The corner number doubles as a bit mask: i = 5 is binary 101, so x and z come from hi and y
    // from lo.
    for (int i = 0; i < 8; ++i)
        c[i] = m.add({i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z()});
    return c;
}

// The box's six sides as quads (outward) or twelve triangles; `flip_every` turns every
// n-th polygon round (0: none), as meshes with careless winding have them.
void box(index_mesh& m, KRV::position const& lo, KRV::position const& hi, bool triangles, int flip_every = 0) {
    // The corners are added once and every side indexes into them, so neighbouring sides share
    // their vertices.
    auto c = corners(m, lo, hi);
    // Each side runs counterclockwise seen from outside. The first one, 0-2-3-1, goes along y and
    // then x, and y cross x points to -z, out of the bottom.
    std::vector<std::array<int, 4>> const sides = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                   {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    int n = 0;
    auto emit = [&](std::vector<std::size_t> loop) {
        // The count runs over the whole box, not per side. With flip_every = 3 and twelve
        // triangles the 3rd, 6th, 9th and 12th are turned; with 1 all of them are.
        if (flip_every && ++n % flip_every == 0) std::reverse(loop.begin(), loop.end());
        m.polygons.push_back({loop});
    };
    for (auto const& s : sides) {
        if (triangles) {
            // Both triangles use the diagonal from s[0] to s[2] and are pushed one after the
            // other. In a mesh holding just this box, side k therefore owns polygons 2k and 2k +
            // 1, which the merging test relies on.
            emit({c[s[0]], c[s[1]], c[s[2]]});
            emit({c[s[0]], c[s[2]], c[s[3]]});
        } else {
            emit({c[s[0]], c[s[1]], c[s[2]], c[s[3]]});
        }
    }
}

class MeshBody : public KrvGeometry {
protected:
    // compute() with the merging and checking given; the body or null.
    BODY* make(index_mesh const& mesh, outcome* result = nullptr, bool merge_faces = false, bool check = false) {
        // Replaces the operation of an earlier call, so op_ answers for the latest body only.
        op_ = std::make_unique<ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH>(mesh);
        EXPECT_TRUE(op_->enable_face_merging(false, merge_faces).ok());
        EXPECT_TRUE(op_->set_check_for_intersections(check).ok());
        outcome o = op_->compute();
        // A caller that passes result judges the outcome itself, as the failure tests do. Without
        // it a failed compute is reported here, and the null body still reaches the caller.
        if (result) *result = o;
        else EXPECT_TRUE(o.ok()) << find_err_ident(o.error_number());
        return op_->get_body();
    }
    // Asks the operation of the last make(), so f has to come from the body that call returned.
    std::vector<int> polygons_of(FACE* f) const {
        KRV::krv_array<int> out;
        EXPECT_TRUE(op_->get_polygon_indices(f, out).ok());
        return std::vector<int>(out.begin(), out.end());
    }
    // Outlives make() so that a test can still ask for polygon indices or try a second compute.
    std::unique_ptr<ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH> op_;
};

TEST_F(MeshBody, ClosedMeshesBecomeOutwardSolidsWhateverTheirWinding) {
    struct Case {
        char const* name;
        bool triangles;
        int flip_every;
        std::size_t faces;
    } const cases[] = {{"quads", false, 0, 6}, {"triangles", true, 0, 12}, {"inside out", false, 1, 6},
                       {"mixed winding", true, 3, 12}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        index_mesh mesh;
        box(mesh, {0, 0, 0}, {10, 10, 10}, c.triangles, c.flip_every);
        BODY* body = make(mesh);
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(KRV::BODY_const_xs(body).is_closed_solid());
        EXPECT_TRUE(KRV::testing::is_valid(body));
        // The volume also checks the orientation: the box given inside out has to come to +1000
        // just like the others.
        EXPECT_NEAR(KRV::testing::volume(body), 1000.0, 1e-9);
        EXPECT_EQ(count_topology(body).faces, c.faces);
        EXPECT_EQ(count_topology(body).vertices, 8u);  // shared, not one per polygon
        std::set<int> seen;
        for (FACE* f : all<FACE>(body)) {
            std::vector<int> p = polygons_of(f);
            ASSERT_EQ(p.size(), 1u);
            seen.insert(p[0]);
        }
        // Each face names one polygon, so as many distinct indices as faces means that no two
        // faces claim the same polygon.
        EXPECT_EQ(seen.size(), c.faces);
        ZKI_DELETE::delete_all(body);
    }
}

TEST_F(MeshBody, FaceMergingJoinsCoplanarPolygonsAndKeepsTheirIndices) {
    index_mesh mesh;
    box(mesh, {0, 0, 0}, {10, 10, 10}, true);
    BODY* body = make(mesh, nullptr, true);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(KRV::testing::volume(body), 1000.0, 1e-9);
    EXPECT_TRUE(KRV::testing::is_valid(body));
    std::vector<FACE*> faces = all<FACE>(body);
    ASSERT_EQ(faces.size(), 6u);
    std::set<int> seen;
    for (FACE* f : faces) {
        std::vector<int> p = polygons_of(f);
        ASSERT_EQ(p.size(), 2u);
        // Integer division gives the side: polygons 6 and 7 both yield 3, while 7 and 8 yield 3
        // and 4 and would betray a merge across an edge of the box.
        EXPECT_EQ(p[0] / 2, p[1] / 2) << "the two triangles of one side";
        seen.insert(p.begin(), p.end());
        // Two triangles of 50 make one full side of 10 x 10.
        EXPECT_NEAR(KRV::testing::area(f), 100.0, 1e-9);
    }
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_GT(mesh.narrowed, 0) << "indices are narrowed by the mesh";
    ZKI_DELETE::delete_all(body);
}

TEST_F(MeshBody, HolesBecomeInnerLoopsAndInnerClosedPiecesVoids) {
    // A 10-cube with a 2 x 2 square hole through it: top and bottom have a hole each.
    index_mesh drilled;
    auto o = corners(drilled, {0, 0, 0}, {10, 10, 10});
    // The hole's corners span the same z range as the cube, so its rims lie in the planes of the
    // bottom and the top.
    auto h = corners(drilled, {4, 4, 0}, {6, 6, 10});
    // The two polygons with holes come first, then the four outer walls, then the four walls of
    // the tunnel. The tunnel walls reuse the indices of the rims, which is what closes the mesh.
    drilled.polygons = {
        {{o[0], o[2], o[3], o[1]}, {h[0], h[1], h[3], h[2]}},  // bottom; the hole runs either way
        {{o[4], o[5], o[7], o[6]}, {h[4], h[5], h[7], h[6]}},  // top
        {{o[0], o[1], o[5], o[4]}}, {{o[2], o[6], o[7], o[3]}}, {{o[0], o[4], o[6], o[2]}}, {{o[1], o[3], o[7], o[5]}},
        {{h[0], h[4], h[5], h[1]}}, {{h[2], h[3], h[7], h[6]}}, {{h[0], h[2], h[6], h[4]}}, {{h[1], h[5], h[7], h[3]}}};
    BODY* body = make(drilled);
    ASSERT_NE(body, nullptr);
    // The tunnel takes away 2 x 2 x 10 = 40.
    EXPECT_NEAR(KRV::testing::volume(body), 1000.0 - 40.0, 1e-9);
    EXPECT_TRUE(KRV::testing::is_valid(body));
    // Six outer sides and four tunnel walls.
    EXPECT_EQ(count_topology(body).faces, 10u);
    // Eight walls with one loop each, and two loops each for top and bottom: 8 + 4 = 12.
    EXPECT_EQ(count_topology(body).loops, 12u);
    ZKI_DELETE::delete_all(body);

    // A 10-cube holding a 6-cube as a void, and a 1-cube inside that void as a lump.
    index_mesh hollow;
    box(hollow, {0, 0, 0}, {10, 10, 10}, false);
    box(hollow, {2, 2, 2}, {8, 8, 8}, true);
    // Every second quad is turned here, so the innermost piece has mixed winding as well.
    box(hollow, {4, 4, 4}, {5, 5, 5}, false, 2);
    body = make(hollow);
    ASSERT_NE(body, nullptr);
    // The void removes 6 x 6 x 6 = 216 and the innermost cube adds 1 again, giving 785.
    EXPECT_NEAR(KRV::testing::volume(body), 1000.0 - 216.0 + 1.0, 1e-9);
    // The outer cube and its void form one lump with two shells. The innermost cube is solid again
    // and is a lump of its own with the third shell.
    EXPECT_EQ(count_topology(body).lumps, 2u);
    EXPECT_EQ(count_topology(body).shells, 3u);
    EXPECT_TRUE(KRV::testing::is_valid(body));
    ZKI_DELETE::delete_all(body);
}

TEST_F(MeshBody, OpenMeshesBecomeSheetsFacingTheirFirstPolygon) {
    index_mesh mesh;
    // A 4 x 3 rectangle in the plane z = 0, split into two triangles along the diagonal from a to
    // c.
    std::size_t a = mesh.add({0, 0, 0}), b = mesh.add({4, 0, 0}), c = mesh.add({4, 3, 0}), d = mesh.add({0, 3, 0});
    // The second triangle runs the other way and a repeated corner is dropped.
    mesh.polygons = {{{a, b, c, c}}, {{a, d, c}}};
    BODY* body = make(mesh);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(KRV::BODY_const_xs(body).is_sheet_body());
    EXPECT_NEAR(KRV::testing::area(body), 12.0, 1e-9);
    // Four sides and the diagonal, which both triangles share; unshared it would count twice and
    // give 6.
    EXPECT_EQ(count_topology(body).edges, 5u);
    for (FACE* f : all<FACE>(body)) {
        KRV::surface_const_xs s(f->geometry());
        KRV::unit_vector n = s.eval_normal(KRV::par_pos(0, 0));
        // The surface normal knows nothing of the face's sense, so a reversed face flips the sign.
        // The first polygon a, b, c runs counterclockwise seen from +z, hence +1 for both faces.
        EXPECT_NEAR((f->reversed() ? -1 : 1) * n.z(), 1.0, 1e-12);
    }
    ZKI_DELETE::delete_all(body);
}

TEST_F(MeshBody, BadMeshesFailWithoutABody) {
    auto square = [](index_mesh& m, double lift) {
        // Only c is lifted, which bends the square out of its plane unless lift is 0. The valid
        // indices are 0 to 3, so the 4 planted by one of the cases is the first one outside.
        std::size_t a = m.add({0, 0, 0}), b = m.add({1, 0, 0}), c = m.add({1, 1, lift}), d = m.add({0, 1, 0});
        m.polygons.push_back({{a, b, c, d}});
    };
    struct Case {
        char const* name;
        std::function<void(index_mesh&)> fill;
        int error;
    } const cases[] = {
        {"no polygons", [](index_mesh& m) { m.add({0, 0, 0}); }, KRV::err::bad_argument},
        {"only degenerate polygons",
         [](index_mesh& m) {
             // Three points on one line, and below a loop with a repeated corner: neither polygon
             // encloses an area.
             std::size_t a = m.add({0, 0, 0}), b = m.add({1, 0, 0}), c = m.add({2, 0, 0});
             m.polygons = {{{a, b, c}}, {{a, a, b}}};
         },
         KRV::err::bad_argument},
        {"vertex index outside", [&](index_mesh& m) { square(m, 0); m.polygons[0][0][2] = 4; }, KRV::err::bad_argument},
        {"not planar", [&](index_mesh& m) { square(m, 0.01); }, KRV::err::bad_geometry},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        index_mesh mesh;
        c.fill(mesh);
        outcome o;
        // Passing o keeps make() from reporting the expected failure as an error of its own.
        EXPECT_EQ(make(mesh, &o), nullptr);
        EXPECT_EQ(o.error_number(), c.error);
    }
    // Nearly planar within the tolerance is accepted; a second compute is refused.
    index_mesh fine;
    square(fine, 1e-7);
    BODY* body = make(fine);
    ASSERT_NE(body, nullptr);
    // The refusal must not disturb the first result: get_body() still returns the same body
    // afterwards.
    EXPECT_EQ(op_->compute().error_number(), KRV::err::bad_argument);
    EXPECT_EQ(op_->get_body(), body);
    KRV::krv_array<int> p;
    EXPECT_EQ(op_->get_polygon_indices(nullptr, p).error_number(), KRV::err::null_argument);
    ZKI_DELETE::delete_all(body);
}

TEST_F(MeshBody, IntersectionCheckRefusesCrossingFaces) {
    index_mesh mesh;
    std::size_t a = mesh.add({0, 0, 0}), b = mesh.add({4, 0, 0}), c = mesh.add({0, 4, 0});
    // The edge from d to e pierces the plane z = 0 at (1, 1, 0), which lies inside the first
    // triangle because 1 + 1 < 4. The two triangles share no vertex, so they truly cross.
    std::size_t d = mesh.add({1, 1, -1}), e = mesh.add({1, 1, 1}), f = mesh.add({5, 5, 0});
    mesh.polygons = {{{a, b, c}}, {{d, e, f}}};
    outcome o;
    EXPECT_EQ(make(mesh, &o, false, true), nullptr);
    EXPECT_EQ(o.error_number(), KRV::err::self_intersection);
    // The same mesh builds when the check is off: crossing faces are refused only on request.
    BODY* body = make(mesh, &o, false, false);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(count_topology(body).faces, 2u);
    ZKI_DELETE::delete_all(body);
}

}  // namespace
