// Face-by-face building: a tetrahedron through ZKI_BREP, its volume and topology, and
// the refusals of the setters and of post_process.
#include "geometry_fixture.h"

#include <array>

#include "krv/brep.h"
#include "krv/bspline.h"
#include "krv/face_param.h"
#include "krv/topt.h"

using KRV::position;

namespace {

// The unit corner tetrahedron, corners 0..3, built face by face.
struct tetrahedron {
    position points[4] = {position(0, 0, 0), position(1, 0, 0), position(0, 1, 0), position(0, 0, 1)};
    // Faces as corner triples, each running anticlockwise seen from outside.
    std::vector<std::array<int, 3>> faces = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    bool inside_out = false;  // every loop and normal turned towards the inside

    ZKI_BREP brep;
    BODY* body = nullptr;
    SHELL* shell = nullptr;
    // Indexed like points, so a corner number in faces selects both the vertex and its position.
    VERTEX* vertices[4] = {};
    // One entry for each edge made so far, under its corner pair in the direction it was first
    // asked for.
    std::vector<std::pair<std::array<int, 2>, EDGE*>> edges;
    // The curves handed to set_curve remain the property of this struct and are destroyed with it.
    // A test may therefore still look at them after the build.
    std::vector<curve*> free_curves;

    ~tetrahedron() {
        for (curve* c : free_curves) KRV::curve_xs::destroy(c).set_checked();
    }

    // Finds or makes the edge between two corners and says whether it runs against the direction
    // asked for. The two faces at an edge pass it in opposite directions: face {0, 2, 1} makes the
    // edge 1 to 0, and face {0, 1, 3} later asks for 0 to 1 and gets that edge with reversed set.
    EDGE* edge_between(int a, int b, bool& reversed) {
        for (auto const& [ends, e] : edges) {
            if (ends[0] == a && ends[1] == b) return reversed = false, e;
            if (ends[0] == b && ends[1] == a) return reversed = true, e;
        }
        EDGE* e = nullptr;
        EXPECT_TRUE(brep.add_edge(vertices[a], vertices[b], e).ok());
        // The line is drawn from a to b like the edge itself, so the sense passed below is false.
        curve* c = KRV::straight_xs::make(points[a], points[b]);
        free_curves.push_back(c);
        EXPECT_TRUE(brep.set_curve(e, c, false, 0).ok());
        // Without this entry the second face would make an edge of its own and the shell would not
        // close.
        edges.push_back({{a, b}, e});
        return reversed = false, e;
    }

    // Answers the outcome of post_process.
    outcome build(bool solid = true, bool check = true) {
        LUMP* lump = nullptr;
        EXPECT_TRUE(brep.add_body(body).ok());
        EXPECT_TRUE(brep.add_lump(lump).ok());
        EXPECT_TRUE(brep.set_lump(body, lump).ok());
        EXPECT_TRUE(brep.add_shell(shell).ok());
        EXPECT_TRUE(brep.set_shell(lump, shell).ok());
        // The positions must be in place before the faces are made, because set_curve with
        // tolerance 0 measures each curve against its edge's vertices.
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(brep.add_vertex(vertices[i]).ok());
            EXPECT_TRUE(brep.set_position(vertices[i], points[i]).ok());
        }
        for (std::array<int, 3> corners : faces) {
            // corners is a copy, so the table of faces stays as it is. Swapping two corners turns
            // the loop and, through the cross product below, the normal as well.
            if (inside_out) std::swap(corners[1], corners[2]);
            EDGE* ring[3];
            bool reversed[3];
            // The remainder leads the third side back to the first corner.
            for (int k = 0; k < 3; ++k) ring[k] = edge_between(corners[k], corners[(k + 1) % 3], reversed[k]);
            LOOP* loop = nullptr;
            FACE* face = nullptr;
            EXPECT_TRUE(brep.add_loop(loop).ok());
            EXPECT_TRUE(brep.add_face(face).ok());
            EXPECT_TRUE(brep.set_face(shell, face).ok());
            EXPECT_TRUE(brep.set_loop(face, loop).ok());
            EXPECT_TRUE(brep.add_coedges_to_loop(loop, 3, ring, reversed).ok());
            position const& p = points[corners[0]];
            // For corners that run anticlockwise seen from outside, this product points outwards.
            // Face {0, 2, 1} gives (0, 1, 0) x (1, 0, 0) = (0, 0, -1), away from the solid above
            // it.
            KRV::vector n = KRV::cross(points[corners[1]] - p, points[corners[2]] - p);
            plane* surface = KRV::plane_xs::make(p, KRV::normalise(n));
            EXPECT_TRUE(brep.set_surface(face, surface, false, 0).ok());
            // The plane can go at once, since the face does not depend on it after set_surface.
            KRV::surface_xs::destroy(surface).set_checked();
        }
        return brep.post_process(body, solid, check);
    }
};

}  // namespace

