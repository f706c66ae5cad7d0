// The kernel's entity core: its process state and lock, the registry of entities in
// streams, liveness, tree walks, and copying and deleting entity trees.
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "entity_pool.h"
#include "kernel_state.h"
#include "krv/errors.h"
#include "krv/testing.h"

namespace KRV::detail {

// The state lives as long as the process (code running in exit handlers may still
// call the kernel); its entities and streams are freed at exit by the reaper below.
std::atomic<kernel_state*> g_state{nullptr};

namespace {
// Its destructor runs at process exit and empties the streams but leaves the state itself
// allocated. Where no state was ever made it returns without making one.
struct reaper {
    ~reaper() {
        kernel_state* const made = g_state.load(std::memory_order_acquire);
        if (!made) return;
        kernel_state& st = *made;
        lock guard(st.mutex);
        st.shut_down = true;
        st.default_stream = nullptr;
        // All entities go before any stream is deleted, because detaching an entity writes to its
        // stream's head, tail and size.
        for (auto& [id, s] : st.streams) delete_stream_entities(s);
        delete_stream_entities(&st.pool);
        for (auto& [id, s] : st.streams) delete s;
        st.streams.clear();
        st.stream_set.clear();
    }
} g_reaper;
}  // namespace

// The address of a thread-local byte differs between all threads running at once, so it serves as
// a thread's identity without a system call.
void const* kernel_mutex::token_slow() {
    static thread_local char t_token;
    return &t_token;
}

// Returns once the lock has been seen free but does not take it, so the caller still has to
// compete for it. On x86 the first 64 rounds only pause the processor; after that each round
// yields the thread.
void kernel_mutex::wait() const {
    for (int spin = 0; busy_.load(std::memory_order_relaxed); ++spin) {
#if defined(__x86_64__) || defined(__i386__)
        if (spin < 64) {
            __builtin_ia32_pause();
            continue;
        }
#endif
        std::this_thread::yield();
    }
}

kernel_state& make_state() {
    // One thread makes it (the static's guard), the others wait for it.
    static kernel_state* const made = [] {
        auto* s = new kernel_state;
        // The release store pairs with the acquire loads elsewhere: a thread that sees the pointer
        // also sees the finished state behind it.
        g_state.store(s, std::memory_order_release);
        return s;
    }();
    return *made;
}

// Appends at the tail, so a stream lists its entities in order of attachment. The entity must not
// be on a stream already, since its old links are overwritten without being undone.
void registry::attach(ENTITY* e, HISTORY_STREAM* s) {
    e->stream_ = s;
    e->stream_prev_ = s->tail_;
    e->stream_next_ = nullptr;
    if (s->tail_)
        s->tail_->stream_next_ = e;
    else
        s->head_ = e;
    s->tail_ = e;
    ++s->size_;
}

void registry::detach(ENTITY* e) {
    HISTORY_STREAM* s = e->stream_;
    // Free-standing or already detached entities have no stream, which makes a second detach
    // harmless.
    if (!s) return;
    if (e->stream_prev_)
        e->stream_prev_->stream_next_ = e->stream_next_;
    else
        s->head_ = e->stream_next_;
    if (e->stream_next_)
        e->stream_next_->stream_prev_ = e->stream_prev_;
    else
        s->tail_ = e->stream_prev_;
    e->stream_ = nullptr;
    e->stream_prev_ = e->stream_next_ = nullptr;
    --s->size_;
}

void registry::on_construct(ENTITY* e, bool free_standing) {
    kernel_state& st = state();
    e->object_id_ = st.next_entity_id++;
    e->free_standing_ = free_standing;
    st.live.insert(e);
    // The pool takes entities made while no default stream is set, so that they are still found
    // and freed at exit.
    if (!free_standing) attach(e, st.default_stream ? st.default_stream : &st.pool);
}

void registry::on_destroy(ENTITY* e) {
    kernel_state& st = state();
    detach(e);
    st.live.erase(e);
}

// The entity stays in the live set; it only leaves its stream, so emptying streams no longer
// deletes it.
void registry::make_free(ENTITY* e) {
    detach(e);
    e->free_standing_ = true;
}

void registry::make_registered(ENTITY* e) {
    // Already registered entities stop here, otherwise they would be linked into a stream twice.
    if (!e->free_standing_) return;
    kernel_state& st = state();
    e->free_standing_ = false;
    attach(e, st.default_stream ? st.default_stream : &st.pool);
}

// Looks up the address without reading through it, so a pointer to a deleted entity may be asked
// about. The caller holds the state's lock.
bool entity_alive(ENTITY const* e) { return e && state().live.contains(e); }

bool stream_alive(HISTORY_STREAM const* s) { return s && state().stream_set.contains(s); }

void delete_stream_entities(HISTORY_STREAM* s) {
    // Destructors never cascade (entity.h), so entities go one by one from the head.
    while (ENTITY* e = s->head()) {
        // Unlinking moves the head on; the detach in the destructor then finds no stream and
        // returns.
        registry::detach(e);
        delete e;
    }
}

tree_walk walk_tree(ENTITY const* root) {
    tree_walk walk;
    // Each walk takes a fresh mark, so marks left on entities by earlier walks need no clearing.
    // The caller holds the lock, as the counter and the marks are shared.
    walk.mark = state().next_walk_mark++;
    if (!root) return walk;
    // Room for a small body up front: growing these was a good part of a walk's cost.
    walk.entities.reserve(128);
    std::vector<ENTITY*> stack;
    stack.reserve(64);
    stack.push_back(const_cast<ENTITY*>(root));
    std::vector<ENTITY*> children;
    children.reserve(16);
    while (!stack.empty()) {
        ENTITY* e = stack.back();
        stack.pop_back();
        // An entity reachable from two owners can be pushed twice before its first visit, so the
        // test on popping is what keeps it listed once.
        if (!e || walk.contains(e)) continue;
        registry::set_walk_mark(e, walk.mark);
        walk.entities.push_back(e);
        children.clear();
        e->collect_owned(children);
        // Reverse push keeps depth-first visits in collect_owned order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (*it && !walk.contains(*it)) stack.push_back(*it);
    }
    return walk;
}

std::vector<ENTITY*> stream_entities(HISTORY_STREAM const* s) {
    std::vector<ENTITY*> out;
    if (!s) return out;
    out.reserve(s->size());
    for (ENTITY* e = s->head(); e; e = registry::next(e)) out.push_back(e);
    return out;
}

}  // namespace KRV::detail

