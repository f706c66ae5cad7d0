// The graph's change counter, the setters that keep hidden engine data and p-curves
// consistent, and the way up from an entity to its body.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "geometry/geometry_impl.h"
#include "krv/geometry.h"
#include "krv/topology.h"
#include "topology/ring_walk.h"

namespace KRV::detail {

namespace {

// Changes are counted per thread: a setter adds one to a count only its own thread writes
// (a plain store) instead of a locked add on one shared line, which waits for every store
// before it (a body import makes tens of changes a face). The generation is the sum of the
// live threads' counts and of those of threads gone, so it only grows.
struct change_count {
    std::atomic<std::uint64_t> value{0};
    change_count* next = nullptr;
};

struct change_counts {
    std::mutex mutex;
    change_count* live = nullptr;
    // Written under the lock; read without it by graph_unchanged_since once `threads`
    // (stored after it) tells that no other thread has a count.
    std::atomic<std::uint64_t> retired{1};  // generations start at 1: 0 is "none recorded"
    std::atomic<std::size_t> threads{0};    // counts in `live`
};

// Kept for the process: threads may still end, and code in exit handlers still change
// graphs, after static destructors have run.
change_counts& counts() {
    static change_counts* const all = new change_counts;
    return *all;
}

__attribute__((tls_model("initial-exec"))) thread_local change_count* t_count = nullptr;
__attribute__((tls_model("initial-exec"))) thread_local bool t_count_ended = false;

// At a thread's end its count goes into the retired sum (in one step under the lock,
// so that no reader sees it twice or not at all).
struct count_retirer {
    ~count_retirer() {
        t_count_ended = true;
        change_count* const mine = t_count;
        if (!mine) return;
        change_counts& all = counts();
        std::lock_guard<std::mutex> guard(all.mutex);
        all.retired.store(all.retired.load(std::memory_order_relaxed) + mine->value.load(std::memory_order_relaxed),
                          std::memory_order_relaxed);
        for (change_count** at = &all.live; *at; at = &(*at)->next)
            if (*at == mine) {
                *at = mine->next;
                break;
            }
        all.threads.store(all.threads.load(std::memory_order_relaxed) - 1, std::memory_order_release);
        t_count = nullptr;
        delete mine;
    }
};
thread_local count_retirer t_retirer;

change_count* this_thread_count() {
    if (change_count* mine = t_count) return mine;
    // A thread past its end keeps a count that is never retired (a few bytes at most).
    if (!t_count_ended) static_cast<void>(&t_retirer);  // registers the thread's retirer
    auto* mine = new change_count;
    change_counts& all = counts();
    std::lock_guard<std::mutex> guard(all.mutex);
    mine->next = all.live;
    all.live = mine;
    all.threads.store(all.threads.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    return t_count = mine;
}

}  // namespace

std::uint64_t graph_generation() {
    change_counts& all = counts();
    std::lock_guard<std::mutex> guard(all.mutex);
    std::uint64_t sum = all.retired.load(std::memory_order_relaxed);
    for (change_count const* c = all.live; c; c = c->next) sum += c->value.load(std::memory_order_relaxed);
    return sum;
}

bool graph_unchanged_since(std::uint64_t generation) {
    change_counts& all = counts();
    change_count const* const mine = t_count;
    // No other thread has a count: the retired sum (as new as the count of threads read
    // before it) and this thread's own count, without the lock. Every change made before
    // that read is in them, so a change since `generation` shows.
    if (all.threads.load(std::memory_order_acquire) == (mine ? 1u : 0u)) {
        std::uint64_t const now =
            all.retired.load(std::memory_order_relaxed) + (mine ? mine->value.load(std::memory_order_relaxed) : 0);
        return now == generation;
    }
    return graph_generation() == generation;
}

void graph_changed() {
    change_count* const mine = this_thread_count();
    mine->value.store(mine->value.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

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
