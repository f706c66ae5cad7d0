// The solid-definition faceter over a small hand-written solid definition (a box and a
// capped cylinder): closed meshes of the right volume, the solid definition's own faces
// and coedges in the results, coedge polylines shared by the faces' facets, options,
// failures, and nothing left in the kernel's streams.
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "FacetFixture.h"
#include "krv/ext_facet.h"

namespace {

using namespace KRV::soliddef;

// ---- a minimal solid definition: plain objects, wired by the builder below -------------

struct t_point : spoint {
    // position() hands out a pointer to this array, so a point has to stay at its address while a
    // faceter reads it.
    double xyz[3] = {0, 0, 0};
    void* user_ptr() const override { return nullptr; }
    double const* position() const override { return xyz; }
};

struct t_vertex : svertex {
    t_point p;
    void* user_ptr() const override { return nullptr; }
    stopology* owner() const override { return nullptr; }
    // The point is held by value inside the vertex. The interface wants a non-const pointer from a
    // const method, hence the cast.
    spoint* point() const override { return const_cast<t_point*>(&p); }
    double tolerance() const override { return 0.0; }
};

// The kernel geometry lives in the test's stream (cleared by the fixture).
struct t_curve : scurve {
    ::curve* c = nullptr;
    void* user_ptr() const override { return nullptr; }
    ::curve* geometry() const override { return c; }
    // The kind follows from the type of the wrapped kernel curve and is not stored, so it can't
    // drift from the geometry.
    int kind() const override { return KRV::curve_const_xs(c).get_type() == 0 ? 0 : 2; }
};

struct t_surface : ssurface {
    ::surface* s = nullptr;
    void* user_ptr() const override { return nullptr; }
    ::surface* geometry() const override { return s; }
    int kind() const override { return KRV::surface_const_xs(s).get_type() == 0 ? 0 : 4; }
};

struct t_coedge;

// The edge keeps plain pointers; the body owns the vertices, the curve holder and the coedges
// behind them.
struct t_edge : sedge {
    t_vertex *s = nullptr, *e = nullptr;
    t_curve* c = nullptr;
    bool reversed = false;
    KRV::interval range;
    // The coedge added last on this edge, null until the first loop uses it. The builder reads it
    // to pair partners, and coedge() returns it as the edge's entry point.
    t_coedge* last = nullptr;
    void* user_ptr() const override { return nullptr; }
    stopology* owner() const override { return nullptr; }
    svertex* start() const override { return s; }
    svertex* end() const override { return e; }
    double tolerance() const override { return 0.0; }
    KRV::interval interval() const override { return range; }
    bool sense() const override { return reversed; }
    scurve* curve() const override { return c; }
    // Defined after t_coedge: turning a t_coedge pointer into a scoedge pointer needs the complete
    // type. The other methods defined outside their structs wait for a complete type in the same
    // way.
    scoedge* coedge() const override;
};

struct t_loop;

struct t_coedge : scoedge {
    // The next and previous links form a ring within one loop, while the partner link leads to
    // another use of the same edge. An edge used once leaves the partner null.
    t_coedge *partner_ = nullptr, *next_ = nullptr, *previous_ = nullptr;
    t_edge* edge_ = nullptr;
    t_loop* loop_ = nullptr;
    bool sense_ = false;
    void* user_ptr() const override { return nullptr; }
    stopology* owner() const override;
    scoedge* partner() const override { return partner_; }
    scoedge* next() const override { return next_; }
    scoedge* previous() const override { return previous_; }
    sedge* edge() const override { return edge_; }
    sloop* loop() const override;
    bool sense() const override { return sense_; }
};
scoedge* t_edge::coedge() const { return last; }

struct t_face;

struct t_loop : sloop {
    // Kept as interface pointers so that coedges() can hand out the vector's own storage. That
    // pointer holds until the list grows again, so the builder has to be finished before a faceter
    // asks.
    std::vector<scoedge*> list;
    t_face* face_ = nullptr;
    void* user_ptr() const override { return nullptr; }
    stopology* owner() const override;
    void coedges(int& count, scoedge* const*& first) const override {
        count = static_cast<int>(list.size());
        first = list.data();
    }
    sface* face() const override;
};
stopology* t_coedge::owner() const { return loop_; }
sloop* t_coedge::loop() const { return loop_; }

struct t_body;

struct t_face : sface {
    std::vector<sloop*> list;
    t_surface* s = nullptr;
    // True when the face looks against the normal of its surface.
    bool sense_ = false;
    t_body* body_ = nullptr;
    void* user_ptr() const override { return nullptr; }
    stopology* owner() const override;
    void loops(int& count, sloop* const*& first) const override {
        count = static_cast<int>(list.size());
        first = list.data();
    }
    bool sense() const override { return sense_; }
    ssurface* surface() const override { return s; }
    sbody* body() const override;
};
stopology* t_loop::owner() const { return face_; }
sface* t_loop::face() const { return face_; }

// Owns every object; coedges of one edge become partners.
struct t_body : sbody {
    // The faces in the order they were made, as interface pointers for faces(); faces_ below owns
    // the same objects.
    std::vector<sface*> list;
    // Each object is held through its own pointer, so the addresses that the others store stay
    // good while these vectors grow.
    std::vector<std::unique_ptr<t_vertex>> vertices;
    std::vector<std::unique_ptr<t_curve>> curves;
    std::vector<std::unique_ptr<t_surface>> surfaces;
    std::vector<std::unique_ptr<t_edge>> edges;
    std::vector<std::unique_ptr<t_coedge>> coedges;
    std::vector<std::unique_ptr<t_loop>> loops;
    std::vector<std::unique_ptr<t_face>> faces_;
    double volume = 0;  // the exact volume

