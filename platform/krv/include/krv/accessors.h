#pragma once
// Accessors of the topology (the kernel's *_xs classes) and the entity iterators.
//
// Body kinds (ask them in this order; the first that answers true names the kind):
//   is_wire_body     wires and no faces
//   is_closed_solid  faces, no wires, and every edge used by exactly two coedges of
//                    opposite sense; a face without loops closes itself only on a
//                    surface without boundary (a full sphere or torus)
//   is_sheet_body    faces, no wires, not closed
//   is_mixed_body    faces and wires
// An empty body, or a null one, answers false to all four.
//
// entity_iterator<Owner, Kind>: every Kind entity of the owner, each once, in kernel
// order (lumps, shells, faces, loops in their order; coedges in loop or wire order;
// an edge at its first coedge; a vertex at the first edge reaching it, start before
// end). Empty for a null owner. The list is taken when the iterator is made.

#include <cstddef>
#include <vector>

#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

class surface;
class curve;

namespace KRV {

class BODY_const_xs {
public:
    explicit BODY_const_xs(BODY const* body) : body_(body) {}
    BODY const* get() const { return body_; }
    bool is_wire_body() const;
    bool is_closed_solid() const;
    bool is_sheet_body() const;
    bool is_mixed_body() const;

protected:
    BODY const* body_;
};

// Holds the body when the entity is one, else null.
class BODY_xs : public BODY_const_xs {
public:
    explicit BODY_xs(ENTITY* entity);
    BODY* get() const { return const_cast<BODY*>(body_); }
};

// Holds the edge when the entity is one, else null.
class EDGE_xs {
public:
    explicit EDGE_xs(ENTITY* entity);
    EDGE* get() const { return edge_; }
    // Whether it runs against its curve (false without an edge).
    bool reversed() const;
    // As EDGE_const_xs::param_range. "EDGE_xs::param_range"
    outcome param_range(interval& range) const;

private:
    EDGE* edge_;
};

class SHELL_const_xs {
public:
    explicit SHELL_const_xs(SHELL const* shell) : shell_(shell) {}
    // Faces with at least one edge used by a single coedge of the shell (an open
    // shell); false for a null shell and for a shell of wires only.
    bool is_sheet() const;

private:
    SHELL const* shell_;
};

class FACE_const_xs {
public:
    explicit FACE_const_xs(FACE const* face) : face_(face) {}
    // In line: a face's fields, asked per face by faceting callers.
    surface const* geometry() const { return face_ ? face_->geometry() : nullptr; }
    bool reversed() const { return face_ && face_->reversed(); }
    bool is_spline() const;  // surface kind spline
    bool is_planar() const;  // surface kind plane

private:
    FACE const* face_;
};

class LOOP_const_xs {
public:
    explicit LOOP_const_xs(LOOP const* loop) : loop_(loop) {}
    FACE* face() const;

private:
    LOOP const* loop_;
};

class WIRE_const_xs {
public:
    explicit WIRE_const_xs(WIRE const* wire) : wire_(wire) {}
    // True when a vertex of the wire ends more than two of its edges (a chain that
    // comes back to one of its points and runs on); false for null.
    bool is_branched() const;

private:
    WIRE const* wire_;
};

class COEDGE_const_xs {
public:
    explicit COEDGE_const_xs(COEDGE const* coedge) : coedge_(coedge) {}
    EDGE* edge() const;
    bool reversed() const;
    LOOP* loop() const;     // null for a coedge of a wire
    WIRE* wire() const;     // null for a coedge of a loop
    COEDGE* partner() const;
    COEDGE* next() const;
    COEDGE* previous() const;
    // The position where the coedge starts (its edge's start or end by its sense).
    // Fails with KRV::err::null_argument without a coedge, bad_topology without a vertex there.
    outcome start_pos(position& out) const;

private:
    COEDGE const* coedge_;
};

class EDGE_const_xs {
public:
    explicit EDGE_const_xs(EDGE const* edge) : edge_(edge) {}
    bool reversed() const;
    VERTEX* start() const;
    VERTEX* end() const;
    curve* geometry() const;
    // Whether its curve is of kind intcurve (false without edge or curve).
    bool is_intcurve() const;
    COEDGE* coedge() const;
    // The edge's tolerance (0 for an exact edge). Fails for a null or deleted edge.
    outcome get_tolerance(double& tolerance) const;
    // The edge's range in the kernel convention (krv/topology.h). Fails for a null or
    // deleted edge; an edge without curve or bounds answers an unknown interval.
    outcome param_range(interval& range) const;
    interval param_range() const;

private:
    EDGE const* edge_;
};

class VERTEX_const_xs {
public:
    explicit VERTEX_const_xs(VERTEX const* vertex) : vertex_(vertex) {}
    outcome get_tolerance(double& tolerance) const;
    position point() const;

private:
    VERTEX const* vertex_;
};

namespace detail {
// The collections behind entity_iterator (each appends in kernel order).
void collect(BODY const* owner, std::vector<LUMP*>& out);
void collect(BODY const* owner, std::vector<SHELL*>& out);
void collect(BODY const* owner, std::vector<FACE*>& out);
void collect(BODY const* owner, std::vector<LOOP*>& out);
void collect(BODY const* owner, std::vector<WIRE*>& out);
void collect(BODY const* owner, std::vector<COEDGE*>& out);
void collect(BODY const* owner, std::vector<EDGE*>& out);
void collect(BODY const* owner, std::vector<VERTEX*>& out);
void collect(LUMP const* owner, std::vector<SHELL*>& out);
void collect(LUMP const* owner, std::vector<FACE*>& out);
void collect(SHELL const* owner, std::vector<FACE*>& out);
void collect(SHELL const* owner, std::vector<WIRE*>& out);
void collect(SHELL const* owner, std::vector<EDGE*>& out);
void collect(FACE const* owner, std::vector<LOOP*>& out);
void collect(FACE const* owner, std::vector<COEDGE*>& out);
void collect(FACE const* owner, std::vector<EDGE*>& out);
void collect(FACE const* owner, std::vector<VERTEX*>& out);
void collect(LOOP const* owner, std::vector<COEDGE*>& out);
void collect(LOOP const* owner, std::vector<EDGE*>& out);
void collect(WIRE const* owner, std::vector<COEDGE*>& out);
void collect(WIRE const* owner, std::vector<EDGE*>& out);
void collect(WIRE const* owner, std::vector<VERTEX*>& out);
void collect(EDGE const* owner, std::vector<VERTEX*>& out);
}  // namespace detail

template <class Owner, class Kind>
class entity_iterator {
public:
    explicit entity_iterator(Owner const* owner) {
        if (owner) detail::collect(owner, items_);
    }
    std::size_t count() const { return items_.size(); }
    Kind* operator[](std::size_t i) const { return i < items_.size() ? items_[i] : nullptr; }
    // Kernel-style stepping: first() restarts; both answer null past the end.
    Kind* first() {
        pos_ = 0;
        return next();
    }
    Kind* next() { return pos_ < items_.size() ? items_[pos_++] : nullptr; }
    typename std::vector<Kind*>::const_iterator begin() const { return items_.begin(); }
    typename std::vector<Kind*>::const_iterator end() const { return items_.end(); }

private:
    std::vector<Kind*> items_;
    std::size_t pos_ = 0;
};

}  // namespace KRV
