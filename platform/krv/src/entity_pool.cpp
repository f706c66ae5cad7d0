// Entity memory: per-thread free lists by 16-byte size class over 64 KB blocks.
#include "entity_pool.h"

#include <cstdlib>
#include <new>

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

struct free_slot {
    free_slot* next;
};

// Memory freed on one thread serves that thread's next entities; blocks are kept for the
// process (the peak a process reaches is what it needs again).
struct pool {
    free_slot* free[kClasses] = {};
    char* cursor = nullptr;
    char* end = nullptr;

    void* take(std::size_t cls) {
        if (free_slot* s = free[cls]) {
            free[cls] = s->next;
            // Freed memory is mostly cold: start fetching the next entity's now.
            if (s->next) __builtin_prefetch(s->next, 1);
            return s;
        }
        std::size_t const bytes = (cls + 1) * kGranule;
        if (static_cast<std::size_t>(end - cursor) < bytes) {
            cursor = static_cast<char*>(std::malloc(kBlock));
            if (!cursor) throw std::bad_alloc();
            end = cursor + kBlock;
        }
        void* p = cursor;
        cursor += bytes;
        return p;
    }
    void give(void* p, std::size_t cls) {
        auto* s = static_cast<free_slot*>(p);
        s->next = free[cls];
        free[cls] = s;
    }
};

thread_local pool t_pool;

std::size_t class_of(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* allocate_entity(std::size_t size) {
    std::size_t const cls = class_of(size ? size : 1);
    if (cls >= kClasses) return ::operator new(size);
    return t_pool.take(cls);
}

void free_entity(void* p, std::size_t size) noexcept {
    if (!p) return;
    std::size_t const cls = class_of(size ? size : 1);
    if (cls >= kClasses) {
        ::operator delete(p);
        return;
    }
    t_pool.give(p, cls);
}

#else

void* allocate_entity(std::size_t size) { return ::operator new(size); }
void free_entity(void* p, std::size_t) noexcept { ::operator delete(p); }

#endif

}  // namespace KRV::detail