    void* user_ptr() const override { return nullptr; }
    stopology* owner() const override { return nullptr; }
    void faces(int& count, sface* const*& first) const override {
        count = static_cast<int>(list.size());
        first = list.data();
    }

    t_vertex* vertex(KRV::position const& p) {
        vertices.push_back(std::make_unique<t_vertex>());
        vertices.back()->p.xyz[0] = p.x();
        vertices.back()->p.xyz[1] = p.y();
        vertices.back()->p.xyz[2] = p.z();
        return vertices.back().get();
    }
    t_edge* edge(t_vertex* s, t_vertex* e, ::curve* c, KRV::interval range, bool reversed = false) {
        // A holder is made even when c is null. An edge without curve therefore still has a curve
        // object, one whose geometry() is null.
        curves.push_back(std::make_unique<t_curve>());
        curves.back()->c = c;
        edges.push_back(std::make_unique<t_edge>());
        t_edge* edge = edges.back().get();
        edge->s = s;
        edge->e = e;
        edge->c = curves.back().get();
        // The caller gives the range along the curve. A reversed edge stores it negated, as the
        // kernel does on reversal: [0, 2] becomes [-2, 0].
        edge->range = reversed ? -range : range;
        edge->reversed = reversed;
        return edge;
    }
    t_face* face(::surface* s, bool sense) {
        surfaces.push_back(std::make_unique<t_surface>());
        surfaces.back()->s = s;
        faces_.push_back(std::make_unique<t_face>());
        t_face* f = faces_.back().get();
        f->s = surfaces.back().get();
        f->sense_ = sense;
        f->body_ = this;
        // The face enters the list before it has loops. make_box relies on this when it tests for
        // a size of 1 while building its first face.
        list.push_back(f);
        return f;
    }
    // A loop of (edge, coedge sense) uses, linked in order.
    t_loop* loop(t_face* f, std::vector<std::pair<t_edge*, bool>> const& uses) {
        // The loop is attached to its face first; the coedges then follow in the order of the
        // uses, which must run head to tail around the boundary.
        loops.push_back(std::make_unique<t_loop>());
        t_loop* l = loops.back().get();
        l->face_ = f;
        f->list.push_back(l);
        for (auto const& [e, sense] : uses) {
            coedges.push_back(std::make_unique<t_coedge>());
            t_coedge* c = coedges.back().get();
            c->edge_ = e;
            c->sense_ = sense;
            c->loop_ = l;
            // The first use of an edge finds no earlier coedge and stays single; the second points
            // to the first and the first back to it. The pairing holds for up to two uses of an
            // edge, which is what a closed solid has.
            if (e->last) {
                c->partner_ = e->last;
                e->last->partner_ = c;
            }
            e->last = c;
            l->list.push_back(c);
        }
        // A second pass, because the last coedge's successor is the first one and the full length
        // must be known for the wrap. A loop of one coedge, such as a circle, becomes its own next
        // and previous.
        for (std::size_t i = 0; i < l->list.size(); ++i) {
            // The downcast holds because this builder puts nothing but t_coedge objects into the
            // list.
            auto* c = static_cast<t_coedge*>(l->list[i]);
            c->next_ = static_cast<t_coedge*>(l->list[(i + 1) % l->list.size()]);
            c->next_->previous_ = c;
        }
        return l;
    }
};
sbody* t_face::body() const { return body_; }
stopology* t_face::owner() const { return body_; }

KRV::unit_vector axis(double x, double y, double z) { return KRV::normalise(KRV::vector(x, y, z)); }

// A box [0, a] x [0, b] x [0, c], every face's loop counter-clockwise from outside; with
// `point_edge` the first face's loop also runs through an edge without curve at a corner.
std::unique_ptr<t_body> make_box(double a, double b, double c, bool point_edge = false) {
    auto body = std::make_unique<t_body>();
    // Each index picks the low or high end of one axis, so v[1][0][1] is the corner (a, 0, c).
    t_vertex* v[2][2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) v[i][j][k] = body->vertex({i * a, j * b, k * c});
    // Keyed by start and end vertex in the direction in which the edge was first walked.
    std::map<std::pair<t_vertex*, t_vertex*>, t_edge*> edges;
    // Looks for an edge already walked from q to p. With outward loops two neighbouring faces
    // cross their common edge in opposite directions, so the second face finds the first one's
    // edge and uses it reversed. The 24 uses of six quads thus give 12 edges, each with two
    // partners.
    auto use = [&](t_vertex* p, t_vertex* q) -> std::pair<t_edge*, bool> {
        if (auto it = edges.find({q, p}); it != edges.end()) return {it->second, true};
        KRV::position const pp(p->p.xyz[0], p->p.xyz[1], p->p.xyz[2]), qp(q->p.xyz[0], q->p.xyz[1], q->p.xyz[2]);
        // A straight's parameter is the distance from its root, so the range runs from 0 to the
        // distance between the corners.
        t_edge* e = body->edge(p, q, KRV::testing::make_straight_curve(pp, qp), KRV::interval(0.0, (qp - pp).len()));
        edges[{p, q}] = e;
        return {e, false};
    };
    auto quad = [&](KRV::position root, KRV::unit_vector n, t_vertex* p0, t_vertex* p1, t_vertex* p2, t_vertex* p3) {
        t_face* f = body->face(KRV::testing::make_plane_surface(root, n), false);
        // A braced list is evaluated from left to right, so the edges are made in loop order. The
        // body's first edge is therefore the one from (0, 0, 0) to (0, b, 0).
        std::vector<std::pair<t_edge*, bool>> uses = {use(p0, p1), use(p1, p2), use(p2, p3), use(p3, p0)};
        // The face was added just above, so a size of 1 means this is the first one. The extra
        // edge starts and ends at p0, where the loop has just closed, and its coedge gets no
        // partner.
        if (point_edge && body->list.size() == 1) uses.push_back({body->edge(p0, p0, nullptr, KRV::interval()), false});
        body->loop(f, uses);
    };
    // For the bottom, the first two sides are (0, b, 0) and (a, 0, 0); their cross product points
    // along -z, the same way as the plane's normal. The other five follow the same rule.
    quad({0, 0, 0}, axis(0, 0, -1), v[0][0][0], v[0][1][0], v[1][1][0], v[1][0][0]);
    quad({0, 0, c}, axis(0, 0, 1), v[0][0][1], v[1][0][1], v[1][1][1], v[0][1][1]);
    quad({0, 0, 0}, axis(0, -1, 0), v[0][0][0], v[1][0][0], v[1][0][1], v[0][0][1]);
    quad({0, b, 0}, axis(0, 1, 0), v[0][1][0], v[0][1][1], v[1][1][1], v[1][1][0]);
    quad({0, 0, 0}, axis(-1, 0, 0), v[0][0][0], v[0][0][1], v[0][1][1], v[0][1][0]);
    quad({a, 0, 0}, axis(1, 0, 0), v[1][0][0], v[1][1][0], v[1][1][1], v[1][0][1]);
    body->volume = a * b * c;
    return body;
}

// A cylinder of radius r from z = 0 to h about (x0, y0): two circles, the side face
// between them and two caps; the bottom cap lies on a plane facing up, its sense true.
std::unique_ptr<t_body> make_cylinder(double x0, double y0, double r, double h) {
    auto body = std::make_unique<t_body>();
    KRV::position const c0(x0, y0, 0), c1(x0, y0, h);
    // Each circle is one closed edge and needs a single vertex, placed at angle 0 where the full
    // range starts and ends.
    t_vertex* v0 = body->vertex({x0 + r, y0, 0});
    t_vertex* v1 = body->vertex({x0 + r, y0, h});
    KRV::interval const full(0.0, 2 * kPi);
    t_edge* bottom = body->edge(v0, v0, KRV::testing::make_circle_curve(c0, axis(0, 0, 1), KRV::vector(r, 0, 0)), full);
    t_edge* top = body->edge(v1, v1, KRV::testing::make_circle_curve(c1, axis(0, 0, 1), KRV::vector(r, 0, 0)), full);
    ::surface* side = KRV::testing::make_cylinder_surface(c0, axis(0, 0, 1), r);
    // The side's outward normal points away from the axis.
    KRV::position on;
    KRV::surface_const_xs(side).evaluate(KRV::par_pos(0.5 * h, 0.0), on, nullptr, 0, 4);
    KRV::unit_vector n = KRV::surface_const_xs(side).eval_normal(KRV::par_pos(0.5 * h, 0.0));
    // The normal of a cylinder is radial, so the sign of its product with the offset from the axis
    // tells whether it points in or out. A height difference between the two points would not
    // matter, being perpendicular to the normal.
    bool const inward = KRV::dot(KRV::vector(n), on - KRV::position(x0, y0, 0.5 * h)) < 0;
    // The sense is taken from the measured normal, so the face looks outward whichever way the
    // surface is oriented.
    t_face* s = body->face(side, inward);
    // The side runs along the bottom circle and against the top one; the caps below use them the
    // other way round, so partners have opposite senses.
    body->loop(s, {{bottom, false}});
    body->loop(s, {{top, true}});
    // The plane's normal is +z, into the solid. The true sense turns the face downward, and its
    // loop runs against the circle to match.
    t_face* b = body->face(KRV::testing::make_plane_surface(c0, axis(0, 0, 1)), true);
    body->loop(b, {{bottom, true}});
    t_face* t = body->face(KRV::testing::make_plane_surface(c1, axis(0, 0, 1)), false);
    body->loop(t, {{top, false}});
    body->volume = kPi * r * r * h;
    return body;
}

// Records as the body faceter's recorder does, with the solid definition's faces.
class ext_recording : public ZKI_EXT_FACET_ENTITY::ext_face_output {
public:
    recording_output mesh;
    // Grows in step with mesh.faces, so one index finds a face and its part of the mesh in both.
    std::vector<sface*> faces;
    using callback_outcome = ZKI_EXT_FACET_ENTITY::callback_outcome;
    using facet_vertex = ZKI_EXT_FACET_ENTITY::facet_vertex;
    // The inner recorder is given null because no kernel face stands behind a solid-definition
    // face; the real one is remembered here. The recorder's outcome is passed on, and an abort
    // asked of it reaches the faceter.
    callback_outcome start_face(sface* face) override {
        faces.push_back(face);
        return mesh.start_face(nullptr);
    }
    callback_outcome output_facet_vertices(int count, facet_vertex* const* vertices) override {
        return mesh.output_facet_vertices(count, vertices);
    }
    callback_outcome output_facet(int count, facet_vertex** corners) override {
        return mesh.output_facet(count, corners);
    }
};

struct solid_case {
    std::string name;
    // A function and not a finished body: kernel geometry has to be made within a test, in that
    // test's stream, and each test gets its own.
    std::function<std::unique_ptr<t_body>()> make;
    double tol;
};

std::vector<solid_case> const kSolids = {
    {"box", [] { return make_box(4, 3, 2); }, 0.01},
    {"cylinder", [] { return make_cylinder(1, 2, 2.0, 5.0); }, 0.01},
    {"coarse cylinder", [] { return make_cylinder(0, 0, 2.0, 5.0); }, 0.2},
};

using ExtFacet = KrvGeometry;

KRV::position point_of(svertex const* v) {
    double const* p = v->point()->position();
    return {p[0], p[1], p[2]};
}

TEST_F(ExtFacet, ClosedMeshesOfTheSolidsVolumeWithTheirOwnFaces) {
    for (solid_case const& c : kSolids) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<t_body> body = c.make();
        sbody const* bodies[] = {body.get()};
        // Counted after the solid's own curves and surfaces are in the stream, so a rise across
        // compute() can come from the faceter alone.
        std::size_t const in_stream = KRV::testing::entity_count(stream_);
        ZKI_EXT_FACET_ENTITY facet(1, bodies);
        ASSERT_TRUE(facet.set_tol(c.tol).ok());
        ASSERT_TRUE(facet.compute().ok());
        // The faceter's copy lives in no stream.
        EXPECT_EQ(KRV::testing::entity_count(stream_), in_stream);
        ext_recording out;
        ASSERT_TRUE(facet.get_face_results(nullptr, out).ok());
        // Compares order as well as content: the faces are delivered in the order in which the
        // body lists them.
        EXPECT_EQ(out.faces, body->list);
        EXPECT_TRUE(out.mesh.indices_in_order);
        mesh_measures m = measure(out.mesh);
        EXPECT_TRUE(m.closed);
        EXPECT_TRUE(m.oriented);
        EXPECT_EQ(m.max_corners, 3);
        // Chords inside the circles: the mesh's volume is a little smaller, within the tolerance.
        EXPECT_LE(m.volume, body->volume * (1 + 1e-9));
        // A surface that is off by at most the tolerance changes the volume by about tolerance
        // times area. The factor 2 pi * 2 * 5 is the side area of the cylinders, about 62.8,
        // doubled for margin: roughly 1.26 at 0.01 and 25 at 0.2.
        EXPECT_NEAR(m.volume, body->volume, 2 * c.tol * 2 * kPi * 2.0 * 5.0);
        // Between unit normals 0.5 is a difference of 60 degrees, wide enough for the coarse
        // cylinder but not for a flipped normal.
        EXPECT_GT(m.worst_normal_dot, 0.5);
        int vertices = 0, facets = 0, corners = 0;
        facet.get_result_counts(vertices, facets, corners);
        // The counts must match what was really delivered, so a caller can size its buffers from
        // them.
        EXPECT_EQ(static_cast<std::size_t>(vertices), out.mesh.vertices.size());
        EXPECT_EQ(static_cast<std::size_t>(facets), out.mesh.facet_count());
    }
}

