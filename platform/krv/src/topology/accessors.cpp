// Topology accessors and the collections behind the entity iterators.
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "address_set.h"
#include "geometry/geometry_impl.h"
#include "krv/accessors.h"
#include "krv/geometry.h"
#include "krv/testing.h"
#include "topology/topology_checks.h"

namespace KRV {

namespace {

// Answers questions about bodies, shells, faces, wires and edges by walking from owner to owned
// entity. The collect overloads do the walking, from body through lumps and shells to faces and
// wires, then loops, coedges, edges and vertices, with larger owners built on the smaller ones.
// Edges and vertices can be reached by several routes, so those lists are filtered through a set
// of entities already seen. Body kinds follow from which faces and wires are found and from the
// edge uses tallied in this struct. Accessors accept a null entity and answer null, false, a
// default value or an error outcome.
struct edge_use {
    int count = 0;
    int reversed = 0;
};

// Counts the uses of every edge by the loops of the faces.
std::unordered_map<EDGE const*, edge_use> edge_uses(std::span<FACE* const> faces) {
    std::unordered_map<EDGE const*, edge_use> uses;
    for (FACE const* f : faces)
        for (LOOP const* l : f->loops())
            for (COEDGE const* c : l->coedges()) {
                // Coedges without an edge are left out; otherwise they would all be tallied under
                // the null key and upset the closure test.
                if (!c->edge()) continue;
                // A new key starts with both counters at 0. An edge between two faces that run
                // along it in opposite directions ends with count 2 and reversed 1.
                edge_use& u = uses[c->edge()];
                ++u.count;
                u.reversed += c->reversed() ? 1 : 0;
            }
    return uses;
}

// The caller names the kind wanted, and the element type of the list then selects the collect
// overload. A null owner gives an empty list.
template <class Kind, class Owner>
std::vector<Kind*> all_of(Owner const* owner) {
    std::vector<Kind*> out;
    if (owner) detail::collect(owner, out);
    return out;
}

bool has_wires(BODY const* b) { return !all_of<WIRE>(b).empty(); }

}  // namespace

namespace detail {

// Decides whether a face with no loops bounds a volume by its surface alone. A face without
// geometry does not.
bool self_closing(FACE const* f) {
    surface const* s = f->geometry();
    if (!s) return false;
    int kind = s->type();
    // A full sphere or torus closes on itself; one with limits is just a patch. Other surfaces
    // must close in both u and v, so a tube closed in one direction fails.
    if (kind == surface_sphere || kind == surface_torus) return !s->data().limits.has_value();
    surface_const_xs xs(s);
    return xs.closed_u() && xs.closed_v();
}

// Needs loopless faces to close themselves and each edge to be used twice, once per direction. A
// cube passes with 12 edges at count 2, reversed 1; with one face removed, four edges drop to
// count 1 and it fails. A seam edge used twice by one face also passes if the directions differ.
// An empty span gives true, so callers test for faces first.
bool closed_faces(std::span<FACE* const> faces) {
    for (FACE const* f : faces)
        if (f->loops().empty() && !self_closing(f)) return false;
    // Two uses in the same direction give reversed 0 or 2 and fail, as does an edge shared by
    // three faces.
    for (auto const& [edge, use] : edge_uses(faces))
        if (use.count != 2 || use.reversed != 1) return false;
    return true;
}

}  // namespace detail

using detail::closed_faces;

// ---- body kinds ---------------------------------------------------------------------

bool BODY_const_xs::is_wire_body() const {
    // The four body kinds exclude one another, and a body with neither wires nor faces is none of
    // them.
    return body_ && has_wires(body_) && all_of<FACE>(body_).empty();
}

bool BODY_const_xs::is_closed_solid() const {
    if (!body_ || has_wires(body_)) return false;
    std::vector<FACE*> faces = all_of<FACE>(body_);
    // The empty test has to come first, since closed_faces answers true for no faces.
    return !faces.empty() && closed_faces(faces);
}

bool BODY_const_xs::is_sheet_body() const {
    if (!body_ || has_wires(body_)) return false;
    std::vector<FACE*> faces = all_of<FACE>(body_);
    // Exactly the faces that fail the closure test, so a body with an edge shared by three faces
    // counts as a sheet as well as one with a free border.
    return !faces.empty() && !closed_faces(faces);
}

bool BODY_const_xs::is_mixed_body() const {
    // Closure plays no part here: wires beside closed faces and wires beside open ones are both
    // mixed.
    return body_ && has_wires(body_) && !all_of<FACE>(body_).empty();
}

// An entity of another kind becomes null through the cast, and the accessors then treat it like a
// null body.
BODY_xs::BODY_xs(ENTITY* entity) : BODY_const_xs(dynamic_cast<BODY*>(entity)) {}

EDGE_xs::EDGE_xs(ENTITY* entity) : edge_(dynamic_cast<EDGE*>(entity)) {}
bool EDGE_xs::reversed() const { return edge_ && edge_->reversed(); }
outcome EDGE_xs::param_range(interval& range) const {
    // The const accessor called next has an entry hook of its own, so a single call passes two
    // hooks under different operation names.
    KRV_ENTRY("EDGE_xs::param_range", edge_);
    return EDGE_const_xs(edge_).param_range(range);
}

// One edge used a single time is enough. This is not the opposite of closed_faces: an edge with
// three uses, or a loopless open face, does not make the shell a sheet.
bool SHELL_const_xs::is_sheet() const {
    if (!shell_ || shell_->faces().empty()) return false;
    for (auto const& [edge, use] : edge_uses(shell_->faces()))
        if (use.count == 1) return true;
    return false;
}

// ---- faces, loops, coedges -----------------------------------------------------------

bool FACE_const_xs::is_spline() const {
    return face_ && face_->geometry() && face_->geometry()->type() == surface_spline;
}
bool FACE_const_xs::is_planar() const {
    return face_ && face_->geometry() && face_->geometry()->type() == surface_plane;
}

// Tells a null coedge from one without a start vertex by the error, and leaves out unchanged in
// both cases.
outcome COEDGE_const_xs::start_pos(position& out) const {
    if (!coedge_) return outcome(KRV::err::null_argument);
    VERTEX const* v = coedge_->start();
    if (!v) return outcome(KRV::err::bad_topology);
    out = v->point();
    return {};
}

// True once some vertex has a third edge end. In a closed ring of three edges each vertex reaches
// 2 and the answer is false; three edges meeting at one vertex bring it to 3.
bool WIRE_const_xs::is_branched() const {
    if (!wire_) return false;
    std::unordered_map<VERTEX const*, int> ends;
    // Counts and tests in one step; a missing vertex is skipped and cannot cause a branch. An edge
    // that starts and ends at the same vertex adds 2 to it.
    auto count = [&](VERTEX const* v) { return v && ++ends[v] > 2; };
    for (COEDGE* c : wire_->coedges()) {
        EDGE const* e = c->edge();
        if (!e) continue;
        if (count(e->start()) || count(e->end())) return true;
    }
    return false;
}

FACE* LOOP_const_xs::face() const { return loop_ ? loop_->face() : nullptr; }

// Null in gives null out, here and in the accessors below, so the result has to be tested before
// use.
EDGE* COEDGE_const_xs::edge() const { return coedge_ ? coedge_->edge() : nullptr; }
bool COEDGE_const_xs::reversed() const { return coedge_ && coedge_->reversed(); }
LOOP* COEDGE_const_xs::loop() const { return coedge_ ? coedge_->loop() : nullptr; }
WIRE* COEDGE_const_xs::wire() const { return coedge_ ? coedge_->wire() : nullptr; }
COEDGE* COEDGE_const_xs::partner() const { return coedge_ ? coedge_->partner() : nullptr; }
COEDGE* COEDGE_const_xs::next() const { return coedge_ ? coedge_->next() : nullptr; }
COEDGE* COEDGE_const_xs::previous() const { return coedge_ ? coedge_->previous() : nullptr; }

// ---- edges and vertices ----------------------------------------------------------------

bool EDGE_const_xs::reversed() const { return edge_ && edge_->reversed(); }
VERTEX* EDGE_const_xs::start() const { return edge_ ? edge_->start() : nullptr; }
VERTEX* EDGE_const_xs::end() const { return edge_ ? edge_->end() : nullptr; }
curve* EDGE_const_xs::geometry() const { return edge_ ? edge_->geometry() : nullptr; }
bool EDGE_const_xs::is_intcurve() const {
    return edge_ && edge_->geometry() && edge_->geometry()->type() == curve_intcurve;
}
COEDGE* EDGE_const_xs::coedge() const { return edge_ ? edge_->coedge() : nullptr; }

outcome EDGE_const_xs::get_tolerance(double& tolerance) const {
    KRV_ENTRY("EDGE_const_xs::get_tolerance", edge_);
    // Null is tested before liveness so that the two cases return different errors; tolerance is
    // written on success alone.
    if (!edge_) return outcome(err::null_argument);
    if (!is_alive(edge_)) return outcome(err::entity_not_found);
    tolerance = edge_->tolerance();
    return {};
}

outcome EDGE_const_xs::param_range(interval& range) const {
    KRV_ENTRY("EDGE_const_xs::param_range", edge_);
    if (!edge_) return outcome(err::null_argument);
    if (!is_alive(edge_)) return outcome(err::entity_not_found);
    range = edge_->param_range();
    return {};
}

// Drops the error: a null or dead edge yields a default-constructed interval. Use the overload
// returning an outcome where failure has to be told apart.
interval EDGE_const_xs::param_range() const {
    interval r;
    outcome o = param_range(r);
    // Marks the outcome as looked at, since its error is not passed on.
    o.set_checked();
    return r;
}

outcome VERTEX_const_xs::get_tolerance(double& tolerance) const {
    KRV_ENTRY("VERTEX_const_xs::get_tolerance", vertex_);
    if (!vertex_) return outcome(err::null_argument);
    if (!is_alive(vertex_)) return outcome(err::entity_not_found);
    tolerance = vertex_->tolerance();
    return {};
}

// A null vertex gives a default-constructed position, which the caller cannot tell from a real
// point with that value. Unlike get_tolerance, no liveness check is made.
position VERTEX_const_xs::point() const { return vertex_ ? vertex_->point() : position(); }

// ---- collections ------------------------------------------------------------------------

namespace detail {

namespace {
// Which entities a collection has listed: a node set for the few entities of a face,
// loop, wire or shell; for a whole body, whose count is bounded before it is walked,
// an open-addressing table of that size (no allocation per entity).
template <class T>
struct node_marks {
    std::unordered_set<T const*> set;
    // insert reports whether the item was new, so one lookup both tests and marks.
    bool first(T const* item) { return set.insert(item).second; }
};

template <class T, class Marks>
void append_unique(std::vector<T*>& out, Marks& seen, T* item) {
    // Null is rejected before it reaches the marks. Items stay in the order they were first met.
    if (item && seen.first(item)) out.push_back(item);
}

template <class Marks>
void edges_of_coedges(std::vector<COEDGE*> const& coedges, std::vector<EDGE*>& out, Marks& seen) {
    // The marks come from the caller so that several coedge lists can share one set.
    for (COEDGE* c : coedges) append_unique(out, seen, c->edge());
}

// Takes the marks by forwarding reference so that callers can pass a temporary, which lasts until
// this call returns.
template <class Marks>
void vertices_of_edges(std::vector<EDGE*> const& edges, std::vector<VERTEX*>& out, Marks&& seen) {
    for (EDGE* e : edges) {
        append_unique(out, seen, e->start());
        append_unique(out, seen, e->end());
    }
}
}  // namespace

// Like the other overloads, appends to the list and does not clear what it already holds.
void collect(BODY const* b, std::vector<LUMP*>& out) { out.insert(out.end(), b->lumps().begin(), b->lumps().end()); }

void collect(BODY const* b, std::vector<SHELL*>& out) {
    for (LUMP* l : b->lumps()) collect(l, out);
}

void collect(BODY const* b, std::vector<FACE*>& out) {
    for (LUMP* l : b->lumps()) collect(l, out);
}

void collect(BODY const* b, std::vector<LOOP*>& out) {
    std::vector<FACE*> faces;
    collect(b, faces);
    for (FACE* f : faces) collect(f, out);
}

void collect(BODY const* b, std::vector<WIRE*>& out) {
    for (LUMP* l : b->lumps())
        for (SHELL* s : l->shells()) collect(s, out);
}

// Lists the coedges of faces first and those of wires after them. Nothing is filtered, because two
// coedges on one edge are separate uses.
void collect(BODY const* b, std::vector<COEDGE*>& out) {
    std::vector<FACE*> faces;
    collect(b, faces);
    for (FACE* f : faces) collect(f, out);
    std::vector<WIRE*> wires;
    collect(b, wires);
    for (WIRE* w : wires) collect(w, out);
}

void collect(BODY const* b, std::vector<EDGE*>& out) {
    std::vector<COEDGE*> coedges;
    collect(b, coedges);
    // Each coedge adds at most one edge, so the coedge count bounds the table: a cube has 24
    // coedges and 12 edges. The index starts empty and knows nothing of edges already in the list
    // passed in.
    address_index seen(coedges.size());
    edges_of_coedges(coedges, out, seen);
}

void collect(BODY const* b, std::vector<VERTEX*>& out) {
    std::vector<EDGE*> edges;
    collect(b, edges);
    // An edge has at most two end vertices, hence twice the edge count: 12 edges of a cube give
    // room for 24 entries, of which 8 are distinct.
    vertices_of_edges(edges, out, address_index(2 * edges.size()));
}

void collect(LUMP const* l, std::vector<SHELL*>& out) { out.insert(out.end(), l->shells().begin(), l->shells().end()); }

void collect(LUMP const* l, std::vector<FACE*>& out) {
    for (SHELL* s : l->shells()) collect(s, out);
}

void collect(SHELL const* s, std::vector<FACE*>& out) { out.insert(out.end(), s->faces().begin(), s->faces().end()); }

void collect(SHELL const* s, std::vector<WIRE*>& out) { out.insert(out.end(), s->wires().begin(), s->wires().end()); }

void collect(SHELL const* s, std::vector<EDGE*>& out) {
    // One set serves both faces and wires, so an edge used by both is listed once.
    node_marks<EDGE> seen;
    for (FACE* f : s->faces())
        for (LOOP* l : f->loops()) edges_of_coedges(l->coedges(), out, seen);
    for (WIRE* w : s->wires()) edges_of_coedges(w->coedges(), out, seen);
}

void collect(FACE const* f, std::vector<LOOP*>& out) { out.insert(out.end(), f->loops().begin(), f->loops().end()); }

void collect(FACE const* f, std::vector<COEDGE*>& out) {
    for (LOOP* l : f->loops()) collect(l, out);
}

void collect(FACE const* f, std::vector<EDGE*>& out) {
    // Kept across the loops of the face, so an edge that two of them share appears once.
    node_marks<EDGE> seen;
    for (LOOP* l : f->loops()) edges_of_coedges(l->coedges(), out, seen);
}

void collect(FACE const* f, std::vector<VERTEX*>& out) {
    // Goes through the unique edges first; the vertices still need their own marks, because
    // neighbouring edges share ends.
    std::vector<EDGE*> edges;
    collect(f, edges);
    vertices_of_edges(edges, out, node_marks<VERTEX>());
}

void collect(LOOP const* l, std::vector<COEDGE*>& out) {
    // Held in a local so that both iterators come from the same vector, rather than from two
    // separate calls.
    std::vector<COEDGE*> c = l->coedges();
    out.insert(out.end(), c.begin(), c.end());
}

void collect(LOOP const* l, std::vector<EDGE*>& out) {
    // A seam edge is used twice by the same loop and would otherwise be listed twice.
    node_marks<EDGE> seen;
    edges_of_coedges(l->coedges(), out, seen);
}

void collect(WIRE const* w, std::vector<COEDGE*>& out) {
    std::vector<COEDGE*> c = w->coedges();
    out.insert(out.end(), c.begin(), c.end());
}

void collect(WIRE const* w, std::vector<EDGE*>& out) {
    node_marks<EDGE> seen;
    edges_of_coedges(w->coedges(), out, seen);
}

void collect(WIRE const* w, std::vector<VERTEX*>& out) {
    std::vector<EDGE*> edges;
    collect(w, edges);
    vertices_of_edges(edges, out, node_marks<VERTEX>());
}

// With just two candidates a comparison replaces the marks. A closed edge whose start and end are
// the same vertex gives one entry, and missing ends give none.
void collect(EDGE const* e, std::vector<VERTEX*>& out) {
    if (e->start()) out.push_back(e->start());
    if (e->end() && e->end() != e->start()) out.push_back(e->end());
}

}  // namespace detail
}  // namespace KRV
