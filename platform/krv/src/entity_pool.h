#pragma once
// Private: the memory of entities (entity_pool.cpp): free lists per size class, carved
// from large blocks, so that making and deleting the hundred-odd entities of a body does
// not go through the general allocator's slow paths for every one. The sanitizer build
// keeps the general allocator, so that its checks still see every entity.

#include <cstddef>

namespace KRV::detail {

void* allocate_entity(std::size_t size);
void free_entity(void* p, std::size_t size) noexcept;

// The same memory for the kernel's small per-entity parts (geometry data, an import's
// pieces): an allocator for containers, and a base that gives a class its operator new.
template <class T>
struct pool_allocator {
    using value_type = T;
    pool_allocator() = default;
    template <class U>
    pool_allocator(pool_allocator<U> const&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocate_entity(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { free_entity(p, n * sizeof(T)); }
    template <class U>
    bool operator==(pool_allocator<U> const&) const noexcept {
        return true;
    }
};

struct pooled {
    static void* operator new(std::size_t size) { return allocate_entity(size); }
    static void operator delete(void* p, std::size_t size) noexcept { free_entity(p, size); }
};

}  // namespace KRV::detail
