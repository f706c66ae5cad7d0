// The graph's change counter, the setters that keep hidden engine data and p-curves
// consistent, and the way up from an entity to its body.
#include <atomic>

#include "geometry/geometry_impl.h"
#include "krv/geometry.h"
#include "krv/topology.h"
#include "topology/ring_walk.h"

namespace KRV::detail {

namespace {
std::atomic<std::uint64_t> generation{1};
}  // namespace

std::uint64_t graph_generation() { return generation.load(std::memory_order_relaxed); }
void graph_changed() { generation.fetch_add(1, std::memory_order_relaxed); }

void curve_changed(curve* c, bool negated) {
    graph_changed();
    auto* edge = c ? dynamic_cast<EDGE*>(c->owner()) : nullptr;
    if (!edge || edge->geometry() != c) return;
    if (negated) {
        // The same points in the same direction: bounds mirrored, sense flipped.
        if (edge->has_bounds()) {
            interval b = edge->bounds();
            b.negate();
            edge->set_bounds(b);
        }
        edge->set_reversed(!edge->reversed());
    }
    edge->drop_engine(true);
}

void surface_changed(surface* s) {
    graph_changed();
    auto* face = s ? dynamic_cast<FACE*>(s->owner()) : nullptr;
    if (face && face->geometry() == s) face->drop_engine(true);
}

}  // namespace KRV::detail

using KRV::detail::graph_changed;

// ---- dropping stale engine data -----------------------------------------------------

// The rings are walked in place: the setters of a fresh entity come here every time.
void FACE::drop_engine(bool pcurves) {
    graph_changed();
    engine_.reset();
    if (!pcurves) return;
    for (LOOP* l : loops_)
        KRV::detail::walk_ring(l->start(), KRV::detail::next_in_ring, [](COEDGE* c) {
            c->pcurve_.reset();
            return true;
        });
}

void EDGE::drop_engine(bool pcurves) {
    graph_changed();
    engine_.reset();
    KRV::detail::walk_ring(coedge_, [](COEDGE* c) { return c->partner_; }, [pcurves](COEDGE* c) {
        if (pcurves) c->pcurve_.reset();
        if (c->loop() && c->loop()->face()) c->loop()->face()->drop_engine();
        return true;
    });
}

void VERTEX::drop_engine() {
    graph_changed();
    engine_.reset();
    for (EDGE* e : edges_) e->drop_engine();
}

// ---- setters ----------------------------------------------------------------------------

void BODY::set_transform(KRV::transf const& t) {
    graph_changed();
    transform_ = t;
}

void BODY::clear_transform() {
    if (!transform_) return;  // nothing changes: cached shapes stay valid
    graph_changed();
    transform_.reset();
}

void FACE::set_reversed(bool reversed) {
    if (reversed_ == reversed) return;
    reversed_ = reversed;
    drop_engine();
}

void COEDGE::set_reversed(bool reversed) {
    if (reversed_ == reversed) return;
    reversed_ = reversed;
    pcurve_.reset();
    if (loop_ && loop_->face()) loop_->face()->drop_engine();
    graph_changed();
}

void EDGE::set_reversed(bool reversed) {
    if (reversed_ == reversed) return;
    reversed_ = reversed;
    drop_engine(true);
}

void EDGE::set_bounds(KRV::interval const& bounds) {
    bounds_ = bounds;
    drop_engine(true);
}

void EDGE::clear_bounds() {
    bounds_.reset();
    drop_engine(true);
}

void EDGE::set_tolerance(double t) {
    tolerance_ = t;
    drop_engine();
}

void VERTEX::set_point(KRV::position const& p) {
    point_ = p;
    drop_engine();
}

void VERTEX::set_tolerance(double t) {
    tolerance_ = t;
    drop_engine();
}

// ---- the way up ---------------------------------------------------------------------------

ENTITY* LUMP::upper() const { return body_; }
ENTITY* SHELL::upper() const { return lump_; }
ENTITY* FACE::upper() const { return shell_; }
ENTITY* LOOP::upper() const { return face_; }
ENTITY* WIRE::upper() const { return shell_; }
ENTITY* EDGE::upper() const { return coedge_; }

BODY* KRV::owning_body(ENTITY const* e) {
    // Topology is at most nine levels deep (vertex to body, through a curve's owner).
    for (int guard = 0; e && guard < 16; ++guard) {
        ENTITY const* up = e->upper();
        if (!up) return dynamic_cast<BODY*>(const_cast<ENTITY*>(e));
        e = up;
    }
    return nullptr;
}
