// The kernel's own operations of the solid-definition interfaces: types, boxes, coedge ends.

#include "krv/soliddef.h"

#include "krv/geometry.h"

namespace KRV::soliddef {

namespace {

// Innermost step of the box helpers: body, face, loop and edge all end up here. A vertex without a
// point or coordinates is skipped, so an incomplete model still gets a box from the rest.
void add_vertex(KRV::box& b, svertex const* v) {
    if (v == nullptr) return;
    spoint const* p = v->point();
    if (p == nullptr || p->position() == nullptr) return;
    double const* xyz = p->position();
    b |= KRV::position(xyz[0], xyz[1], xyz[2]);
}

// Takes in the two end vertices only; the curve between them is not consulted. A closed edge that
// starts and ends at one vertex therefore adds a single point.
void add_edge(KRV::box& b, sedge const* e) {
    if (e == nullptr) return;
    add_vertex(b, e->start());
    add_vertex(b, e->end());
}

// count and first are preset so that a callee which leaves them untouched yields no iterations.
void add_loop(KRV::box& b, sloop const* l) {
    if (l == nullptr) return;
    int count = 0;
    scoedge* const* first = nullptr;
    l->coedges(count, first);
    for (int i = 0; i < count && first != nullptr; ++i)
        if (first[i] != nullptr) add_edge(b, first[i]->edge());
}

void add_face(KRV::box& b, sface const* f) {
    if (f == nullptr) return;
    int count = 0;
    sloop* const* first = nullptr;
    f->loops(count, first);
    for (int i = 0; i < count && first != nullptr; ++i) add_loop(b, first[i]);
}

}  // namespace

stopology::~stopology() = default;
// The default box runs from 1 to 0 on each axis, so merging it into another box adds nothing.
KRV::box stopology::get_box() const { return KRV::box(); }

sgeometry::~sgeometry() = default;
int scurve::type() const { return stype_curve; }
int ssurface::type() const { return stype_surface; }

spoint::~spoint() = default;
int spoint::type() const { return stype_point; }

int sbody::type() const { return stype_body; }
KRV::box sbody::get_box() const {
    KRV::box b;
    int count = 0;
    sface* const* first = nullptr;
    faces(count, first);
    for (int i = 0; i < count && first != nullptr; ++i) add_face(b, first[i]);
    return b;
}

int sface::type() const { return stype_face; }
// Without a surface or its geometry there is no parameter range to ask for, and the default
// par_box is returned.
KRV::par_box sface::get_uv_box() const {
    ssurface const* s = surface();
    if (s == nullptr || s->geometry() == nullptr) return KRV::par_box();
    return KRV::surface_const_xs(s->geometry()).param_range();
}
KRV::box sface::get_box() const {
    KRV::box b;
    add_face(b, this);
    return b;
}

int sloop::type() const { return stype_loop; }
KRV::box sloop::get_box() const {
    KRV::box b;
    add_loop(b, this);
    return b;
}

int scoedge::type() const { return stype_coedge; }
// A true sense() means the coedge runs against its edge: for an edge from A to B, start() is then
// B and end() is A.
svertex* scoedge::start() const {
    sedge const* e = edge();
    if (e == nullptr) return nullptr;
    return sense() ? e->end() : e->start();
}
svertex* scoedge::end() const {
    sedge const* e = edge();
    if (e == nullptr) return nullptr;
    return sense() ? e->start() : e->end();
}
KRV::box scoedge::get_box() const {
    KRV::box b;
    add_edge(b, edge());
    return b;
}

int sedge::type() const { return stype_edge; }
KRV::box sedge::get_box() const {
    KRV::box b;
    add_edge(b, this);
    return b;
}

int svertex::type() const { return stype_vertex; }
KRV::box svertex::get_box() const {
    KRV::box b;
    add_vertex(b, this);
    return b;
}

}  // namespace KRV::soliddef
