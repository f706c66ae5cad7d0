// ZKI_BREP: bodies built face by face in the entity graph, checked by post_process.
#include <algorithm>
#include <new>
#include <span>
#include <utility>

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include "bridge/bridge.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/brep.h"
#include "krv/geometry.h"
#include "krv/testing.h"
#include "ops/brep_pcurves.h"
#include "topology/topology_checks.h"

using KRV::detail::occt_guarded;

namespace {

// null_argument for a null entity, entity_not_found for a deleted one.
outcome present(ENTITY const* entity) {
    if (!entity) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(entity)) return outcome(KRV::err::entity_not_found);
    return outcome();
}

outcome present(ENTITY const* a, ENTITY const* b) {
    // The first failure wins: a null `a` with a deleted `b` gives null_argument.
    outcome o = present(a);
    return o.ok() ? present(b) : o;
}

// Hands a fresh entity out; the allocation failing is the only way this goes wrong.
template <class Kind, class... Args>
outcome make(Kind*& out, Args&&... args) {
    try {
        out = new Kind(std::forward<Args>(args)...);
        return outcome();
    } catch (std::bad_alloc const&) {
        // The caller is left with null, not with whatever the pointer held before.
        out = nullptr;
        return outcome(KRV::err::out_of_memory);
    }
}

// Topology and geometry of every face of the body, as post_process asks for them.
outcome check_faces(std::span<FACE* const> faces) {
    for (FACE const* f : faces) {
        if (!f->geometry()) return outcome(KRV::err::bad_geometry);
        // A face may do without loops only when self_closing() accepts it.
        if (f->loops().empty() && !KRV::detail::self_closing(f)) return outcome(KRV::err::bad_topology);
        for (LOOP const* l : f->loops()) {
            std::vector<COEDGE*> ring = l->coedges();
            if (ring.empty()) return outcome(KRV::err::bad_topology);
            for (COEDGE const* c : ring) {
                EDGE const* e = c->edge();
                if (!e || !e->start() || !e->end()) return outcome(KRV::err::bad_topology);
                if (!e->geometry()) return outcome(KRV::err::bad_geometry);
                // The two coedges must share one vertex object; two vertices at the same point do
                // not count. next() is followed from the last coedge too, so the ring has to lead
                // back to its first: A-B, B-C, C-A passes, A-B, B-C, D-A does not.
                if (c->end() != c->next()->start()) return outcome(KRV::err::bad_topology);
            }
        }
    }
    return outcome();
}

}  // namespace

outcome ZKI_BREP::add_body(BODY*& body) {
    KRV_ENTRY("ZKI_BREP::add_body");
    // As with the other add methods for single entities, the result is linked to nothing yet. The
    // set methods join the parts, and post_process() checks the whole.
    return make(body);
}

outcome ZKI_BREP::add_lump(LUMP*& lump) {
    KRV_ENTRY("ZKI_BREP::add_lump");
    return make(lump);
}

outcome ZKI_BREP::add_shell(SHELL*& shell) {
    KRV_ENTRY("ZKI_BREP::add_shell");
    return make(shell);
}

outcome ZKI_BREP::add_face(FACE*& face) {
    KRV_ENTRY("ZKI_BREP::add_face");
    return make(face);
}

outcome ZKI_BREP::add_loop(LOOP*& loop) {
    KRV_ENTRY("ZKI_BREP::add_loop");
    return make(loop);
}

outcome ZKI_BREP::add_vertex(VERTEX*& vertex) {
    KRV_ENTRY("ZKI_BREP::add_vertex");
    // The vertex sits at the origin until set_position() moves it.
    return make(vertex, KRV::position(0, 0, 0));
}

outcome ZKI_BREP::add_edge(VERTEX* start, VERTEX* end, EDGE*& edge) {
    KRV_ENTRY("ZKI_BREP::add_edge", start, end);
    // Cleared first, so that a refused vertex also leaves the caller with null.
    edge = nullptr;
    outcome o = present(start, end);
    if (!o.ok()) return o;
    o = make(edge);
    if (!o.ok()) return o;
    // The edge has its vertices but no curve yet. They come first because set_curve() derives the
    // bounds from them.
    edge->set_start(start);
    edge->set_end(end);
    return o;
}

