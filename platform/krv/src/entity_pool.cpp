// Entity memory: per-thread stacks of freed memory by 16-byte size class over 64 KB blocks
// (2 MB huge-page regions once a thread has used a few),
// and a few freed blocks of each power-of-two size above that kept for the next request.
#include "entity_pool.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "huge_region.h"

#if defined(__SANITIZE_ADDRESS__)
#define KRV_ENTITY_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRV_ENTITY_POOL 0
#endif
#endif
#ifndef KRV_ENTITY_POOL
#define KRV_ENTITY_POOL 1
#endif

namespace KRV::detail {

#if KRV_ENTITY_POOL

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 32;  // up to 512 bytes; larger entities use the heap
constexpr std::size_t kBlock = 64 * 1024;
// Blocks a thread takes from the heap before its pool carves 2 MB huge-page regions instead
// (a thread making a few entities stays small).
constexpr std::size_t kHeapBlocks = 8;

constexpr std::uint32_t kAhead = 4;  // freed entities fetched before they are handed out
constexpr std::uint32_t kSlotsAhead = 64;  // entries of a stack fetched before they are read

// Larger requests (the list of a body's thousands of lumps as it grows) by power of two
// from 1 KB to 1 MB: a few freed blocks of each are kept, so that making the same body
// again asks the heap for none (a large heap request can cost a sweep of everything
// freed since the last one).
constexpr std::size_t kLargeMin = 10;  // 1 KB
constexpr std::size_t kLargeMax = 20;  // 1 MB; larger ones always use the heap
constexpr std::uint32_t kLargeKept = 4;

struct free_slot {
    free_slot* next;
};

// The freed memory of one size class as an array of addresses: taking one reads the
// array rather than the (cold) entity, so a run of new entities does not wait on one
// cache miss after another, and the next ones are fetched while this one is filled.
// What the array has no room for waits on a list threaded through the memory.
struct stack {
    void** slots = nullptr;
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
    free_slot* spill = nullptr;

    bool grow() {
        std::uint32_t const wanted = capacity ? capacity * 2 : 1024;
        void* grown = std::realloc(static_cast<void*>(slots), wanted * sizeof(void*));
        if (!grown) return false;
        slots = static_cast<void**>(grown);
        capacity = wanted;
        return true;
    }
};

struct large_stack {
    void* blocks[kLargeKept];
    std::uint32_t count = 0;
};

// The power of two that `size` (above the size classes) rounds up to.
std::size_t large_class_of(std::size_t size) {
    std::size_t c = kLargeMin;
    while ((std::size_t(1) << c) < size) ++c;
    return c;
}

// Memory freed on one thread serves that thread's next entities; blocks are kept for the
// process (the peak a process reaches is what it needs again).
struct pool {
    stack free[kClasses];
    large_stack large[kLargeMax + 1];
    char* cursor = nullptr;
    char* end = nullptr;
    std::size_t blocks = 0;  // blocks and regions carved so far

    void* take(std::size_t cls) {
        stack& s = free[cls];
        if (s.count > 0) {
            void* p = s.slots[--s.count];
            // Every line of the entity fetched ahead (most span two or three): its
            // constructor's stores then find them instead of waiting in turn.
            // The array itself is read downwards, a body's worth since it was filled.
            if (s.count >= kSlotsAhead) __builtin_prefetch(&s.slots[s.count - kSlotsAhead]);
            if (s.count >= kAhead) {
                char const* const ahead = static_cast<char const*>(s.slots[s.count - kAhead]);
                std::size_t const bytes = (cls + 1) * kGranule;
                for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(ahead + at, 1);
                __builtin_prefetch(ahead + bytes - 1, 1);
            }
            return p;
        }
        if (free_slot* f = s.spill) {
            s.spill = f->next;
            return f;
        }
        std::size_t const bytes = (cls + 1) * kGranule;
        if (static_cast<std::size_t>(end - cursor) < bytes) {
            char* const region = ++blocks > kHeapBlocks ? map_huge_region() : nullptr;
            cursor = region ? region : static_cast<char*>(std::malloc(kBlock));
            if (!cursor) throw std::bad_alloc();
            end = cursor + (region ? kHugeRegion : kBlock);
        }
        void* p = cursor;
        cursor += bytes;
        return p;
    }
    void give(void* p, std::size_t cls) noexcept {
        stack& s = free[cls];
        if (s.count < s.capacity || s.grow()) {
            s.slots[s.count++] = p;
            return;
        }
        auto* f = static_cast<free_slot*>(p);
        f->next = s.spill;
        s.spill = f;
    }
};

// The thread's pool, reached in one instruction (a pointer in the initial thread-local
// block) and made on first use.
__attribute__((tls_model("initial-exec"))) thread_local pool* t_pool = nullptr;

pool* this_thread_pool() noexcept {
    pool* p = t_pool;
    if (!p) p = t_pool = new (std::nothrow) pool;
    return p;
}

std::size_t class_of(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* allocate_entity(std::size_t size) {
    std::size_t const cls = class_of(size ? size : 1);
    if (cls >= kClasses) {
        std::size_t const lc = large_class_of(size);
        if (lc > kLargeMax) return ::operator new(size);
        if (pool* const p = this_thread_pool())
            if (large_stack& l = p->large[lc]; l.count > 0) return l.blocks[--l.count];
        return ::operator new(std::size_t(1) << lc);
    }
    pool* const p = this_thread_pool();
    if (!p) throw std::bad_alloc();
    return p->take(cls);
}

void free_entity(void* p, std::size_t size) noexcept {
    if (!p) return;
    std::size_t const cls = class_of(size ? size : 1);
    if (cls >= kClasses) {
        std::size_t const lc = large_class_of(size);
        if (lc <= kLargeMax)
            if (pool* const own = this_thread_pool())
                if (large_stack& l = own->large[lc]; l.count < kLargeKept) {
                    l.blocks[l.count++] = p;
                    return;
                }
        ::operator delete(p);
        return;
    }
    // Without a pool (out of memory making one) the memory stays unused.
    if (pool* const own = this_thread_pool()) own->give(p, cls);
}

#else

void* allocate_entity(std::size_t size) { return ::operator new(size); }
void free_entity(void* p, std::size_t) noexcept { ::operator delete(p); }

#endif

}  // namespace KRV::detail
