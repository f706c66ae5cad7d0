// The faceter: closed meshes of the volumes the bodies have, shared edge points,
// counter-clockwise facets, options, both paths (direct and the engine's mesher) alike.
#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "FacetFixture.h"
#include "krv/boolean.h"
#include "krv/extrude.h"
#include "krv/operations.h"
#include "krv/wire_sheet.h"

namespace {

// The body is built when make is called, not when the table is, so a test that runs the table
// twice gets new bodies each time. Cases with closed false skip the volume and closedness checks.
struct body_case {
    std::string name;
    std::function<BODY*()> make;
    bool closed;
    int engine_faces;  // faces the direct path leaves to the engine's mesher
};

// The axis runs along z through (1, 2). A negative minor stands for r0, which gives a circular
// base; r1 of 0 gives a cone with an apex.
BODY* cylinder_cone(double r0, double r1, double h, double minor = -1) {
    BODY* b = nullptr;
    EXPECT_TRUE(ZKI_CONSTRUCT::solid_cylinder_cone(KRV::position(1, 2, 0), KRV::position(1, 2, h), r0,
                                                   minor > 0 ? minor : r0, r1, nullptr, b)
                    .ok());
    return b;
}

// A 10 x 6 block with a through hole of radius 1 (about (1, 2)): the hole's face looks
// at its axis.
BODY* block_with_hole() {
    BODY* b = nullptr;
    ZKI_CONSTRUCT::solid_block({-2, -1, 0}, {8, 5, 4}, b);
    // The cylinder runs from z 0 to 4 like the block, so its ends lie in the block's top and
    // bottom planes. The result is read from b, the second body passed.
    EXPECT_TRUE(ZKI_BOOLEAN::do_full_boolean(cylinder_cone(1.0, 1.0, 4.0), b, BOOL_TYPE(2)).ok());
    return b;
}

// The same solid made the way profiles are extruded: a sheet of a rectangle around a
// circle, swept by the kernel's own extrusion in the entity graph.
BODY* extruded_plate_with_hole() {
    std::vector<curve*> curves;
    KRV::position corners[] = {{-2, -1, 0}, {8, -1, 0}, {8, 5, 0}, {-2, 5, 0}};
    for (int i = 0; i < 4; ++i) {
        // The remainder closes the rectangle: corner 3 is joined to corner 0.
        KRV::position const &a = corners[i], &b = corners[(i + 1) % 4];
        curves.push_back(KRV::testing::make_straight_curve(a, b));
        // Each line is cut to its side's length, so the first, from x -2 to 8, gets the range 0 to
        // 10.
        EXPECT_TRUE(KRV::curve_xs(curves.back()).limit(KRV::interval(0.0, (b - a).len())).ok());
    }
    curves.push_back(KRV::testing::make_circle_curve({1, 2, 0}, KRV::unit_vector(0, 0, 1), KRV::vector(1, 0, 0)));
    ZKI_SHEET_FROM_PROFILE_CURVES sheet_maker;
    sheet_maker.set_gap_tol(1e-6);
    EXPECT_TRUE(sheet_maker.add_curves(static_cast<int>(curves.size()), curves.data()).ok());
    BODY* sheet = nullptr;
    EXPECT_TRUE(sheet_maker.create_planar_sheet(sheet).ok());
    // The expectation above records a failure without leaving the function, so a null sheet has to
    // be caught before its faces are walked.
    if (!sheet) return nullptr;
    ZKI_EXTRUDE extrude;
    // The sheet has one planar face, taken as the first, and the sweep of 4 gives the height of
    // block_with_hole.
    EXPECT_TRUE(extrude.set(KRV::entity_iterator<BODY, FACE>(sheet)[0], KRV::vector(0, 0, 4)).ok());
    BODY* solid = nullptr;
    EXPECT_TRUE(extrude.compute(solid).ok());
    return solid;
}

// The last number in a row is what engine_face_count must answer on the direct path. When the
// engine is forced it must be the body's whole face count instead, whatever the row says.
std::vector<body_case> bodies() {
    return {
        {"block", [] { BODY* b = nullptr; ZKI_CONSTRUCT::solid_block({0, 0, 0}, {4, 3, 2}, b); return b; }, true, 0},
        {"cylinder", [] { return cylinder_cone(1.0, 1.0, 3.0); }, true, 0},
        {"frustum", [] { return cylinder_cone(2.0, 1.0, 2.0); }, true, 0},
        {"cone", [] { return cylinder_cone(1.5, 0.0, 2.0); }, true, 0},
        {"sphere", [] { return KRV::testing::build_sphere_without_loops({1, -1, 2}, 2.0); }, true, 0},
        {"torus", [] { return KRV::testing::build_torus_without_loops({0, 0, 1}, KRV::unit_vector(0, 1, 1), 3.0, 1.0); },
         true, 0},
        {"elliptic cylinder", [] { return cylinder_cone(2.0, 2.0, 3.0, 1.0); }, true, 3},
        {"spline-sided prism", [] { return KRV::testing::build_spline_sided_prism(2.0); }, true, 1},
        {"plate with holes", [] { return KRV::testing::build_plate_with_holes(6.0); }, false, 0},
        {"seam sheet", [] { return KRV::testing::build_seam_sheet(1.0, 2.0); }, false, 0},
        {"block with a hole", block_with_hole, true, 0},
        {"extruded plate with a hole", extruded_plate_with_hole, true, 0},
    };
}

class Facet : public KrvGeometry {};

// Every coedge's points are its edge's points, shared with its partner the other way
// round, and run from the coedge's start vertex to its end vertex.
void expect_shared_edges(BODY* body, ZKI_FACET_ENTITY& facet, recording_output const& rec, std::string const& name) {
    for (COEDGE* c : KRV::entity_iterator<BODY, COEDGE>(body)) {
        KRV::krv_array<ZKI_FACET_ENTITY::facet_vertex> mine, theirs;
        // A failed ASSERT leaves this helper but not the test that called it, so the caller goes
        // on with its next check.
        ASSERT_TRUE(facet.get_coedge_results(c, mine).ok()) << name;
        ASSERT_GE(mine.size(), 2u) << name;
        // The ends are compared with the kernel's vertices within 1e-12, while partners further
        // down must agree to the last bit, because measure welds by exact position.
        EXPECT_TRUE(KRV::same_point(mine[0].point(), c->start()->point(), 1e-12)) << name;
        EXPECT_TRUE(KRV::same_point(mine[mine.size() - 1].point(), c->end()->point(), 1e-12)) << name;
        // Indices belong to the coedge's own face.
        auto part = std::find_if(rec.faces.begin(), rec.faces.end(), [&](auto const& f) { return f.face == c->loop()->face(); });
        ASSERT_NE(part, rec.faces.end());
        for (std::size_t i = 0; i < mine.size(); ++i) {
            EXPECT_GE(mine[i].index(), part->first_vertex) << name;
            EXPECT_LT(mine[i].index(), part->first_vertex + part->vertex_count) << name;
        }
        COEDGE* p = c->partner();
        // A coedge without a partner has nothing to be compared with, and a seam, whose two
        // coedges lie on the same face, is passed over.
        if (!p || p->loop()->face() == c->loop()->face()) continue;
        ASSERT_TRUE(facet.get_coedge_results(p, theirs).ok());
        ASSERT_EQ(theirs.size(), mine.size()) << name;
        // Partners normally run opposite ways, so of 5 points mine[0] is held against theirs[4].
        // When both have the same sense they are compared index by index.
        bool same_sense = p->reversed() == c->reversed();
        for (std::size_t i = 0; i < mine.size(); ++i) {
            auto const& q = theirs[same_sense ? i : mine.size() - 1 - i].point();
            EXPECT_EQ(mine[i].point().x(), q.x()) << name;
            EXPECT_EQ(mine[i].point().y(), q.y()) << name;
            EXPECT_EQ(mine[i].point().z(), q.z()) << name;
        }
    }
}

// The sizes callers reserve from are what get_face_results delivered.
void expect_result_counts(ZKI_FACET_ENTITY const& facet, recording_output const& rec, std::string const& name) {
    // No real count is negative, so a value that get_result_counts left unset would fail the
    // comparisons.
    int vertices = -1, facets = -1, corners = -1;
    facet.get_result_counts(vertices, facets, corners);
    std::size_t delivered_corners = 0;
    for (auto const& part : rec.faces)
        for (auto const& f : part.facets) delivered_corners += f.size();
    EXPECT_EQ(vertices, static_cast<int>(rec.vertices.size())) << name;
    EXPECT_EQ(facets, static_cast<int>(rec.facet_count())) << name;
    EXPECT_EQ(corners, static_cast<int>(delivered_corners)) << name;
}

// Every edge's vertices in one pass, recorded; abort_at stops at that edge.
struct recording_edges : ZKI_FACET_ENTITY::edge_output {
    struct edge_record {
        EDGE* edge;
        COEDGE* coedge;
        std::vector<int> indices;
        bool alone;
    };
    std::vector<edge_record> edges;
    int announced = -1;  // start_edges' count
    // The largest value cannot be exceeded by the number of edges, so by default nothing is
    // aborted.
    std::size_t abort_at = std::numeric_limits<std::size_t>::max();
    ZKI_FACET_ENTITY::callback_outcome start_edges(int count) override {
        announced = count;
        return ZKI_FACET_ENTITY::go_on;
    }
    ZKI_FACET_ENTITY::callback_outcome output_edge(EDGE* e, COEDGE* c, int n, int const* idx, bool alone) override {
        // The indices are copied, so the record does not depend on the caller's array after the
        // call.
        edges.push_back({e, c, std::vector<int>(idx, idx + n), alone});
        // The edge is stored before the test, so abort_at 2 leaves three records. recording_output
        // differs: it refuses its facet before storing it.
        return edges.size() > abort_at ? ZKI_FACET_ENTITY::abort : ZKI_FACET_ENTITY::go_on;
    }
};

// The same taking the edges in batches, as output_edges hands them over.
struct batch_edges : ZKI_FACET_ENTITY::edge_output {
    std::vector<recording_edges::edge_record> edges;
    ZKI_FACET_ENTITY::callback_outcome output_edges(int count, edge_result const* batch) override {
        EXPECT_GT(count, 0);
        for (int k = 0; k < count; ++k) {
            edge_result const& e = batch[k];
            std::vector<int> global;
            // A batch gives ids relative to the edge's offset: offset 100 with ids 0 and 3 becomes
            // 100 and 103. After this step the records can be compared directly with those of
            // recording_edges.
            for (int i = 0; i < e.count; ++i) global.push_back(e.offset + e.ids[i]);
            edges.push_back({e.edge, e.coedge, global, e.against_alone});
        }
        return ZKI_FACET_ENTITY::go_on;
    }
};

// The one-pass delivery lists the bodies' edges in kernel order (as they are now),
// each with what get_coedge_results answers for its first coedge (its partner when the
// first runs against the edge; told when it runs against the edge alone), up to the first
// edge whose coedge has no results: the call then answers that error. Answers the call's
// outcome.
outcome expect_edge_results(std::vector<BODY*> const& bodies, ZKI_FACET_ENTITY& facet, std::string const& name) {
    // The faceter is asked twice, edge by edge and in batches, and the two recordings are compared
    // first. Only the edge by edge one is then held against the kernel's own edge list.
    recording_edges all;
    outcome const got = facet.get_edge_results(all);
    // Taken in batches, the edges and the outcome are the same.
    batch_edges batched;
    EXPECT_EQ(facet.get_edge_results(batched).error_number(), got.error_number()) << name;
    EXPECT_EQ(batched.edges.size(), all.edges.size()) << name;
    // The shorter length bounds the loop, so a difference in size, already reported above, does
    // not lead to reading past an end.
    for (std::size_t k = 0; k < std::min(batched.edges.size(), all.edges.size()); ++k) {
        EXPECT_EQ(batched.edges[k].edge, all.edges[k].edge) << name << " edge " << k;
        EXPECT_EQ(batched.edges[k].coedge, all.edges[k].coedge) << name << " edge " << k;
        EXPECT_EQ(batched.edges[k].indices, all.edges[k].indices) << name << " edge " << k;
        EXPECT_EQ(batched.edges[k].alone, all.edges[k].alone) << name << " edge " << k;
    }
    // The expected order is read from the bodies now, not from the time of compute, so a change
    // made between the two shows up here.
    std::vector<EDGE*> edges;
    for (BODY* body : bodies)
        for (EDGE* e : KRV::entity_iterator<BODY, EDGE>(body)) edges.push_back(e);
    EXPECT_EQ(all.announced, static_cast<int>(edges.size())) << name;
    std::size_t k = 0;
    for (EDGE* e : edges) {
        // The three cases: a first coedge along the edge is used as it is, a reversed one with a
        // partner gives way to that partner, and a reversed one without a partner is kept and
        // marked alone.
        COEDGE* c = e->coedge();
        bool const alone = c->reversed() && !c->partner();
        if (c->reversed() && c->partner()) c = c->partner();
        KRV::krv_array<ZKI_FACET_ENTITY::facet_vertex> vs;
        outcome const one = facet.get_coedge_results(c, vs);
        // If the edge at k = 5 has no results, exactly the 5 edges before it must have been
        // delivered and the call must have ended with the same error. That is an expected end, so
        // the outcome goes back for the test to judge.
        if (!one.ok()) {
            EXPECT_EQ(got.error_number(), one.error_number()) << name << " at edge " << k;
            EXPECT_EQ(all.edges.size(), k) << name;
            return got;
        }
        // Too few edges delivered is a failure of its own; returning here keeps the next line from
        // indexing past the records.
        if (k >= all.edges.size()) {
            ADD_FAILURE() << name << ": " << all.edges.size() << " edges delivered of " << edges.size();
            return got;
        }
        // k already moves on here, which is why the messages below name k - 1.
        auto const& rec = all.edges[k++];
        EXPECT_EQ(rec.edge, e) << name << " edge " << k - 1;
        EXPECT_EQ(rec.coedge, c) << name << " edge " << k - 1;
        EXPECT_EQ(rec.alone, alone) << name << " edge " << k - 1;
        std::vector<int> expected;
        for (auto const& v : vs) expected.push_back(v.index());
        EXPECT_EQ(rec.indices, expected) << name << " edge " << k - 1;
    }
    // This point is reached when each edge had results, so nothing may be missing or left over and
    // the call must have succeeded.
    EXPECT_EQ(all.edges.size(), edges.size()) << name;
    EXPECT_TRUE(got.ok()) << name;
    return got;
}

// Every vertex's parameters lead back to it on its face's surface, and its normal is
// the face's outward normal there (away from apex and poles).
void expect_on_surface(recording_output const& rec, std::string const& name) {
    // The global vertex range of a part is used as an index into the recording, so this needs the
    // whole mesh recorded from its first face.
    for (auto const& part : rec.faces) {
        KRV::surface_const_xs s(part.face->geometry());
        // A reversed face looks against its surface's normal, so the sign turns the surface normal
        // into the face's outward one.
        double sense = part.face->reversed() ? -1.0 : 1.0;
        for (int i = part.first_vertex; i < part.first_vertex + part.vertex_count; ++i) {
            recorded_vertex const& r = rec.vertices[i];
            KRV::position p;
            KRV::vector d[2];
            ASSERT_GE(s.evaluate(KRV::par_pos(r.u, r.v), p, d, 1), 1) << name;
            EXPECT_LT(KRV::distance(p, r.p), 1e-6) << name << " vertex " << i;
            // At an apex or pole one derivative shrinks to nothing beside the other and the normal
            // is undefined. Comparing the two lengths makes the test independent of the body's
            // size; the position has been checked before the skip.
            if (std::min(d[0].len(), d[1].len()) < 1e-6 * std::max(d[0].len(), d[1].len())) continue;
            KRV::unit_vector n = s.eval_normal(KRV::par_pos(r.u, r.v));
            double dot = sense * (n.x() * r.n[0] + n.y() * r.n[1] + n.z() * r.n[2]);
            // The bound allows an angle of about 0.00004 radians between the two normals, which is
            // room for rounding but not for a facet's own normal on a curved face.
            EXPECT_GT(dot, 1 - 1e-9) << name << " vertex " << i;
        }
    }
}

TEST_F(Facet, BodiesBecomeClosedMeshesOfTheirVolumeThroughBothPaths) {
    for (bool engine_only : {false, true}) {
        for (auto const& bc : bodies()) {
            std::string name = bc.name + (engine_only ? " (engine)" : " (direct)");
            // Both paths mesh a newly built body, so nothing left by the direct run can help the
            // engine run.
            BODY* body = bc.make();
            ASSERT_NE(body, nullptr) << name;
            recording_output rec;
            ZKI_FACET_ENTITY* facet = nullptr;
            facet_run run;
            run.engine_only = engine_only;
            ASSERT_TRUE(facet_body(body, run, rec, &facet).ok()) << name;
            // The faceter is owned from here on and lives to the end of the loop step, as the edge
            // checks below still ask it for results.
            std::unique_ptr<ZKI_FACET_ENTITY> keep(facet);
            std::size_t faces = KRV::entity_iterator<BODY, FACE>(body).count();
            EXPECT_EQ(rec.faces.size(), faces) << name;
            EXPECT_EQ(facet->engine_face_count(), engine_only ? static_cast<int>(faces) : bc.engine_faces) << name;
            EXPECT_TRUE(rec.indices_in_order) << name;
            expect_result_counts(*facet, rec, name);
            mesh_measures m = measure(rec);
            EXPECT_TRUE(m.oriented) << name;
            // The run leaves quad off, so facet_body allows three corners at most.
            EXPECT_EQ(m.max_corners, 3) << name;
            double area = KRV::testing::area(body);
            // This covers the open sheets too, which have no volume to compare.
            EXPECT_NEAR(m.area, area, area * 0.02) << name;
            if (bc.closed) {
                EXPECT_TRUE(m.closed) << name;
                // The volume bound is area times tolerance: the cylinder of radius 1 and height 3
                // has an area of 8 pi, about 25.1, so its volume may be off by 0.25. The sign is
                // checked as well, since facets turned inside out give a negative volume.
                double v = KRV::testing::volume(body);
                // Chords lie inside convex surfaces by at most the tolerance.
                EXPECT_NEAR(m.volume, v, area * run.tol) << name;
                EXPECT_GT(m.volume, 0) << name;
            }
            // Corner normals point out of the facets' front side (the engine's coarse
            // fans round a cone's apex lean further).
            EXPECT_GT(m.worst_normal_dot, std::cos((engine_only ? 50 : 25) * kPi / 180)) << name;
            expect_shared_edges(body, *facet, rec, name);
            EXPECT_TRUE(expect_edge_results({body}, *facet, name).ok()) << name;
            expect_on_surface(rec, name);
        }
    }
}

TEST_F(Facet, ChordalToleranceAndAngleSetTheFineness) {
    BODY* body = cylinder_cone(1.0, 1.0, 1.0);
    std::vector<std::size_t> counts;
    // Each step is ten times finer than the last, and the facet counts must grow strictly with it.
    for (double tol : {0.1, 0.01, 0.001}) {
        recording_output rec;
        facet_run run;
        run.tol = tol;
        run.normal_deg = 0;  // the chord alone decides
        ASSERT_TRUE(facet_body(body, run, rec).ok());
        counts.push_back(rec.facet_count());
        mesh_measures m = measure(rec);
        EXPECT_TRUE(m.closed);
        // The side's area is 2 pi, so the bound is the tolerance over that area with a factor of
        // 2.5: about 0.157 at a tolerance of 0.01.
        EXPECT_NEAR(m.volume, kPi, 2 * kPi * 2.5 * tol);
    }
    EXPECT_LT(counts[0], counts[1]);
    EXPECT_LT(counts[1], counts[2]);
    // A 10 degree angle on a coarse chord: at least 36 segments around each circle.
    recording_output rec;
    facet_run run;
    // The chord tolerance is as large as the radius, so the angle is what sets the number of
    // segments.
    run.tol = 1.0;
    run.normal_deg = 10;
    ASSERT_TRUE(facet_body(body, run, rec).ok());
    KRV::krv_array<ZKI_FACET_ENTITY::facet_vertex> vs;
    // The side and both end faces each hold a full circle, so it does not matter which of them
    // comes first.
    EXPECT_GE(rec.faces[0].vertex_count, 36);
}

TEST_F(Facet, MaxEdgeLengthRefinesWithoutOpeningTheMesh) {
    for (auto const& bc : bodies()) {
        // Edges the engine's mesher met keep its points.
        if (bc.engine_faces > 0) continue;
        BODY* body = bc.make();
        recording_output rec;
        facet_run run;
        // The chord and angle limits keep their defaults, so edges are split further where those
        // alone would leave them longer than 0.4, as along the straight sides of the block.
        run.max_edge = 0.4;
        ASSERT_TRUE(facet_body(body, run, rec).ok()) << bc.name;
        mesh_measures m = measure(rec);
        // The small addition leaves room for rounding in the measured lengths.
        EXPECT_LE(m.longest_edge, 0.4 + 1e-9) << bc.name;
        EXPECT_TRUE(m.oriented) << bc.name;
        if (bc.closed) {
            EXPECT_TRUE(m.closed) << bc.name;
            // Splitting edges must not move the mesh off the body, so the volume bound is the same
            // as without a length limit.
            EXPECT_NEAR(m.volume, KRV::testing::volume(body), KRV::testing::area(body) * run.tol) << bc.name;
        }
    }
}

TEST_F(Facet, QuadDominantJoinsPlanarTrianglePairs) {
    BODY* box = block({0, 0, 0}, {4, 3, 2});
    recording_output rec;
    facet_run run;
    run.quad = true;
    ASSERT_TRUE(facet_body(box, run, rec).ok());
    // The block's six faces each become one rectangle.
    EXPECT_EQ(rec.facet_count(), 6u);
    mesh_measures m = measure(rec);
    EXPECT_EQ(m.max_corners, 4);
    EXPECT_TRUE(m.closed);
    EXPECT_NEAR(m.volume, 24.0, 1e-9);
    // Four corners are not allowed: triangles stay.
    ZKI_FACET_ENTITY facet(1, &box);
    // Asking for quads is not enough: the corner limit is left at its default here, and the two
    // triangles of each face stay apart, 12 in all.
    ASSERT_TRUE(facet.set_quad_dominant(true).ok());
    ASSERT_TRUE(facet.compute().ok());
    recording_output tri;
    ASSERT_TRUE(facet.get_face_results(nullptr, tri).ok());
    EXPECT_EQ(tri.facet_count(), 12u);
    // The result sizes callers reserve from match what is delivered.
    int vertices = -1, facets = -1, corners = -1;
    facet.get_result_counts(vertices, facets, corners);
    EXPECT_EQ(vertices, static_cast<int>(tri.vertices.size()));
    EXPECT_EQ(facets, 12);
    // Twelve triangles have 36 corners; the six quads further down have 24.
    EXPECT_EQ(corners, 36);
    ZKI_FACET_ENTITY quads(1, &box);
    ASSERT_TRUE(quads.set_quad_dominant(true).ok());
    ASSERT_TRUE(quads.set_max_facet_edge_count(4).ok());
    quads.get_result_counts(vertices, facets, corners);
    // The variables still hold the counts of the triangle mesh, so a sum of zero shows that the
    // call overwrites them even before compute.
    EXPECT_EQ(vertices + facets + corners, 0);  // nothing computed yet
    ASSERT_TRUE(quads.compute().ok());
    quads.get_result_counts(vertices, facets, corners);
    EXPECT_EQ(facets, 6);
    EXPECT_EQ(corners, 24);
}

TEST_F(Facet, OneFaceKeepsItsGlobalNumbersAndAbortStopsDelivery) {
    BODY* box = block({0, 0, 0}, {1, 1, 1});
    ZKI_FACET_ENTITY facet(1, &box);
    recording_output before;
    // Results asked for before compute answer an error, not an empty mesh.
    EXPECT_EQ(facet.get_face_results(nullptr, before).error_number(), KRV::err::faceting_failed);
    ASSERT_TRUE(facet.compute().ok());
    recording_output all;
    ASSERT_TRUE(facet.get_face_results(nullptr, all).ok());
    FACE* third = all.faces[2].face;
    recording_output one;
    ASSERT_TRUE(facet.get_face_results(third, one).ok());
    ASSERT_EQ(one.faces.size(), 1u);
    // The facets are equal because a single face keeps the numbers it has in the whole mesh. The
    // vertices in this recording start at 0, so those numbers do not index its array.
    EXPECT_EQ(one.faces[0].facets, all.faces[2].facets);
    recording_output stopped;
    stopped.abort_at_facet = 2;
    EXPECT_EQ(facet.get_face_results(nullptr, stopped).error_number(), KRV::err::faceting_failed);
    // Facets 0 and 1 were stored and the third was refused. A face of the box has two triangles,
    // so delivery stops at the start of the second face.
    EXPECT_EQ(stopped.facet_count(), 2u);
    recording_edges edges;
    edges.abort_at = 2;
    EXPECT_EQ(facet.get_edge_results(edges).error_number(), KRV::err::faceting_failed);
    EXPECT_EQ(edges.edges.size(), 3u);
    ZKI_FACET_ENTITY fresh(1, &box);
    // The recorder is used again with its three edges, which does no harm as delivery must fail
    // before it starts. The error is the same one an abort gives, so the code alone does not tell
    // the two apart.
    EXPECT_EQ(fresh.get_edge_results(edges).error_number(), KRV::err::faceting_failed);  // before compute
}

TEST_F(Facet, BadOptionsAreRefusedAndKeepTheOldValue) {
    BODY* box = block({0, 0, 0}, {1, 1, 1});
    BODY* other = block({2, 0, 0}, {3, 1, 1});
    ZKI_FACET_ENTITY facet(1, &box);
    double nan = std::numeric_limits<double>::quiet_NaN();
    // The calls are kept as functions that refer to the one faceter and run in the loop below. NaN
    // has its own rows because a comparison such as tol <= 0 is false for it, and the row with
    // another body names one this faceter was not given.
    std::vector<std::pair<std::string, std::function<outcome()>>> bad = {
        {"tol 0", [&] { return facet.set_tol(0); }},
        {"tol -1", [&] { return facet.set_tol(-1); }},
        {"tol nan", [&] { return facet.set_tol(nan); }},
        {"tol of another body", [&] { return facet.set_tol(0.1, other); }},
        {"normal -1", [&] { return facet.set_normal_tol(-1); }},
        {"normal nan", [&] { return facet.set_normal_tol(nan); }},
        {"length 0", [&] { return facet.set_max_edge_length(0); }},
        {"aspect 0.5", [&] { return facet.set_grid_aspect_ratio(0.5); }},
        {"edges 5", [&] { return facet.set_max_facet_edge_count(5); }},
        {"index mode 3", [&] { return facet.set_index_mode(3); }},
        {"smoothing 7", [&] { return facet.set_smoothing(7); }},
    };
    for (auto const& [name, call] : bad) EXPECT_EQ(call().error_number(), KRV::err::bad_argument) << name;
    // Zero is refused as a tolerance or a length but accepted as an angle or an aspect ratio. A
    // tolerance for a single body is accepted when the faceter holds that body.
    EXPECT_TRUE(facet.set_normal_tol(0).ok());
    EXPECT_TRUE(facet.set_grid_aspect_ratio(0).ok());
    EXPECT_TRUE(facet.set_index_mode(2).ok());
    EXPECT_TRUE(facet.set_tol(0.5, box).ok());
    BODY* none = nullptr;
    // The constructor takes the null body, and the error comes when compute is called.
    ZKI_FACET_ENTITY null_body(1, &none);
    EXPECT_EQ(null_body.compute().error_number(), KRV::err::null_argument);
    // The fault makes compute fail although the faceter's body and options are valid, which shows
    // that its error reaches the caller.
    KRV::testing::inject_fault("ZKI_FACET_ENTITY::compute", KRV::err::faceting_failed);
    EXPECT_EQ(facet.compute().error_number(), KRV::err::faceting_failed);
}

TEST_F(Facet, BodyTransformPlacesTheMeshAndReflectionKeepsItOutward) {
    BODY* box = block({0, 0, 0}, {2, 1, 1});
    box->set_transform(KRV::translate_transf(KRV::vector(10, 0, 0)));
    recording_output moved;
    ASSERT_TRUE(facet_body(box, facet_run{}, moved).ok());
    // The box spans x from 0 to 2 before the move and 10 to 12 after it, so a vertex left in the
    // body's own coordinates would fall below 10.
    for (auto const& v : moved.vertices) EXPECT_GE(v.p.x(), 10.0 - 1e-12);
    EXPECT_NEAR(measure(moved).volume, 2.0, 1e-9);
    KRV::matrix mirror(KRV::vector(-1, 0, 0), KRV::vector(0, 1, 0), KRV::vector(0, 0, 1));
    // A mirror turns counter-clockwise corners clockwise. Unless the faceter turns them back, the
    // signed volume comes out as -2 and the corner normals oppose the facets.
    box->set_transform(KRV::transf(mirror, KRV::vector(0, 0, 0), 1.0, false, true, false));
    recording_output mirrored;
    ASSERT_TRUE(facet_body(box, facet_run{}, mirrored).ok());
    mesh_measures m = measure(mirrored);
    EXPECT_NEAR(m.volume, 2.0, 1e-9);
    EXPECT_GT(m.worst_normal_dot, 0.99);
    // A shear keeps the volume; the normals must stay square to the sheared faces.
    KRV::matrix shear(KRV::vector(1, 0, 0), KRV::vector(1.5, 1, 0), KRV::vector(0, 0.5, 1));
    box->set_transform(KRV::transf(shear, KRV::vector(0, 0, 0), 1.0, false, false, true));
    recording_output sheared;
    ASSERT_TRUE(facet_body(box, facet_run{}, sheared).ok());
    m = measure(sheared);
    EXPECT_NEAR(m.volume, 2.0, 1e-9);
    EXPECT_GT(m.worst_normal_dot, 1 - 1e-9);
}

// The edge results follow the kernel's order over several bodies, spline faces, seams,
// loops that start elsewhere and sheets, and the bodies as they are when asked: a loop
// started elsewhere after compute, a lump added after it, a wire among the faces. Each
// case has a row of 43 cubes beside (258 faces), so that compute records the edges.
TEST_F(Facet, EdgeResultsFollowTheBodiesAsTheyAreWhenAsked) {
    auto move_start = [](BODY* b, std::size_t face) {
        // The face's last loop is moved on by one coedge. The shape stays the same, but walks that
        // begin at the loop's start now meet its edges in another order.
        LOOP* loop = KRV::entity_iterator<BODY, FACE>(b)[face]->loops().back();
        ASSERT_TRUE(loop->set_start(loop->start()->next()));
    };
    auto wire = [] {
        return KRV::testing::build_wire_body({{20, 0, 0}, {21, 0, 0}, {21, 1, 0}}, false);
    };
    // The loop ends because add_lump takes the front lump out of the body it came from. The
    // emptied body is then deleted, so callers must not use it again.
    auto join = [](BODY* into, BODY* from) {
        while (!from->lumps().empty()) into->add_lump(from->lumps().front());
        ZKI_DELETE::delete_all(from);
    };
    // A change made on another thread counts as one made here, while that thread still
    // runs (it waits until the results are taken) and once it has ended.
    struct other_thread {
        std::promise<void> changed, finish;
        std::thread thread;
        // Destroying a std::thread that is still joinable ends the program, so the thread is
        // released from its wait and joined first. A thread that was already joined is left alone.
        ~other_thread() {
            if (!thread.joinable()) return;
            finish.set_value();
            thread.join();
        }
    };
    std::unique_ptr<other_thread> running;
    auto change_elsewhere = [&](BODY* b, bool keep_running) {
        running = std::make_unique<other_thread>();
        other_thread& other = *running;
        std::future<void> finish = other.finish.get_future();
        // The thread refers to the other_thread object, which is on the heap and is destroyed only
        // after the join, so the reference holds as long as the thread runs.
        other.thread = std::thread([&move_start, &other, b, keep_running, finish = std::move(finish)]() mutable {
            move_start(b, 0);
            other.changed.set_value();
            if (keep_running) finish.wait();
        });
        // Waiting here means the loop's start has been moved before anything is read, so the
        // results are not taken while the body is changing.
        other.changed.get_future().wait();
        if (!keep_running) {
            // After the join the thread has ended for certain, which separates this case from the
            // one where it is still waiting.
            other.thread.join();
            running.reset();
        }
    };
    // An empty after means nothing changes once compute has run. An error of 0 stands for success,
    // and recorded tells whether recorded_edge_count must be above zero after compute.
    struct change_case {
        std::string name;
        std::function<std::vector<BODY*>()> make;
        std::function<void(std::vector<BODY*>&)> after;  // between compute and the results
        int error;
        bool recorded;
        bool row = true;  // a row of blocks joins the bodies (enough faces to be recorded)
    };
    std::vector<change_case> cases = {
        {"block, spline-sided prism, seam sheet and plate with holes",
         [] {
             return std::vector<BODY*>{block({0, 0, 0}, {4, 3, 2}), KRV::testing::build_spline_sided_prism(2.0),
                                       KRV::testing::build_seam_sheet(1.0, 2.0), KRV::testing::build_plate_with_holes(6.0)};
         },
         nullptr, 0, true},
        {"loops started elsewhere",
         [&] {
             BODY* b = block({0, 0, 0}, {4, 3, 2});
             BODY* plate = KRV::testing::build_plate_with_holes(6.0);
             // These starts are moved before compute, so the recorded edges must already follow
             // the new order; the cases below move them afterwards.
             move_start(b, 0);
             move_start(b, 3);
             move_start(plate, 0);
             return std::vector<BODY*>{b, plate};
         },
         nullptr, 0, true},
        {"a loop started elsewhere after compute",
         [] { return std::vector<BODY*>{block_with_hole(), block({10, 0, 0}, {11, 1, 1})}; },
         [&](std::vector<BODY*>& bs) { move_start(bs[0], 0); }, 0, true},
        {"a loop started elsewhere after compute by a thread that has ended",
         [] { return std::vector<BODY*>{block_with_hole(), block({10, 0, 0}, {11, 1, 1})}; },
         [&](std::vector<BODY*>& bs) { change_elsewhere(bs[0], false); }, 0, true},
        {"a loop started elsewhere after compute by a thread still running",
         [] { return std::vector<BODY*>{block_with_hole(), block({10, 0, 0}, {11, 1, 1})}; },
         [&](std::vector<BODY*>& bs) { change_elsewhere(bs[0], true); }, 0, true},
        {"a small body's loop started elsewhere after compute by a thread that has ended",
         [] { return std::vector<BODY*>{block_with_hole()}; },
         [&](std::vector<BODY*>& bs) { change_elsewhere(bs[0], false); }, 0, false, false},
        {"a small body's loop started elsewhere after compute by a thread still running",
         [] { return std::vector<BODY*>{block_with_hole()}; },
         [&](std::vector<BODY*>& bs) { change_elsewhere(bs[0], true); }, 0, false, false},
        {"a lump added after compute", [] { return std::vector<BODY*>{block({0, 0, 0}, {1, 1, 1})}; },
         [&](std::vector<BODY*>& bs) { join(bs[0], cylinder_cone(1.0, 1.0, 2.0)); }, KRV::err::entity_not_found, true},
        {"a wire among the faces",
         [&] {
             // The wire's edges belong to no face. compute still succeeds and the faces are
             // delivered, but no edges are recorded in spite of the row of cubes, and the edge
             // delivery ends at the first wire edge.
             BODY* b = block({0, 0, 0}, {1, 1, 1});
             join(b, wire());
             return std::vector<BODY*>{b};
         },
         nullptr, KRV::err::entity_not_found, false},
    };
    int reversed_first = 0, reversed_alone = 0;
    for (auto& cc : cases) {
        std::vector<BODY*> bodies = cc.make();
        // The row is added as a body of its own behind the case's bodies. Cases without it stay
        // small: the block with a hole has 7 faces, and its edges are not recorded.
        if (cc.row) bodies.push_back(KRV::testing::build_block_row(43));
        for (BODY* b : bodies) ASSERT_NE(b, nullptr) << cc.name;
        ZKI_FACET_ENTITY facet(static_cast<int>(bodies.size()), bodies.data());
        ASSERT_TRUE(facet.set_tol(0.01).ok());
        ASSERT_TRUE(facet.compute().ok()) << cc.name;
        // This comes before the change, as it is about what compute stored and not about what is
        // delivered later.
        EXPECT_EQ(facet.recorded_edge_count() > 0, cc.recorded) << cc.name;
        recording_output rec;
        ASSERT_TRUE(facet.get_face_results(nullptr, rec).ok()) << cc.name;
        expect_result_counts(facet, rec, cc.name);
        // The face results were taken before this point, so the change affects the edge results
        // alone.
        if (cc.after) cc.after(bodies);
        EXPECT_EQ(expect_edge_results(bodies, facet, cc.name).error_number(), cc.error) << cc.name;
        // A thread still waiting is let go and joined here, after the results were taken and
        // before the bodies are walked again.
        running.reset();
        for (BODY* b : bodies)
            for (EDGE* e : KRV::entity_iterator<BODY, EDGE>(b))
                if (e->coedge()->reversed()) ++(e->coedge()->partner() ? reversed_first : reversed_alone);
    }
    // Edges whose first coedge runs against them, with a partner and alone, were among them.
    EXPECT_GT(reversed_first, 0);
    EXPECT_GT(reversed_alone, 0);
}

TEST_F(Facet, GridAspectRatioAddsRowsToLongStrips) {
    BODY* body = cylinder_cone(0.5, 0.5, 20.0);
    // The same body is meshed by a new faceter in each call, so the aspect ratio is the one thing
    // that differs. The largest facet count of a face is returned, which avoids having to know the
    // side's place in the order.
    auto side_facets = [&](double aspect) {
        ZKI_FACET_ENTITY facet(1, &body);
        EXPECT_TRUE(facet.set_tol(0.01).ok());
        EXPECT_TRUE(facet.set_grid_aspect_ratio(aspect).ok());
        EXPECT_TRUE(facet.compute().ok());
        recording_output rec;
        EXPECT_TRUE(facet.get_face_results(nullptr, rec).ok());
        // The rows added on the side must not leave points on its circles that the end faces lack.
        EXPECT_TRUE(measure(rec).closed);
        std::size_t most = 0;
        for (auto const& f : rec.faces) most = std::max(most, f.facets.size());
        return most;
    };
    // A ratio of 0 sets no limit. A chord of this cylinder is at most 1 wide, so a strip 20 long
    // needs at least 5 rows to keep to a ratio of 4, which gives more than four times the facets.
    EXPECT_GT(side_facets(4.0), 4 * side_facets(0.0));
}

}  // namespace