TEST_F(KrvGeometry, BrepBuildsAClosedTetrahedronFaceByFace) {
    tetrahedron t;
    ASSERT_EQ(t.build().error_number(), 0);
    // The counts are lumps, shells, faces, loops, coedges, edges, vertices and wires. Four
    // triangles have 4 * 3 = 12 coedges, two for each of the 6 edges.
    EXPECT_EQ(count_topology(t.body), (topology_counts{1, 1, 4, 4, 12, 6, 4, 0}));
    EXPECT_TRUE(KRV::BODY_const_xs(t.body).is_closed_solid());
    // A third of the base area 1/2 times the height 1.
    EXPECT_NEAR(KRV::testing::volume(t.body), 1.0 / 6, 1e-12);
    EXPECT_TRUE(KRV::testing::is_valid(t.body));
    // The body holds copies: the given curves stay free-standing.
    for (curve* c : t.free_curves) EXPECT_TRUE(KRV::testing::is_free_standing(c));
    for (EDGE* e : all<EDGE>(t.body)) {
        EXPECT_FALSE(KRV::testing::is_free_standing(e->geometry()));
        // The parameter on these lines measures length: the edge between corners 1 and 2 has a
        // range of length sqrt(2).
        EXPECT_NEAR(e->param_range().length(), (e->end()->point() - e->start()->point()).len(), 1e-12);
    }
}

TEST_F(KrvGeometry, BrepRefusesWhatWouldNotMakeABody) {
    {
        SCOPED_TRACE("an open shell is no solid, but a sheet may be");
        tetrahedron t;
        // Takes away the slanted face {1, 2, 3}, which leaves three edges with one coedge each.
        t.faces.pop_back();
        EXPECT_EQ(t.build(true, false).error_number(), KRV::err::bad_topology);
        // The same body is taken once it need not be a solid, so the refusal before did not spoil
        // it.
        EXPECT_EQ(t.brep.post_process(t.body, false, false).error_number(), 0);
    }
    {
        SCOPED_TRACE("inside out");
        tetrahedron t;
        t.inside_out = true;
        // The shell is closed, so its topology passes, but its volume counts as negative. The
        // refusal comes although check is false.
        EXPECT_EQ(t.build(true, false).error_number(), KRV::err::sanity_check_failed);
    }
    ZKI_BREP brep;
    VERTEX* a = nullptr;
    VERTEX* b = nullptr;
    EDGE* e = nullptr;
    ASSERT_TRUE(brep.add_vertex(a).ok());
    ASSERT_TRUE(brep.add_vertex(b).ok());
    ASSERT_TRUE(brep.set_position(b, position(1, 0, 0)).ok());
    ASSERT_TRUE(brep.add_edge(a, b, e).ok());
    // The line passes b, which is at (1, 0, 0), at a distance of 1. That is too far for tolerance
    // 0 and near enough for 2.0.
    curve* off = KRV::straight_xs::make(position(0, 1, 0), position(1, 1, 0));
    EXPECT_EQ(brep.set_curve(e, off, false, 0).error_number(), KRV::err::bad_geometry);
    // A refused curve leaves the edge without geometry.
    EXPECT_EQ(e->geometry(), nullptr);
    EXPECT_EQ(brep.set_curve(e, off, false, 2.0).error_number(), 0) << "within the edge's tolerance";
    EXPECT_EQ(brep.set_curve(e, off, false, -1.0).error_number(), KRV::err::bad_argument);
    KRV::curve_xs::destroy(off).set_checked();

    LOOP* loop = nullptr;
    ASSERT_TRUE(brep.add_loop(loop).ok());
    // The valid edge comes first, so a setter that added coedges before it had looked at the whole
    // list would leave one in the loop.
    EDGE* const with_null[2] = {e, nullptr};
    bool const senses[2] = {false, true};
    EXPECT_EQ(brep.add_coedges_to_loop(loop, 2, with_null, senses).error_number(), KRV::err::null_argument);
    EXPECT_EQ(loop->start(), nullptr) << "nothing is added on a refusal";
    EXPECT_EQ(brep.add_coedges_to_loop(loop, 0, with_null, senses).error_number(), KRV::err::bad_argument);

    FACE* face = nullptr;
    ASSERT_TRUE(brep.add_face(face).ok());
    plane* p = KRV::plane_xs::make(position(0, 0, 0), KRV::unit_vector(0, 0, 1));
    EXPECT_EQ(brep.set_surface(face, p, false, 1).error_number(), KRV::err::bad_argument);
    KRV::surface_xs::destroy(p).set_checked();
    EXPECT_EQ(brep.set_lump(nullptr, nullptr).error_number(), KRV::err::null_argument);
}