using namespace KRV::detail;

void* ENTITY::operator new(std::size_t size) { return allocate_entity(size); }

// The size is that of the whole derived object, because deletion goes through the virtual
// destructor, and so matches what operator new was given.
void ENTITY::operator delete(void* p, std::size_t size) noexcept { free_entity(p, size); }

KRV::attribute_set& ENTITY::attributes() {
    if (!attributes_) attributes_ = std::make_unique<KRV::attribute_set>();
    return *attributes_;
}

KRV::attribute_set const& ENTITY::no_attributes() {
    static KRV::attribute_set const none;
    return none;
}

ENTITY::ENTITY() {
    kernel_state& st = state();
    lock guard(st.mutex);
    registry::on_construct(this, false);
}

ENTITY::ENTITY(KRV::free_standing_t) {
    kernel_state& st = state();
    lock guard(st.mutex);
    registry::on_construct(this, true);
}

ENTITY::~ENTITY() {
    {
        kernel_state& st = state();
        lock guard(st.mutex);
        registry::on_destroy(this);
    }
    forget_scripted_answers(this);
}

// By default an entity owns nothing. A type that owns others must override this, or walks, copies
// and tree deletions stop at it.
void ENTITY::collect_owned(std::vector<ENTITY*>&) const {}

void ENTITY::copy_links(ENTITY const&, KRV::copy_map const&) {}

namespace {
// Entities in the pool report no stream.
HISTORY_STREAM* user_stream(ENTITY const* e) {
    HISTORY_STREAM* const s = registry::stream(e);
    return (s && !s->is_pool()) ? s : nullptr;
}

[[gnu::noinline]] HISTORY_STREAM* user_stream_after_wait(ENTITY const* e) {
    kernel_state& st = state();
    lock guard(st.mutex);
    return user_stream(e);
}
}  // namespace

