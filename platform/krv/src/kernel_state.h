#pragma once
// Private: the kernel's process state (history streams, the stream-less pool, the
// live-entity set, the default stream) and the registry that links entities to
// streams. One recursive lock (kernel_mutex) guards it; deleting entities re-enters the registry.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "address_set.h"
#include "krv/entity.h"
#include "krv/history.h"

class HISTORY_STREAM {
public:
    explicit HISTORY_STREAM(unsigned long id, bool pool = false) : id_(id), pool_(pool) {}
    unsigned long id() const { return id_; }
    bool is_pool() const { return pool_; }
    std::size_t size() const { return size_; }
    ENTITY* head() const { return head_; }

private:
    friend struct KRV::detail::registry;
    unsigned long id_;
    bool pool_;
    ENTITY* head_ = nullptr;
    ENTITY* tail_ = nullptr;
    std::size_t size_ = 0;
};

namespace KRV::detail {

// The state's recursive lock. Its holder re-enters it without an atomic operation and
// releases it with a plain store: entities are made by the hundred thousand, each one
// takes the lock, and every locked instruction waits until all pending stores (the
// fresh entity memory) have landed. A waiting thread spins briefly, then yields.
class kernel_mutex {
public:
    void lock() {
        void const* const me = token();
        if (owner_.load(std::memory_order_relaxed) == me) {
            ++depth_;
            return;
        }
        while (busy_.exchange(true, std::memory_order_acquire)) wait();
        owner_.store(me, std::memory_order_relaxed);
        depth_ = 1;
    }
    // Takes the lock when that needs no waiting (free, or already the caller's).
    bool try_lock() {
        void const* const me = token();
        if (owner_.load(std::memory_order_relaxed) == me) {
            ++depth_;
            return true;
        }
        if (busy_.exchange(true, std::memory_order_acquire)) return false;
        owner_.store(me, std::memory_order_relaxed);
        depth_ = 1;
        return true;
    }
    void unlock() {
        if (--depth_ != 0) return;
        owner_.store(nullptr, std::memory_order_relaxed);
        busy_.store(false, std::memory_order_release);
    }
    // True when the calling thread holds the lock.
    bool held() const { return owner_.load(std::memory_order_relaxed) == token(); }

private:
    // An address unique to the calling thread: the thread pointer where the compiler
    // reads it in one instruction, else a thread-local's address.
    static void const* token() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__aarch64__))
        return __builtin_thread_pointer();
#else
        return token_slow();
#endif
    }
    static void const* token_slow();
    [[gnu::noinline]] void wait() const;  // until the lock looks free
    std::atomic<bool> busy_{false};
    std::atomic<void const*> owner_{nullptr};  // written only by the holder
    unsigned depth_ = 0;                       // touched only by the holder
};

struct kernel_state {
    kernel_mutex mutex;
    HISTORY_STREAM pool{0, true};
    HISTORY_STREAM* default_stream = nullptr;  // null: entities go to the pool
    std::map<unsigned long, HISTORY_STREAM*> streams;  // by id (creation order)
    address_set stream_set;  // the live streams, for the same cheap membership test
    // Addresses of live entities, kept so that the leak checker does not see them as
    // references: an entity reachable only from here (a forgotten free-standing
    // curve) is reported as leaked.
    address_set live;
    unsigned long next_entity_id = 1;
    unsigned long next_walk_mark = 1;
    unsigned long next_stream_id = 1;
    bool shut_down = false;
};

// The state, made by the first call from any thread; every later call reads one
// pointer in line (no guard of a function-local static, no call).
extern __attribute__((visibility("hidden"))) std::atomic<kernel_state*> g_state;
kernel_state& make_state();
inline kernel_state& state() {
    kernel_state* const s = g_state.load(std::memory_order_acquire);
    return s ? *s : make_state();
}
using lock = std::lock_guard<kernel_mutex>;

struct registry {
    // Called with the state locked.
    static void on_construct(ENTITY* e, bool free_standing);
    static void on_destroy(ENTITY* e);
    static void attach(ENTITY* e, HISTORY_STREAM* s);
    static void detach(ENTITY* e);
    static void make_free(ENTITY* e);
    // A free-standing entity into the default stream (or the pool), as if made there.
    static void make_registered(ENTITY* e);
    static HISTORY_STREAM* stream(ENTITY const* e) { return e->stream_; }
    static ENTITY* next(ENTITY const* e) { return e->stream_next_; }
    static void set_id(ENTITY* e, unsigned long id) { e->object_id_ = id; }
    static unsigned long walk_mark(ENTITY const* e) { return e->walk_mark_; }
    static void set_walk_mark(ENTITY const* e, unsigned long mark) { e->walk_mark_ = mark; }
};

// A tree walk: the entity and everything it owns (as KRV::collect_tree lists them),
// each stamped with the walk's own mark, so that "is it in the tree" is one
// comparison instead of a hash lookup. The next walk restamps: use one walk at a
// time, with the state locked.
struct tree_walk {
    std::vector<ENTITY*> entities;
    unsigned long mark = 0;
    bool contains(ENTITY const* e) const { return e && registry::walk_mark(e) == mark; }
    // Takes the entity out of the walk's set (it stays in `entities`).
    void drop(ENTITY const* e) const { registry::set_walk_mark(e, 0); }
};
tree_walk walk_tree(ENTITY const* root);  // state locked by caller

bool entity_alive(ENTITY const* e);                 // state locked by caller
bool stream_alive(HISTORY_STREAM const* s);         // state locked by caller
// Deletes every entity of the stream (pool included); state locked by caller.
void delete_stream_entities(HISTORY_STREAM* s);
std::vector<ENTITY*> stream_entities(HISTORY_STREAM const* s);

// Hooks of the test controls.
void forget_scripted_answers(ENTITY const* e);
int major_version_override(bool& set);
bool scripted_is_started(bool& set);
void set_started(bool started);
}  // namespace KRV::detail