TEST_F(ExtFacet, CoedgePolylinesAreTheFacesOwnVerticesAlongTheCoedge) {
    for (solid_case const& c : kSolids) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<t_body> body = c.make();
        sbody const* bodies[] = {body.get()};
        ZKI_EXT_FACET_ENTITY facet(1, bodies);
        ASSERT_TRUE(facet.set_tol(c.tol).ok());
        ASSERT_TRUE(facet.compute().ok());
        ext_recording out;
        ASSERT_TRUE(facet.get_face_results(nullptr, out).ok());
        std::map<sface const*, recording_output::face_part const*> part;
        // The stored pointers lead into out.mesh.faces; they hold because nothing more is recorded
        // into out afterwards.
        for (std::size_t i = 0; i < out.faces.size(); ++i) part[out.faces[i]] = &out.mesh.faces[i];
        std::map<scoedge const*, std::vector<KRV::position>> along;
        // The points of all coedges are gathered first. The partner comparison needs both lists,
        // and a partner may come later in this order.
        for (auto const& coedge : body->coedges) {
            KRV::krv_array<ZKI_EXT_FACET_ENTITY::facet_vertex> vs;
            ASSERT_TRUE(facet.get_coedge_results(coedge.get(), vs).ok());
            ASSERT_GE(vs.size(), 2u);
            recording_output::face_part const* face = part[coedge->loop()->face()];
            for (std::size_t i = 0; i < vs.size(); ++i) {
                // The vertex indices run through the whole delivery, so those of one face fill the
                // half-open range from its first vertex up to first plus count.
                EXPECT_GE(vs[i].index(), face->first_vertex);
                EXPECT_LT(vs[i].index(), face->first_vertex + face->vertex_count);
                along[coedge.get()].push_back(vs[i].point());
            }
            // Start and end are taken along the coedge, not the edge. On a full circle the two are
            // the same vertex, and the polyline begins and ends there.
            EXPECT_TRUE(KRV::same_point(vs[0].point(), point_of(coedge->start())));
            EXPECT_TRUE(KRV::same_point(vs[vs.size() - 1].point(), point_of(coedge->end())));
        }
        // Partners run through the very same points the other way.
        for (auto const& coedge : body->coedges) {
            std::vector<KRV::position> mine = along[coedge.get()], theirs = along[coedge->partner()];
            // Equal lengths are asserted before the loop, which indexes both lists: with five
            // points, mine[0] meets theirs[4].
            ASSERT_EQ(mine.size(), theirs.size());
            for (std::size_t i = 0; i < mine.size(); ++i)
                EXPECT_EQ((mine[i] - theirs[mine.size() - 1 - i]).len(), 0.0);
        }
    }
}