TEST_F(KrvGeometry, BrepEdgeTakesItsCurveBeforeItsVerticesUnderTheAcceptingPolicy) {
    using KRV::illegal_geometry_policy;
    ZKI_BREP brep;
    VERTEX* a = nullptr;
    VERTEX* b = nullptr;
    ASSERT_TRUE(brep.add_vertex(a).ok());
    ASSERT_TRUE(brep.add_vertex(b).ok());
    ASSERT_TRUE(brep.set_position(b, position(2, 0.01, 0)).ok());  // 0.01 off the x axis
    curve* axis = KRV::straight_xs::make(position(0, 0, 0), position(1, 0, 0));

    EDGE* e = nullptr;
    // The edge is made without vertices, so set_curve has nothing to measure the axis against.
    ASSERT_TRUE(brep.add_edge(e).ok());
    EXPECT_EQ(brep.set_curve(e, axis, false, illegal_geometry_policy::refuse).error_number(), KRV::err::bad_topology)
        << "refusing needs the vertices first";
    // The sense true makes the edge run against the axis. It gets its bounds when the vertices
    // follow.
    ASSERT_EQ(brep.set_curve(e, axis, true, illegal_geometry_policy::accept).error_number(), 0);
    EXPECT_FALSE(e->has_bounds());
    ASSERT_EQ(brep.set_vertices(e, b, a).error_number(), 0);
    EXPECT_EQ(e->start(), b);
    EXPECT_TRUE(KRV::EDGE_xs(e).reversed());
    KRV::interval range;
    ASSERT_TRUE(KRV::EDGE_xs(e).param_range(range).ok());
    // A reversed edge counts its parameter with the opposite sign. It starts at b, where the axis
    // has parameter 2, and ends at a, where it has 0, so the range runs from -2 to 0 and still
    // rises.
    EXPECT_NEAR(range.start_pt(), -2.0, 1e-12);
    EXPECT_NEAR(range.end_pt(), 0.0, 1e-12);
    EXPECT_NEAR(e->tolerance(), 0.01, 1e-9) << "the gap becomes the edge's tolerance";
    EXPECT_FALSE(KRV::EDGE_const_xs(e).is_intcurve());

    EDGE* strict = nullptr;
    // The same vertices and the same axis as before: under the refusing policy the gap of 0.01 is
    // an error and does not become a tolerance.
    ASSERT_TRUE(brep.add_edge(a, b, strict).ok());
    EXPECT_EQ(brep.set_curve(strict, axis, false, illegal_geometry_policy::refuse).error_number(),
              KRV::err::bad_geometry);
    // On a straight line, equal end vertices leave a range of length zero. On the closed curve
    // further down they mean the whole curve.
    EXPECT_EQ(brep.set_vertices(e, a, a).error_number(), KRV::err::bad_geometry) << "an empty edge";
    EXPECT_EQ(e->start(), b) << "a refused change keeps the vertices";
    KRV::curve_xs::destroy(axis).set_checked();

    // A closed B-spline without period (a circle's fit) runs once round from its one vertex.
    curve* circle = KRV::testing::make_circle_curve(position(0, 0, 0), KRV::unit_vector(0, 0, 1), KRV::vector(1, 0, 0));
    bs3_curve_def* fit = nullptr;
    double achieved = 0.0;
    ASSERT_TRUE(ZKI_APPROX_CURVE(circle).get_approx(fit, achieved).ok());
    intcurve* closed = KRV::intcurve_xs::make(fit);
    // The fit belongs to the test and is no longer needed once the intcurve is made.
    KRV::bs3_curve_xs::destroy(fit);
    // The case depends on a curve that meets itself without being periodic, so both are made sure
    // of before it is used.
    ASSERT_TRUE(KRV::curve_const_xs(closed).closed());
    ASSERT_FALSE(KRV::curve_const_xs(closed).periodic());
    VERTEX* on = nullptr;
    ASSERT_TRUE(brep.add_vertex(on).ok());
    ASSERT_TRUE(brep.set_position(on, position(1, 0, 0)).ok());
    EDGE* ring = nullptr;
    ASSERT_TRUE(brep.add_edge(ring).ok());
    ASSERT_EQ(brep.set_curve(ring, closed, false, illegal_geometry_policy::accept).error_number(), 0);
    ASSERT_EQ(brep.set_vertices(ring, on, on).error_number(), 0);
    EXPECT_TRUE(KRV::EDGE_const_xs(ring).is_intcurve());
    // With both ends at one vertex the edge takes the curve's whole range, not an empty one.
    EXPECT_EQ(ring->param_range(), KRV::curve_const_xs(closed).param_range());
    KRV::curve_xs::destroy(closed).set_checked();
}

