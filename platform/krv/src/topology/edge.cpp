// EDGE and VERTEX: edges on curves between vertices.
#include <algorithm>

#include "krv/geometry.h"
#include "krv/topology.h"
#include "topology/ring_walk.h"

// ---- EDGE ---------------------------------------------------------------------------

EDGE::EDGE() = default;
EDGE::~EDGE() = default;

void EDGE::collect_owned(std::vector<ENTITY*>& out) const {
    if (start_) out.push_back(start_);
    // An edge that starts and ends at the same vertex reports that vertex once.
    if (end_ && end_ != start_) out.push_back(end_);
    if (geometry_) out.push_back(geometry_);
}

ENTITY* EDGE::copy_self() const {
    auto* e = new EDGE;
    e->reversed_ = reversed_;
    e->bounds_ = bounds_;
    e->tolerance_ = tolerance_;
    if (KRV::detail::engine_shape const* h = engine_.get()) e->engine_.set(*h);
    return e;
}

void EDGE::copy_links(ENTITY const& source, KRV::copy_map const& map) {
    auto const& s = static_cast<EDGE const&>(source);
    start_ = map.find_as(s.start_);
    end_ = map.find_as(s.end_);
    geometry_ = map.find_as(s.geometry_);
    // The copied curve must name the copied edge as its owner, because curve_changed finds the
    // edge to update through the owner.
    if (geometry_) geometry_->set_owner(this);
    coedge_ = nullptr;
    // The first coedge in source ring order that has a copy becomes the entry to the copied ring;
    // COEDGE::copy_links closes the ring itself.
    KRV::detail::walk_ring(s.coedge_, [](COEDGE* c) { return c->partner_; }, [&](COEDGE* c) {
        if (COEDGE* copy = map.find_as(c)) {
            coedge_ = copy;
            return false;
        }
        return true;
    });
}

void EDGE::set_start(VERTEX* v) {
    if (start_ == v) return;
    VERTEX* old = start_;
    start_ = v;
    // The old vertex keeps the edge if it is still the other end. With V at both ends,
    // set_start(W) leaves the edge listed at V and adds it at W.
    if (old && old != end_) old->remove_edge(this);
    if (v) v->add_edge(this);
    drop_engine();
}

void EDGE::set_end(VERTEX* v) {
    if (end_ == v) return;
    VERTEX* old = end_;
    end_ = v;
    if (old && old != start_) old->remove_edge(this);
    if (v) v->add_edge(this);
    drop_engine();
}

// Returns the former curve, now without an owner and not deleted. Null means there was none or
// that c was already set. The owner is tested with is_alive before the cast, since dynamic_cast
// reads the object.
curve* EDGE::set_geometry(curve* c) {
    curve* old = geometry_;
    if (old == c) return nullptr;
    if (old) old->set_owner(nullptr);
    // A curve has one owner: taking it from another edge leaves that edge without.
    if (c && c->owner() && c->owner() != this && KRV::is_alive(c->owner()))
        if (auto other = dynamic_cast<EDGE*>(c->owner()); other && other->geometry_ == c)
            other->drop_engine(true), other->geometry_ = nullptr;
    geometry_ = c;
    if (c) c->set_owner(this);
    drop_engine(true);
    return old;
}

KRV::interval EDGE::bounds() const {
    if (bounds_) return *bounds_;
    return geometry_ ? KRV::curve_const_xs(geometry_).param_range() : KRV::interval();
}

// Bounds follow the curve, this range follows the edge. When curve_changed negates a curve, bounds
// 0 to 2 become -2 to 0 and the sense flips, so the range here stays 0 to 2.
KRV::interval EDGE::param_range() const {
    KRV::interval r = bounds();
    if (reversed_) r.negate();
    return r;
}

std::vector<COEDGE*> EDGE::coedges() const {
    return KRV::detail::ring_coedges(coedge_, [](COEDGE* c) { return c->partner_; });
}

// ---- VERTEX -------------------------------------------------------------------------

VERTEX::VERTEX() = default;
VERTEX::VERTEX(KRV::position const& p) : point_(p) {}
VERTEX::~VERTEX() = default;

ENTITY* VERTEX::copy_self() const {
    auto* v = new VERTEX(point_);
    v->tolerance_ = tolerance_;
    if (KRV::detail::engine_shape const* h = engine_.get()) v->engine_.set(*h);
    return v;
}

void VERTEX::copy_links(ENTITY const& source, KRV::copy_map const& map) {
    edges_.clear();
    for (EDGE* e : static_cast<VERTEX const&>(source).edges_)
        if (EDGE* c = map.find_as(e)) edges_.add(c);
}

void VERTEX::add_edge(EDGE* e) { edges_.add(e); }

void VERTEX::remove_edge(EDGE* e) { edges_.remove(e); }

// ---- the edges at a vertex --------------------------------------------------------------

namespace KRV::detail {

edge_list::~edge_list() {
    if (capacity_ > kLocal) delete[] heap_;
}

// Adding an edge twice has no effect, so set_start and set_end may both add a closed edge to one
// vertex.
void edge_list::add(EDGE* e) {
    EDGE** d = data();
    if (std::find(d, d + size_, e) != d + size_) return;
    if (size_ == capacity_) {
        std::uint32_t const grown = capacity_ * 2;
        auto* more = new EDGE*[grown];
        std::copy(d, d + size_, more);
        // The test needs the old capacity_, and the old block must be copied and freed before
        // heap_ is overwritten. At or below kLocal there is no heap block to free.
        if (capacity_ > kLocal) delete[] heap_;
        heap_ = more;
        capacity_ = grown;
        d = more;
    }
    d[size_++] = e;
}

// Shifts later edges down to keep their order; the capacity stays, even when few edges remain.
void edge_list::remove(EDGE* e) {
    EDGE** d = data();
    EDGE** at = std::find(d, d + size_, e);
    if (at == d + size_) return;
    std::copy(at + 1, d + size_, at);
    --size_;
}

}  // namespace KRV::detail
