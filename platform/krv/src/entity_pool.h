#pragma once
// Private: the memory of entities (entity_pool.cpp): free lists per size class, carved
// from large blocks, so that making and deleting the hundred-odd entities of a body does
// not go through the general allocator's slow paths for every one. The sanitizer build
// keeps the general allocator, so that its checks still see every entity.

#include <cstddef>

#include "krv/entity.h"

namespace KRV::detail {

// allocate_entity and free_entity are declared with the entities (krv/entity.h).
// The same memory for the kernel's small per-entity parts (geometry data, an import's
// pieces): an allocator for containers, and a base that gives a class its operator new.
template <class T>
using pool_allocator = entity_allocator<T>;

struct pooled {
    static void* operator new(std::size_t size) { return allocate_entity(size); }
    static void operator delete(void* p, std::size_t size) noexcept { free_entity(p, size); }
};

}  // namespace KRV::detail