HISTORY_STREAM* ENTITY::history() const {
    // Without a call while the lock is free (nothing to save around one); waiting, or the
    // state's first use, out of line.
    kernel_state* const st = g_state.load(std::memory_order_acquire);
    if (!st || !st->mutex.try_lock()) [[unlikely]]
        return user_stream_after_wait(this);
    // try_lock has already taken the mutex, so the guard adopts it and only releases it.
    lock guard(st->mutex, std::adopt_lock);
    return user_stream(this);
}

void ENTITY::make_free_standing() {
    kernel_state& st = state();
    lock guard(st.mutex);
    registry::make_free(this);
}

namespace KRV {

// Sorting waits until the first lookup or size query. With entries (A,1), (B,2), (A,3) and A
// before B, the sort gives (A,1), (A,3), (B,2); the loop skips (A,1) since its successor has the
// same source, leaving (A,3), (B,2).
void copy_map::sort() const {
    if (sorted_) return;
    // Stable, so that the last of equal sources ends its run; then one entry per source.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](auto const& a, auto const& b) { return std::less<ENTITY const*>()(a.first, b.first); });
    std::size_t out = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i + 1 < entries_.size() && entries_[i + 1].first == entries_[i].first) continue;
        entries_[out++] = entries_[i];
    }
    entries_.resize(out);
    sorted_ = true;
}

ENTITY* copy_map::find(ENTITY const* source) const {
    sort();
    auto it = std::lower_bound(entries_.begin(), entries_.end(), source, [](auto const& entry, ENTITY const* key) {
        return std::less<ENTITY const*>()(entry.first, key);
    });
    // lower_bound gives the first entry not below the key, which may belong to another source.
    return it == entries_.end() || it->first != source ? nullptr : it->second;
}

std::size_t copy_map::size() const {
    sort();
    return entries_.size();
}

std::vector<ENTITY*> collect_tree(ENTITY const* root) {
    kernel_state& st = state();
    lock guard(st.mutex);
    return walk_tree(root).entities;
}

// Copies in two passes over the walked list, first the entities and then their links. On failure
// the copies made so far are deleted, copy stays null and map_out is left untouched.
outcome copy_entity_tree(ENTITY const* root, ZKI_ATTRIB::filter const& filter, ENTITY*& copy, copy_map* map_out) {
    copy = nullptr;
    if (!root) return outcome(err::null_argument);
    {
        kernel_state& st = state();
        lock guard(st.mutex);
        if (!entity_alive(root)) return outcome(err::entity_not_found);
    }
    std::vector<ENTITY*> sources = collect_tree(root);
    copy_map map;
    map.reserve(sources.size());
    std::vector<ENTITY*> made;
    made.reserve(sources.size());
    auto discard = [&made] {
        // Deleting one by one is enough, as no destructor deletes another entity.
        for (ENTITY* e : made) delete e;
    };
    try {
        for (ENTITY* src : sources) {
            ENTITY* c = src->copy_self();
            if (!c) {
                discard();
                return outcome(err::failed);
            }
            made.push_back(c);
            map.add(src, c);
        }
        // Links wait until every copy exists, since an entity may point to one that comes later in
        // the walk. made[i] is the copy of sources[i].
        for (std::size_t i = 0; i < sources.size(); ++i) made[i]->copy_links(*sources[i], map);
    } catch (std::exception const&) {
        discard();
        return outcome(err::failed);
    }
    for (std::size_t i = 0; i < sources.size(); ++i) copy_attributes(*sources[i], *made[i], filter);
    // The walk lists the root first, so the first copy is the root's.
    copy = made.front();
    if (map_out) *map_out = std::move(map);
    return {};
}

outcome delete_entity_tree(ENTITY* root) {
    if (!root) return outcome(err::null_argument);
    kernel_state& st = state();
    // Held from the liveness test to the last delete. Each destructor locks the same mutex again,
    // so this relies on its owner thread being able to re-enter it.
    lock guard(st.mutex);
    if (!entity_alive(root)) return outcome(err::entity_not_found);
    // Each entity is listed once and destructors never cascade.
    for (ENTITY* e : walk_tree(root).entities) delete e;
    return {};
}

bool is_alive(ENTITY const* entity) {
    kernel_state& st = state();
    lock guard(st.mutex);
    return entity_alive(entity);
}

}  // namespace KRV
