// Solid definitions copied into a private entity graph (free-standing, in no stream)
// for the body faceter: faces with copies of their surfaces and senses, loops in ring
// order, edges with copies of their curves, bounds, senses and tolerances, vertices at
// their points; shared edges and vertices become one entity each.
#include <algorithm>

#include "facet/ext_facet_impl.h"
#include "geometry/geometry_impl.h"
#include "krv/errors.h"
#include "krv/geometry.h"

namespace KRV::detail {

namespace {

using namespace KRV::soliddef;

// Fails on a null vertex, a missing point or missing coordinates, and then leaves p as it was.
bool point_of(svertex const* v, KRV::position& p) {
    spoint const* sp = v ? v->point() : nullptr;
    double const* xyz = sp ? sp->position() : nullptr;
    if (!xyz) return false;
    p = KRV::position(xyz[0], xyz[1], xyz[2]);
    return true;
}

::curve* curve_geometry(sedge const* e) {
    scurve const* c = e->curve();
    return c ? c->geometry() : nullptr;
}

// The loop's coedges in ring order from its first; the list order when the ring does
// not run through exactly the listed coedges.
std::vector<scoedge*> ring_of(sloop const* loop) {
    // Null entries of the list are dropped before the ring is compared with it.
    int count = 0;
    scoedge* const* first = nullptr;
    loop->coedges(count, first);
    std::vector<scoedge*> listed;
    for (int i = 0; first && i < count; ++i)
        if (first[i]) listed.push_back(first[i]);
    if (listed.empty()) return listed;
    std::vector<scoedge*> ring;
    scoedge* c = listed.front();
    // The size test ends a ring that never returns to its first coedge. With three listed coedges
    // a, b, c and a ring a, b, c, b, ..., the walk stops after the fourth entry and the listed
    // order is used.
    do {
        ring.push_back(c);
        c = c->next();
    } while (c && c != listed.front() && ring.size() <= listed.size());
    if (c != listed.front() || ring.size() != listed.size()) return listed;
    return ring;
}

}  // namespace

// made_ is the owning list; the maps and bodies_ just point into it. Pointers handed out by
// bodies(), face_of or coedge_of are dead after this.
void soliddef_graph::clear() {
    // Every entity made, each once (destructors never cascade).
    for (ENTITY* e : made_) delete e;
    made_.clear();
    bodies_.clear();
    sfaces_.clear();
    faces_.clear();
    coedges_.clear();
    edges_.clear();
    vertices_.clear();
}

outcome soliddef_graph::build(std::vector<sbody const*> const& bodies) {
    // A rebuild starts from nothing. A failure in a later body also discards the bodies copied
    // before it.
    clear();
    for (sbody const* b : bodies) {
        outcome o = add_body(b);
        if (!o.ok()) {
            clear();
            return o;
        }
    }
    return {};
}

outcome soliddef_graph::add_body(sbody const* source) {
    if (!source) return outcome(KRV::err::null_argument);
    BODY* body = made(new BODY());
    bodies_.push_back(body);
    // One lump with one shell takes all faces of the solid definition, whether or not they are
    // connected.
    LUMP* lump = made(new LUMP());
    body->add_lump(lump);
    SHELL* shell = made(new SHELL());
    lump->add_shell(shell);
    int count = 0;
    sface* const* first = nullptr;
    source->faces(count, first);
    for (int i = 0; first && i < count; ++i) {
        if (!first[i]) continue;
        outcome o = add_face(first[i], shell);
        if (!o.ok()) return o;
    }
    return {};
}

outcome soliddef_graph::add_face(sface* source, SHELL* shell) {
    ssurface const* s = source->surface();
    ::surface const* g = s ? s->geometry() : nullptr;
    if (!g) return {};  // nothing to mesh
    // faces_ spans all bodies of the build, so a face shared by two bodies, or a body with
    // surfaces given twice, fails here as well.
    if (faces_.count(source)) return outcome(KRV::err::bad_topology);  // listed twice
    FACE* face = made(new FACE());
    shell->add_face(face);
    faces_.emplace(source, face);
    sfaces_.emplace(face, source);
    ::surface* own = made(copy_surface(*g, true));
    // made() passes null through without recording it, so a failed surface copy shows up here.
    if (!own) return outcome(KRV::err::bad_geometry);
    face->set_geometry(own);
    face->set_reversed(source->sense());
    int count = 0;
    sloop* const* first = nullptr;
    source->loops(count, first);
    for (int i = 0; first && i < count; ++i) {
        if (!first[i]) continue;
        outcome o = add_loop(first[i], face);
        if (!o.ok()) return o;
    }
    return {};
}

outcome soliddef_graph::add_loop(sloop const* source, FACE* face) {
    std::vector<scoedge*> ring = ring_of(source);
    // Made at the first coedge that has a curve, so a loop of nothing but point-like edges leaves
    // no empty LOOP on the face.
    LOOP* loop = nullptr;
    for (scoedge* c : ring) {
        sedge const* se = c->edge();
        if (!se || !se->start() || !se->end()) return outcome(KRV::err::bad_topology);
        if (!curve_geometry(se)) {
            KRV::position a, b;
            // An edge without a curve is acceptable when both ends lie at one point: it has no
            // length and is left out. With distinct ends the curve is really missing.
            if (point_of(se->start(), a) && point_of(se->end(), b) && KRV::same_point(a, b)) continue;
            return outcome(KRV::err::bad_geometry);
        }
        if (coedges_.count(c)) return outcome(KRV::err::bad_topology);  // in two loops
        EDGE* edge = edge_of(se);
        if (!edge) return outcome(KRV::err::bad_geometry);
        if (!loop) {
            loop = made(new LOOP());
            face->add_loop(loop);
        }
        COEDGE* coedge = made(new COEDGE());
        coedge->set_reversed(c->sense());
        loop->add_coedge(coedge);
        coedge->set_edge(edge);
        coedges_.emplace(c, coedge);
    }
    return {};
}

// Looks the copy up by the source's address, so two coedges on one source edge get the same EDGE.
// The caller has already checked that both vertices and the curve exist; curve_geometry is
// dereferenced here unchecked.
EDGE* soliddef_graph::edge_of(sedge const* source) {
    auto it = edges_.find(source);
    if (it != edges_.end()) return it->second;
    VERTEX* start = vertex_of(source->start());
    VERTEX* end = vertex_of(source->end());
    if (!start || !end) return nullptr;
    ::curve* own = made(copy_curve(*curve_geometry(source), true));
    if (!own) return nullptr;
    EDGE* edge = made(new EDGE());
    edges_.emplace(source, edge);
    edge->set_start(start);
    edge->set_end(end);
    edge->set_geometry(own);
    edge->set_reversed(source->sense());
    // The interval runs in the edge's direction; the bounds are curve parameters.
    KRV::interval bounds = source->interval();
    // On a reversed edge the sign turns back: an interval of [-5, -2] along the edge covers curve
    // parameters [2, 5].
    if (source->sense()) bounds = -bounds;
    // Unbounded or zero-length intervals are not set, and the edge keeps the bounds it has without
    // them.
    if (bounds.finite() && bounds.length() > 0) edge->set_bounds(bounds);
    edge->set_tolerance(std::max(source->tolerance(), 0.0));
    return edge;
}

// Shared by source address like edges, so edges that meet at one source vertex meet at one VERTEX.
// A vertex without coordinates gives null, which add_loop turns into bad_geometry.
VERTEX* soliddef_graph::vertex_of(svertex const* source) {
    auto it = vertices_.find(source);
    if (it != vertices_.end()) return it->second;
    KRV::position p;
    if (!point_of(source, p)) return nullptr;
    VERTEX* v = made(new VERTEX(p));
    v->set_tolerance(std::max(source->tolerance(), 0.0));
    vertices_.emplace(source, v);
    return v;
}

}  // namespace KRV::detail
