// COEDGE and WIRE: oriented uses of edges, in loops (rings) or wires (chains).

#include "geometry/geometry_impl.h"
#include "krv/topology.h"
#include "topology/ring_walk.h"

// ---- COEDGE -------------------------------------------------------------------------

COEDGE::COEDGE() = default;
COEDGE::~COEDGE() = default;

// Coedges that share an edge each report it, so a caller gathering from several coedges can meet
// the same edge more than once. Loop, wire, neighbours and partners are links, not owned entities.
void COEDGE::collect_owned(std::vector<ENTITY*>& out) const {
    if (edge_) out.push_back(edge_);
}

ENTITY* COEDGE::copy_self() const {
    auto* c = new COEDGE;
    c->reversed_ = reversed_;
    // The copy gets p-curve data of its own, so a later reset on one coedge leaves the other's in
    // place.
    if (pcurve_) c->pcurve_.reset(new KRV::detail::pcurve_data(*pcurve_));
    return c;
}

void COEDGE::copy_links(ENTITY const& source, KRV::copy_map const& map) {
    auto const& s = static_cast<COEDGE const&>(source);
    loop_ = map.find_as(s.loop_);
    wire_ = map.find_as(s.wire_);
    next_ = map.find_as(s.next_);
    previous_ = map.find_as(s.previous_);
    edge_ = map.find_as(s.edge_);
    // The copy's partner is the next copied coedge of the source ring (itself at worst).
    partner_ = this;
    // Example: in the source ring A, B, C only A and C are copied. For A the walk passes B and
    // stops at C; for C it starts at A. The copies thus form the closed ring A, C. Coming back to
    // the source itself ends the walk with partner_ still this.
    KRV::detail::walk_ring(s.partner_, [](COEDGE* p) { return p->partner_; }, [&](COEDGE* p) {
        if (p == &s) return false;
        if (COEDGE* c = map.find_as(p)) {
            partner_ = c;
            return false;
        }
        return true;
    });
    // A partner ring hangs on an edge: leave_partner_ring returns at once without one, so a coedge
    // with no copied edge has to stand alone.
    if (!edge_) partner_ = this;
}

ENTITY* COEDGE::owner() const {
    if (loop_) return loop_;
    return wire_;
}

// The ring is linked one way only, so the predecessor is found by going round. Taking B out of A,
// B, C starts at C, reaches A, whose partner is B, and links A to C. If the edge pointed at B, it
// now points at C. The last coedge to leave sets the edge's pointer to null.
void COEDGE::leave_partner_ring() {
    if (!edge_) return;
    if (partner_ == this) {
        if (edge_->coedge_ == this) edge_->coedge_ = nullptr;
    } else {
        COEDGE* prev = partner_;
        while (prev->partner_ != this) prev = prev->partner_;
        prev->partner_ = partner_;
        if (edge_->coedge_ == this) edge_->coedge_ = partner_;
    }
    partner_ = this;
    edge_ = nullptr;
}

void COEDGE::set_edge(EDGE* e) {
    if (edge_ == e) return;
    pcurve_.reset();
    if (loop_ && loop_->face()) loop_->face()->drop_engine();
    KRV::detail::graph_changed();
    // Needs the old edge_ to find the ring, so it must run before edge_ is overwritten.
    leave_partner_ring();
    edge_ = e;
    if (!e) return;
    if (!e->coedge_) {
        e->coedge_ = this;
        partner_ = this;
        return;
    }
    // Join at the end of the ring so that ring order is the order of joining.
    COEDGE* head = e->coedge_;
    COEDGE* last = head;
    while (last->partner_ != head) last = last->partner_;
    last->partner_ = this;
    partner_ = head;
}

VERTEX* COEDGE::start() const {
    if (!edge_) return nullptr;
    return reversed_ ? edge_->end() : edge_->start();
}

VERTEX* COEDGE::end() const {
    if (!edge_) return nullptr;
    return reversed_ ? edge_->start() : edge_->end();
}

void COEDGE::set_pcurve(KRV::detail::pcurve_ptr p) {
    pcurve_ = std::move(p);
    if (loop_ && loop_->face()) loop_->face()->drop_engine();
}

// ---- WIRE ---------------------------------------------------------------------------

WIRE::WIRE() = default;
WIRE::~WIRE() = default;

void WIRE::collect_owned(std::vector<ENTITY*>& out) const {
    KRV::detail::append_ring(start_, out);
}

ENTITY* WIRE::copy_self() const {
    auto* w = new WIRE;
    w->closed_ = closed_;
    w->count_ = count_;  // a wire is copied with all its coedges
    return w;
}

void WIRE::copy_links(ENTITY const& source, KRV::copy_map const& map) {
    auto const& s = static_cast<WIRE const&>(source);
    shell_ = map.find_as(s.shell_);
    start_ = map.find_as(s.start_);
    last_ = map.find_as(s.last_);
}

BODY* WIRE::body() const { return shell_ && shell_->lump() ? shell_->lump()->body() : nullptr; }

std::vector<COEDGE*> WIRE::coedges() const { return KRV::detail::ring_coedges(start_); }

// In an open wire the first coedge has no previous and the last no next; in a closed one the ends
// link to each other. An open start cannot lead to the end, which is why last_ is kept as well.
void WIRE::add_coedge(COEDGE* c) {
    if (!c || c->wire_ == this) return;
    if (c->loop_) c->loop_->remove_coedge(c);
    if (c->wire_) c->wire_->remove_coedge(c);
    if (!start_) {
        start_ = c;
        c->next_ = c->previous_ = closed_ ? c : nullptr;
    } else {
        last_->next_ = c;
        c->previous_ = last_;
        c->next_ = closed_ ? start_ : nullptr;
        if (closed_) start_->previous_ = c;
    }
    last_ = c;
    c->wire_ = this;
    ++count_;
    KRV::detail::graph_changed();
}

bool WIRE::remove_coedge(COEDGE* c) {
    if (!c || c->wire_ != this) return false;
    COEDGE* prev = c->previous_;
    COEDGE* next = c->next_;
    // The only coedge links to itself in a closed wire and has two null links in an open one; both
    // cases empty the wire.
    if (next == c || (!prev && !next)) {
        start_ = last_ = nullptr;
    } else {
        if (prev) prev->next_ = next;
        if (next) next->previous_ = prev;
        if (start_ == c) start_ = next;
        if (last_ == c) last_ = prev;
    }
    c->next_ = c->previous_ = nullptr;
    c->wire_ = nullptr;
    --count_;
    KRV::detail::graph_changed();
    return true;
}

// Joins or cuts just the two ends; order and count stay. A single coedge becomes its own neighbour
// when closed. On an empty wire only the flag changes, and add_coedge follows it later.
void WIRE::set_closed(bool closed) {
    if (closed == closed_) return;
    if (start_) {
        if (closed) {
            last_->next_ = start_;
            start_->previous_ = last_;
        } else {
            last_->next_ = nullptr;
            start_->previous_ = nullptr;
        }
    }
    closed_ = closed;
    KRV::detail::graph_changed();
}