outcome ZKI_BREP::set_lump(BODY* body, LUMP* lump) {
    KRV_ENTRY("ZKI_BREP::set_lump", body, lump);
    outcome o = present(body, lump);
    // As in the other linking methods, the link is made only when both entities are present;
    // otherwise neither is changed.
    if (o.ok()) body->add_lump(lump);
    return o;
}

outcome ZKI_BREP::set_shell(LUMP* lump, SHELL* shell) {
    KRV_ENTRY("ZKI_BREP::set_shell", lump, shell);
    outcome o = present(lump, shell);
    if (o.ok()) lump->add_shell(shell);
    return o;
}

outcome ZKI_BREP::set_face(SHELL* shell, FACE* face) {
    KRV_ENTRY("ZKI_BREP::set_face", shell, face);
    outcome o = present(shell, face);
    if (o.ok()) shell->add_face(face);
    return o;
}

outcome ZKI_BREP::set_loop(FACE* face, LOOP* loop) {
    KRV_ENTRY("ZKI_BREP::set_loop", face, loop);
    outcome o = present(face, loop);
    if (o.ok()) face->add_loop(loop);
    return o;
}

outcome ZKI_BREP::set_position(VERTEX* vertex, KRV::position const& point) {
    KRV_ENTRY("ZKI_BREP::set_position", vertex, point);
    outcome o = present(vertex);
    // Place a vertex before its edges get their curves: the bounds come from its point, and this
    // method does not fit them again.
    if (o.ok()) vertex->set_point(point);
    return o;
}

namespace {

// The edge's bounds on its curve from its vertices' parameters, in the edge's
// direction (a periodic curve's full period for one vertex twice). A vertex farther
// than the tolerance (at least get_resabs()) fails with bad_geometry, or with
// `accept` raises `tolerance` to its gap.
outcome fit_bounds(EDGE const* edge, curve const* geometry, bool reversed, bool accept, double& tolerance,
                   KRV::interval& bounds) {
    KRV::curve_const_xs c(geometry);
    double ts = 0.0, te = 0.0;
    if (!c.param(edge->start()->point(), ts) || !c.param(edge->end()->point(), te))
        return outcome(KRV::err::bad_geometry);
    // Fixed before the loop, so a gap accepted at the start vertex does not widen the test for the
    // end vertex.
    double tol = std::max(tolerance, KRV::get_resabs());
    for (VERTEX const* v : {edge->start(), edge->end()}) {
        if (c.test_point_tol(v->point(), tol)) continue;
        if (!accept) return outcome(KRV::err::bad_geometry);
        KRV::position foot;
        if (!c.point_perp(v->point(), foot)) return outcome(KRV::err::bad_geometry);
        // Keeps the larger gap: with 0.01 at the start and 0.03 at the end, the tolerance becomes
        // 0.03.
        tolerance = std::max(tolerance, (v->point() - foot).len());
    }
    // A reversed edge runs against its curve, so its end vertex has the lower parameter.
    double lo = reversed ? te : ts;
    // On a periodic curve the upper bound is raised by whole periods until it passes the lower
    // one. On a circle of period 6.283, a start at 5 and an end at 1 give 5 to 7.283; reversed,
    // the same vertices give 1 to 5. One vertex used twice gives a full turn.
    double hi = reversed ? ts : te;
    if (c.periodic())
        while (hi <= lo + KRV::get_resabs()) hi += c.param_period();
    else if (edge->start() == edge->end() && c.closed() && c.param_range().finite())
        // A closed curve without period (a closed B-spline) runs once round from its start.
        return bounds = c.param_range(), outcome();
    // Refuses an edge without length and one whose vertices lie the wrong way round for
    // `reversed`. Written as a negation so that a NaN parameter fails as well.
    if (!(hi > lo + KRV::get_resabs())) return outcome(KRV::err::bad_geometry);
    bounds = KRV::interval(lo, hi);
    return outcome();
}

// The edge takes a copy of the curve; bounds from its vertices when it has them.
outcome take_curve(EDGE* edge, curve const* geometry, bool reversed, double tolerance, bool accept) {
    // The negated test refuses NaN along with negative numbers.
    if (!(tolerance >= 0.0)) return outcome(KRV::err::bad_argument);
    bool const linked = edge->start() && edge->end();
    // Bounds need both vertices. Only `accept` lets an edge take its curve without them, and its
    // bounds are then cleared until set_vertices() supplies them.
    if (!linked && !accept) return outcome(KRV::err::bad_topology);
    KRV::interval bounds;
    if (linked) {
        // Runs before anything is changed, so a curve that does not fit leaves the edge as it was.
        // It may raise the local `tolerance`, which is stored on the edge below.
        outcome o = fit_bounds(edge, geometry, reversed, accept, tolerance, bounds);
        if (!o.ok()) return o;
    }
    return occt_guarded([&]() -> outcome {
        // The copy is made before the old curve goes, because `geometry` may be the very curve the
        // edge holds now.
        curve* own = KRV::detail::copy_curve(*geometry, false);
        if (!own) return outcome(KRV::err::bad_geometry);
        curve* before = edge->set_geometry(own);
        // set_geometry() hands back the curve it displaced, which has to be deleted here as the
        // edge no longer holds it.
        if (before) KRV::delete_entity_tree(before).set_checked();
        if (linked)
            edge->set_bounds(bounds);
        else
            edge->clear_bounds();
        edge->set_reversed(reversed);
        edge->set_tolerance(tolerance);
        return outcome();
    });
}

outcome take_surface(FACE* face, surface const* geometry, bool reversed) {
    return occt_guarded([&]() -> outcome {
        // The same order as in take_curve(): copy, exchange, then delete the old one, so that a
        // face can be given its own surface again.
        surface* own = KRV::detail::copy_surface(*geometry, false);
        if (!own) return outcome(KRV::err::bad_geometry);
        surface* before = face->set_geometry(own);
        if (before) KRV::delete_entity_tree(before).set_checked();
        face->set_reversed(reversed);
        return outcome();
    });
}

// The entity and its geometry present, and a policy the kernel knows (else bad_argument).
outcome checked_policy(ENTITY const* entity, ENTITY const* geometry, KRV::illegal_geometry_policy policy) {
    outcome o = present(entity, geometry);
    // An enumeration variable can hold a number that names no policy, so both known ones are
    // tested by name.
    if (o.ok() && policy != KRV::illegal_geometry_policy::refuse && policy != KRV::illegal_geometry_policy::accept)
        o = outcome(KRV::err::bad_argument);
    return o;
}

}  // namespace

