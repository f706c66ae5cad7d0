#pragma once
// Private: the memory of entities (entity_pool.cpp): free lists per size class, carved
// from large blocks, so that making and deleting the hundred-odd entities of a body does
// not go through the general allocator's slow paths for every one. The sanitizer build
// keeps the general allocator, so that its checks still see every entity.

#include <cstddef>

namespace KRV::detail {

void* allocate_entity(std::size_t size);
void free_entity(void* p, std::size_t size) noexcept;

}  // namespace KRV::detail
