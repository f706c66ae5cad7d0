// FACE and LOOP: faces on surfaces, bounded by loops that are rings of coedges.
#include <algorithm>
#include <unordered_set>

#include "krv/geometry.h"
#include "krv/topology.h"
#include "topology/ring_walk.h"

// ---- FACE ---------------------------------------------------------------------------

FACE::FACE() = default;
FACE::~FACE() = default;

void FACE::collect_owned(std::vector<ENTITY*>& out) const {
    out.insert(out.end(), loops_.begin(), loops_.end());
    if (geometry_) out.push_back(geometry_);
}

ENTITY* FACE::copy_self() const {
    auto* f = new FACE;
    f->reversed_ = reversed_;
    if (KRV::detail::engine_shape const* e = engine_.get()) f->engine_.set(*e);
    return f;
}

// Loops without a copy are left out. The copied surface is given this face as owner, which
// surface_changed relies on to reach the face.
void FACE::copy_links(ENTITY const& source, KRV::copy_map const& map) {
    auto const& s = static_cast<FACE const&>(source);
    shell_ = map.find_as(s.shell_);
    loops_.clear();
    for (LOOP* l : s.loops_)
        if (LOOP* c = map.find_as(l)) loops_.push_back(c);
    geometry_ = map.find_as(s.geometry_);
    if (geometry_) geometry_->set_owner(this);
}

void FACE::add_loop(LOOP* loop) {
    if (!loop || loop->face_ == this) return;
    // Must come before face_ is set, as remove_loop accepts only a loop that still names the old
    // face. It also leaves the loop with a null face_ until the last line here.
    if (loop->face_) loop->face_->remove_loop(loop);
    drop_engine();
    loops_.push_back(loop);
    loop->face_ = this;
}

bool FACE::remove_loop(LOOP* loop) {
    if (!loop || loop->face_ != this) return false;
    auto it = std::find(loops_.begin(), loops_.end(), loop);
    if (it == loops_.end()) return false;
    loops_.erase(it);
    // Counts the graph change too, so no separate graph_changed call is needed.
    drop_engine();
    loop->face_ = nullptr;
    return true;
}

// Accepts only a reordering of the present loops. Both tests are needed: for loops A and B, the
// order A, B, B has the right set but the wrong size, and A, A has the right size but the wrong
// set.
bool FACE::set_loop_order(std::vector<LOOP*> const& order) {
    if (order.size() != loops_.size()) return false;
    std::unordered_set<LOOP*> mine(loops_.begin(), loops_.end());
    std::unordered_set<LOOP*> given(order.begin(), order.end());
    if (mine != given) return false;
    KRV::detail::graph_changed();
    loops_.assign(order.begin(), order.end());
    return true;
}

// Hands back the former surface, ownerless and not deleted, or null if there was none or s is
// already in place.
surface* FACE::set_geometry(surface* s) {
    surface* old = geometry_;
    if (old == s) return nullptr;
    if (old) old->set_owner(nullptr);
    // A surface has one owner: taking it from another face leaves that face without.
    if (s && s->owner() && s->owner() != this && KRV::is_alive(s->owner()))
        if (auto other = dynamic_cast<FACE*>(s->owner()); other && other->geometry_ == s)
            other->drop_engine(true), other->geometry_ = nullptr;
    geometry_ = s;
    if (s) s->set_owner(this);
    // True also clears the p-curves of the coedges in this face's loops, which belonged to the
    // former surface.
    drop_engine(true);
    return old;
}

// ---- LOOP ---------------------------------------------------------------------------

LOOP::LOOP() = default;
LOOP::~LOOP() = default;

void LOOP::collect_owned(std::vector<ENTITY*>& out) const {
    KRV::detail::append_ring(start_, out);
}

ENTITY* LOOP::copy_self() const { return new LOOP; }

// Sets only the entry to the ring; the next and previous links are filled in by each coedge's own
// copy_links.
void LOOP::copy_links(ENTITY const& source, KRV::copy_map const& map) {
    auto const& s = static_cast<LOOP const&>(source);
    face_ = map.find_as(s.face_);
    start_ = map.find_as(s.start_);
}

std::vector<COEDGE*> LOOP::coedges() const { return KRV::detail::ring_coedges(start_); }

// A loop is a closed ring from its first coedge on, so the last one is start_->previous_ and no
// separate pointer is kept, unlike in WIRE. A coedge leaves its old loop or wire first, which
// clears its links before they are set here.
void LOOP::add_coedge(COEDGE* c) {
    if (!c || c->loop_ == this) return;
    if (c->loop_) c->loop_->remove_coedge(c);
    if (c->wire_) c->wire_->remove_coedge(c);
    if (!start_) {
        start_ = c;
        c->next_ = c->previous_ = c;
    } else {
        COEDGE* last = start_->previous_;
        last->next_ = c;
        c->previous_ = last;
        c->next_ = start_;
        start_->previous_ = c;
    }
    c->loop_ = this;
    if (face_) face_->drop_engine();
    KRV::detail::graph_changed();
}

// Cuts only the loop links; the coedge keeps its edge and its place among the partners. Removing A
// from A, B, C links C to B and makes B the start.
bool LOOP::remove_coedge(COEDGE* c) {
    if (!c || c->loop_ != this) return false;
    if (c->next_ == c || !c->next_) {
        start_ = nullptr;
    } else {
        c->previous_->next_ = c->next_;
        c->next_->previous_ = c->previous_;
        if (start_ == c) start_ = c->next_;
    }
    c->next_ = c->previous_ = nullptr;
    c->loop_ = nullptr;
    if (face_) face_->drop_engine();
    KRV::detail::graph_changed();
    return true;
}

// Turns the ring without relinking it. With A, B, C and start B, coedges are listed as B, C, A,
// and the next one added goes between A and B.
bool LOOP::set_start(COEDGE* c) {
    if (!c || c->loop_ != this) return false;
    // The ring's order changes for every walk that starts at the start.
    if (c != start_) KRV::detail::graph_changed();
    start_ = c;
    return true;
}