TEST_F(KrvGeometry, BrepPostProcessGivesEveryCoedgeItsParameterCurve) {
    tetrahedron t;
    // Neither solid nor check is asked for, yet post_process still supplies the parameter curves.
    ASSERT_EQ(t.build(false, false).error_number(), 0);
    for (COEDGE* c : all<COEDGE>(t.body)) ASSERT_NE(c->pcurve(), nullptr);
    EXPECT_NEAR(KRV::testing::volume(t.body), 1.0 / 6, 1e-12);
    EXPECT_TRUE(KRV::testing::is_valid(t.body));

    // A caller's curve, taken from the engine's fit in the kernel convention: checked
    // against the edge when a tolerance is given.
    COEDGE* c = all<COEDGE>(t.body).front();
    ZKI_FACE_PARAM fit(c->loop()->face());
    bs2_curve_def* exact = nullptr;
    ASSERT_TRUE(fit.get_approx(c, exact).ok());
    EXPECT_EQ(t.brep.set_parameter_space_curve(c, exact, 1e-6).error_number(), 0);
    // Shifts the curve by 0.5 in its first parameter, so it no longer lies under the edge and
    // misses the tolerance of 1e-3 by far.
    KRV::bs2_curve_xs(exact) *= KRV::par_transf(1, 1, 0.5, 0);
    EXPECT_EQ(t.brep.set_parameter_space_curve(c, exact, 1e-3).error_number(), KRV::err::bad_geometry);
    EXPECT_EQ(t.brep.set_parameter_space_curve(c, exact, -1.0).error_number(), KRV::err::bad_argument);
    // A tolerance of 0 turns the comparison off: the shifted curve refused above is now accepted.
    EXPECT_EQ(t.brep.set_parameter_space_curve(c, exact, 0.0).error_number(), 0) << "taken as given";
    // The caller still owns the curve after the calls, whether they took or refused it.
    KRV::bs2_curve_xs::destroy(exact);
    EXPECT_EQ(t.brep.set_parameter_space_curve(c, nullptr, 0.0).error_number(), KRV::err::null_argument);
}

TEST_F(KrvGeometry, ToptReversesABodyAndRemovesFaces) {
    BODY* box = block(position(0, 0, 0), position(1, 2, 3));
    ASSERT_NE(box, nullptr);
    tetrahedron t;
    ASSERT_EQ(t.build(false, false).error_number(), 0);
    ASSERT_EQ(ZKI_TOPT::reverse_body(t.body).error_number(), 0);
    // The sign of the volume shows which way the faces look, so reversing the body turns 1/6 into
    // -1/6 and a second reversal restores it.
    EXPECT_NEAR(KRV::testing::volume(t.body), -1.0 / 6, 1e-12) << "inside out";
    for (COEDGE* c : all<COEDGE>(t.body)) EXPECT_NE(c->pcurve(), nullptr) << "p-curves stay where they lie";
    ASSERT_EQ(ZKI_TOPT::reverse_body(t.body).error_number(), 0);
    EXPECT_NEAR(KRV::testing::volume(t.body), 1.0 / 6, 1e-12);
    EXPECT_TRUE(KRV::testing::is_valid(t.body));
    EXPECT_EQ(t.brep.post_process(t.body, true, true).error_number(), 0);

    std::vector<FACE*> faces = all<FACE>(box);
    // The same face is listed twice and must be deleted once, without an error.
    FACE* two[2] = {faces[0], faces[0]};
    ASSERT_EQ(ZKI_TOPT::remove_and_delete(2, two).error_number(), 0);
    // One face goes with its loop and four coedges, from 24 to 20. The 12 edges and 8 vertices
    // stay, because the neighbouring faces still use them.
    EXPECT_EQ(count_topology(box), (topology_counts{1, 1, 5, 5, 20, 12, 8, 0}));
    EXPECT_TRUE(KRV::BODY_const_xs(box).is_sheet_body());
    EXPECT_FALSE(KRV::testing::is_alive(faces[0]));
    // The null stands after a valid face, so the whole list has to be looked at before the first
    // deletion.
    FACE* with_null[2] = {faces[1], nullptr};
    EXPECT_EQ(ZKI_TOPT::remove_and_delete(2, with_null).error_number(), KRV::err::null_argument);
    EXPECT_TRUE(KRV::testing::is_alive(faces[1])) << "nothing deleted on a refusal";
    EXPECT_EQ(ZKI_TOPT::remove_and_delete(-1, with_null).error_number(), KRV::err::bad_argument);
    EXPECT_EQ(ZKI_TOPT::reverse_body(nullptr).error_number(), KRV::err::null_argument);
}
