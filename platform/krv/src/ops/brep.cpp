// ZKI_BREP: bodies built face by face in the entity graph, checked by post_process.
#include <algorithm>
#include <new>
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
        out = nullptr;
        return outcome(KRV::err::out_of_memory);
    }
}

// Topology and geometry of every face of the body, as post_process asks for them.
outcome check_faces(std::vector<FACE*> const& faces) {
    for (FACE const* f : faces) {
        if (!f->geometry()) return outcome(KRV::err::bad_geometry);
        if (f->loops().empty() && !KRV::detail::self_closing(f)) return outcome(KRV::err::bad_topology);
        for (LOOP const* l : f->loops()) {
            std::vector<COEDGE*> ring = l->coedges();
            if (ring.empty()) return outcome(KRV::err::bad_topology);
            for (COEDGE const* c : ring) {
                EDGE const* e = c->edge();
                if (!e || !e->start() || !e->end()) return outcome(KRV::err::bad_topology);
                if (!e->geometry()) return outcome(KRV::err::bad_geometry);
                if (c->end() != c->next()->start()) return outcome(KRV::err::bad_topology);
            }
        }
    }
    return outcome();
}

}  // namespace

outcome ZKI_BREP::add_body(BODY*& body) {
    KRV_ENTRY("ZKI_BREP::add_body");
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
    return make(vertex, KRV::position(0, 0, 0));
}

outcome ZKI_BREP::add_edge(VERTEX* start, VERTEX* end, EDGE*& edge) {
    KRV_ENTRY("ZKI_BREP::add_edge", start, end);
    edge = nullptr;
    outcome o = present(start, end);
    if (!o.ok()) return o;
    o = make(edge);
    if (!o.ok()) return o;
    edge->set_start(start);
    edge->set_end(end);
    return o;
}

outcome ZKI_BREP::set_lump(BODY* body, LUMP* lump) {
    KRV_ENTRY("ZKI_BREP::set_lump", body, lump);
    outcome o = present(body, lump);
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
    if (o.ok()) vertex->set_point(point);
    return o;
}

outcome ZKI_BREP::set_curve(EDGE* edge, curve const* geometry, bool reversed, double tolerance) {
    KRV_ENTRY("ZKI_BREP::set_curve", edge, geometry, reversed, tolerance);
    outcome o = present(edge, geometry);
    if (!o.ok()) return o;
    if (!(tolerance >= 0.0)) return outcome(KRV::err::bad_argument);
    if (!edge->start() || !edge->end()) return outcome(KRV::err::bad_topology);
    KRV::curve_const_xs c(geometry);
    double tol = std::max(tolerance, KRV::get_resabs());
    double ts = 0.0, te = 0.0;
    if (!c.test_point_tol(edge->start()->point(), tol) || !c.test_point_tol(edge->end()->point(), tol) ||
        !c.param(edge->start()->point(), ts) || !c.param(edge->end()->point(), te))
        return outcome(KRV::err::bad_geometry);
    double lo = reversed ? te : ts;
    double hi = reversed ? ts : te;
    if (c.periodic())
        while (hi <= lo + KRV::get_resabs()) hi += c.param_period();
    if (!(hi > lo + KRV::get_resabs())) return outcome(KRV::err::bad_geometry);
    return occt_guarded([&]() -> outcome {
        curve* own = KRV::detail::copy_curve(*geometry, false);
        if (!own) return outcome(KRV::err::bad_geometry);
        curve* before = edge->set_geometry(own);
        if (before) KRV::delete_entity_tree(before).set_checked();
        edge->set_bounds(KRV::interval(lo, hi));
        edge->set_reversed(reversed);
        edge->set_tolerance(tolerance);
        return outcome();
    });
}

outcome ZKI_BREP::set_surface(FACE* face, surface const* geometry, bool reversed, int sides) {
    KRV_ENTRY("ZKI_BREP::set_surface", face, geometry, reversed, sides);
    outcome o = present(face, geometry);
    if (!o.ok()) return o;
    if (sides != 0) return outcome(KRV::err::bad_argument);
    return occt_guarded([&]() -> outcome {
        surface* own = KRV::detail::copy_surface(*geometry, false);
        if (!own) return outcome(KRV::err::bad_geometry);
        surface* before = face->set_geometry(own);
        if (before) KRV::delete_entity_tree(before).set_checked();
        face->set_reversed(reversed);
        return outcome();
    });
}

outcome ZKI_BREP::add_coedges_to_loop(LOOP* loop, int count, EDGE* const* edges, bool const* reversed) {
    KRV_ENTRY("ZKI_BREP::add_coedges_to_loop", loop, count);
    outcome o = present(loop);
    if (!o.ok()) return o;
    if (count < 1 || !edges || !reversed) return outcome(KRV::err::bad_argument);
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
    }
    return o;
}

outcome ZKI_BREP::post_process(BODY* body, bool solid, bool check) {
    KRV_ENTRY("ZKI_BREP::post_process", body, solid, check);
    outcome o = present(body);
    if (!o.ok()) return o;
    for (LUMP const* l : body->lumps())
        for (SHELL const* s : l->shells()) {
            o = check_faces(s->faces());
            if (!o.ok()) return o;
            if (solid && !KRV::detail::closed_faces(s->faces())) return outcome(KRV::err::bad_topology);
        }
    if (!solid && !check) return o;
    return occt_guarded([&]() -> outcome {
        KRV::bridge::materialised const* m = nullptr;
        outcome made = KRV::bridge::materialised_body(body, m);
        if (!made.ok()) return made;
        if (solid) {
            GProp_GProps g;
            BRepGProp::VolumeProperties(m->shape, g);
            if (!(g.Mass() > 0.0)) return outcome(KRV::err::sanity_check_failed);
        }
        if (check && !BRepCheck_Analyzer(m->shape).IsValid()) return outcome(KRV::err::sanity_check_failed);
        return outcome();
    });
}