outcome ZKI_BREP::add_edge(EDGE*& edge) {
    KRV_ENTRY("ZKI_BREP::add_edge");
    return make(edge);
}

outcome ZKI_BREP::set_vertices(EDGE* edge, VERTEX* start, VERTEX* end) {
    KRV_ENTRY("ZKI_BREP::set_vertices", edge, start, end);
    outcome o = present(edge, start);
    if (o.ok()) o = present(end);
    if (!o.ok()) return o;
    // fit_bounds() reads the vertices from the edge, so the new ones must be set before the fit.
    // The old ones are kept to undo that if it fails.
    VERTEX* old_start = edge->start();
    VERTEX* old_end = edge->end();
    edge->set_start(start);
    edge->set_end(end);
    // Without a curve there is nothing to fit; set_curve() works out the bounds later.
    if (!edge->geometry()) return o;
    double tolerance = edge->tolerance();
    KRV::interval bounds;
    // Fits with `accept` on, so a vertex off the curve raises the edge's tolerance instead of
    // being refused. The tolerance starts from its present value and never shrinks here.
    o = fit_bounds(edge, edge->geometry(), edge->reversed(), true, tolerance, bounds);
    if (!o.ok()) {
        edge->set_start(old_start);
        edge->set_end(old_end);
        return o;
    }
    edge->set_bounds(bounds);
    edge->set_tolerance(tolerance);
    return o;
}

outcome ZKI_BREP::set_curve(EDGE* edge, curve const* geometry, bool reversed, double tolerance) {
    KRV_ENTRY("ZKI_BREP::set_curve", edge, geometry, reversed, tolerance);
    outcome o = present(edge, geometry);
    // The caller's tolerance widens the test and is stored on the edge, but a vertex beyond it
    // fails, and both vertices must be set.
    return o.ok() ? take_curve(edge, geometry, reversed, tolerance, false) : o;
}