TEST_F(ExtFacet, OneFaceOptionsAndFailures) {
    std::unique_ptr<t_body> body = make_cylinder(0, 0, 2.0, 5.0);
    std::unique_ptr<t_body> other = make_box(1, 1, 1);
    sbody const* bodies[] = {body.get()};
    ZKI_EXT_FACET_ENTITY facet(1, bodies);
    ext_recording none;
    // Nothing has been computed yet, so asking for results is an error and not an empty delivery.
    EXPECT_EQ(facet.get_face_results(nullptr, none).error_number(), KRV::err::faceting_failed);
    // Bad option values and entities are refused.
    EXPECT_EQ(facet.set_tol(-1).error_number(), KRV::err::bad_argument);
    // A body-specific tolerance is taken only for a body handed to this faceter; line by line
    // below, the same value passes for the cylinder it holds.
    EXPECT_EQ(facet.set_tol(0.01, other.get()).error_number(), KRV::err::bad_argument);
    EXPECT_EQ(facet.set_normal_tol(-1).error_number(), KRV::err::bad_argument);
    EXPECT_EQ(facet.set_max_facet_edge_count(5).error_number(), KRV::err::bad_argument);
    EXPECT_EQ(facet.set_index_mode(3).error_number(), KRV::err::bad_argument);
    // Zero is an allowed tolerance, unlike the negative value refused above. The setting for the
    // body that follows is the one in force when computing.
    EXPECT_TRUE(facet.set_tol(0).ok());
    EXPECT_TRUE(facet.set_tol(0.01, body.get()).ok());
    EXPECT_TRUE(facet.set_normal_tol(15.0).ok());
    EXPECT_TRUE(facet.set_max_facet_edge_count(3).ok());
    EXPECT_TRUE(facet.set_index_mode(2).ok());
    ASSERT_TRUE(facet.compute().ok());
    ext_recording all;
    ASSERT_TRUE(facet.get_face_results(nullptr, all).ok());

    // One face alone: the same vertices (global indices) and facets as in the whole delivery.
    ext_recording side;
    ASSERT_TRUE(facet.get_face_results(body->list[0], side).ok());
    ASSERT_EQ(side.faces.size(), 1u);
    EXPECT_EQ(side.faces[0], body->list[0]);
    // Facets are compared by their vertex indices. Equality here means that asking for a single
    // face doesn't renumber its vertices from zero.
    EXPECT_EQ(side.mesh.faces[0].facets, all.mesh.faces[0].facets);
    EXPECT_EQ(facet.get_face_results(other->list[0], side).error_number(), KRV::err::entity_not_found);
    KRV::krv_array<ZKI_EXT_FACET_ENTITY::facet_vertex> vs;
    // A coedge of a foreign solid is reported as not found, while a null one counts as a missing
    // argument.
    EXPECT_EQ(facet.get_coedge_results(other->coedges[0].get(), vs).error_number(), KRV::err::entity_not_found);
    EXPECT_EQ(facet.get_coedge_results(nullptr, vs).error_number(), KRV::err::null_argument);

    // A finer tolerance gives more points.
    ZKI_EXT_FACET_ENTITY fine(1, bodies);
    // As a chord height on radius 2, a tolerance of 0.01 allows steps of about 11.5 degrees and
    // 0.001 about 3.6, so the finer run must have more vertices.
    ASSERT_TRUE(fine.set_tol(0.001).ok());
    ASSERT_TRUE(fine.compute().ok());
    int v0 = 0, v1 = 0, f = 0, c = 0;
    // Just the vertex counts are kept; f and c are overwritten by the second call.
    facet.get_result_counts(v0, f, c);
    fine.get_result_counts(v1, f, c);
    EXPECT_GT(v1, v0);

    // A delivery failing at its third face delivers two, then fails.
    KRV::testing::inject_failure(KRV::testing::points::ext_facet_face_fails, 3);
    ext_recording cut;
    EXPECT_EQ(facet.get_face_results(nullptr, cut).error_number(), KRV::err::faceting_failed);
    EXPECT_EQ(cut.faces.size(), 2u);
    KRV::testing::clear_faults();
    // So does a callback that aborts; and an injected fault stops compute.
    ext_recording aborting;
    aborting.mesh.abort_at_facet = 3;
    EXPECT_EQ(facet.get_face_results(nullptr, aborting).error_number(), KRV::err::faceting_failed);
    KRV::testing::inject_fault("ZKI_EXT_FACET_ENTITY::compute");
    // The same object has computed successfully before, so this also shows that a repeated
    // compute() goes through the fault point again.
    EXPECT_EQ(facet.compute().error_number(), KRV::err::injected_fault);
    KRV::testing::clear_faults();
}