outcome ZKI_BREP::set_curve(EDGE* edge, curve const* geometry, bool reversed, KRV::illegal_geometry_policy policy) {
    KRV_ENTRY("ZKI_BREP::set_curve", edge, geometry, reversed, static_cast<int>(policy));
    outcome o = checked_policy(edge, geometry, policy);
    if (!o.ok()) return o;
    // Starts from zero: `refuse` leaves the edge's tolerance there, while `accept` raises it to
    // the largest gap that exceeds get_resabs().
    return take_curve(edge, geometry, reversed, 0.0, policy == KRV::illegal_geometry_policy::accept);
}

outcome ZKI_BREP::set_surface(FACE* face, surface const* geometry, bool reversed, KRV::illegal_geometry_policy policy) {
    KRV_ENTRY("ZKI_BREP::set_surface", face, geometry, reversed, static_cast<int>(policy));
    outcome o = checked_policy(face, geometry, policy);
    if (!o.ok()) return o;
    return take_surface(face, geometry, reversed);
}

outcome ZKI_BREP::set_surface(FACE* face, surface const* geometry, bool reversed, int sides) {
    KRV_ENTRY("ZKI_BREP::set_surface", face, geometry, reversed, sides);
    outcome o = present(face, geometry);
    if (!o.ok()) return o;
    // Zero is the only value taken; the surface is not touched for any other.
    if (sides != 0) return outcome(KRV::err::bad_argument);
    return take_surface(face, geometry, reversed);
}

outcome ZKI_BREP::add_coedges_to_loop(LOOP* loop, int count, EDGE* const* edges, bool const* reversed,
                                      COEDGE** made) {
    KRV_ENTRY("ZKI_BREP::add_coedges_to_loop", loop, count);
    outcome o = present(loop);
    if (!o.ok()) return o;
    if (count < 1 || !edges || !reversed) return outcome(KRV::err::bad_argument);
    // Every edge is checked before the first coedge is made, so a bad one leaves the loop
    // unchanged. The same edge may appear twice, as a seam needs.
    for (int i = 0; i < count; ++i) {
        o = present(edges[i]);
        if (!o.ok()) return o;
    }
    for (int i = 0; i < count; ++i) {
        COEDGE* c = nullptr;
        o = make(c);
        if (!o.ok()) return o;
        c->set_reversed(reversed[i]);
        loop->add_coedge(c);
        c->set_edge(edges[i]);
        // `made` is optional; when given, it needs room for `count` pointers, in the order of
        // `edges`.
        if (made) made[i] = c;
    }
    return o;
}

outcome ZKI_BREP::post_process(BODY* body, bool solid, bool check) {
    KRV_ENTRY("ZKI_BREP::post_process", body, solid, check);
    outcome o = present(body);
    if (!o.ok()) return o;
    for (LUMP const* l : body->lumps())
        for (SHELL const* s : l->shells()) {
            // The graph is checked first, since this needs no engine shape and stops at the first
            // fault. With `solid`, the faces of each shell must also close by themselves.
            o = check_faces(s->faces());
            if (!o.ok()) return o;
            if (solid && !KRV::detail::closed_faces(s->faces())) return outcome(KRV::err::bad_topology);
        }
    // The engine shape is asked for only when one of the two checks needs it.
    if (solid || check) {
        o = occt_guarded([&]() -> outcome {
            KRV::bridge::materialised const* m = nullptr;
            outcome made = KRV::bridge::materialised_body(body, m);
            if (!made.ok()) return made;
            if (solid) {
                GProp_GProps g;
                BRepGProp::VolumeProperties(m->shape, g);
                // The volume comes out negative when the faces point inwards, so this catches an
                // inside-out body as well as an empty one, and NaN too.
                if (!(g.Mass() > 0.0)) return outcome(KRV::err::sanity_check_failed);
            }
            if (check && !BRepCheck_Analyzer(m->shape).IsValid()) return outcome(KRV::err::sanity_check_failed);
            return outcome();
        });
        if (!o.ok()) return o;
    }
    // Comes last, so that only a body that passed the requested checks is completed; its outcome
    // is the final answer.
    return KRV::detail::add_missing_pcurves(body);
}