TEST_F(ExtFacet, EdgesWithoutCurveFailUnlessDegenerate) {
    std::unique_ptr<t_body> body = make_box(1, 1, 1);
    sbody const* bodies[] = {body.get()};
    // Takes the geometry out of the holder and leaves the holder in place. The edge joins two
    // different corners, so without a curve it has no course and compute() has to refuse it.
    body->edges[0]->c->c = nullptr;
    ZKI_EXT_FACET_ENTITY facet(1, bodies);
    EXPECT_EQ(facet.compute().error_number(), KRV::err::bad_geometry);
    // The failed delivery must leave out empty: it is used again at the end of this test, where an
    // exact face count is expected.
    ext_recording out;
    EXPECT_EQ(facet.get_face_results(nullptr, out).error_number(), KRV::err::faceting_failed);
    // A curveless edge at a point is no side at all.
    std::unique_ptr<t_body> pointed = make_box(1, 1, 1, true);
    sbody const* with_point[] = {pointed.get()};
    ZKI_EXT_FACET_ENTITY degenerate(1, with_point);
    ASSERT_TRUE(degenerate.compute().ok());
    ext_recording closed;
    ASSERT_TRUE(degenerate.get_face_results(nullptr, closed).ok());
    EXPECT_TRUE(measure(closed.mesh).closed);
    EXPECT_NEAR(measure(closed.mesh).volume, 1.0, 1e-9);
    // A face without surface is left out of the delivery.
    std::unique_ptr<t_body> box = make_box(1, 1, 1);
    // A missing surface is treated more mildly than a missing curve: compute() succeeds, the other
    // five faces are delivered, and the mesh stays open where the bottom was.
    box->faces_[0]->s->s = nullptr;
    sbody const* open[] = {box.get()};
    ZKI_EXT_FACET_ENTITY partial(1, open);
    ASSERT_TRUE(partial.compute().ok());
    ASSERT_TRUE(partial.get_face_results(nullptr, out).ok());
    EXPECT_EQ(out.faces.size(), 5u);
    EXPECT_FALSE(measure(out.mesh).closed);
}

}  // namespace
