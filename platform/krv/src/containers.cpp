/*
 * Supplies a malloc-backed heap whose failure shows as a null pointer, and an insertion-ordered
 * list of distinct entity pointers whose operations go through one linear search and which never
 * deletes the entities.
 */
#include "krv/containers.h"

#include <algorithm>
#include <cstdlib>

#include "krv/testing.h"

namespace KRV {

namespace {
void* allocate(std::size_t size) noexcept {
    if (testing::failure_injected(testing::points::heap_allocate)) return nullptr;
    // malloc(0) may return null, which callers would take for a failure, so an empty request still
    // gets one byte.
    return std::malloc(size ? size : 1);
}
}  // namespace

void* KRV_heap::operator new(std::size_t size) noexcept { return allocate(size); }
void* KRV_heap::operator new[](std::size_t size) noexcept { return allocate(size); }
void KRV_heap::operator delete(void* p) noexcept { std::free(p); }
void KRV_heap::operator delete[](void* p) noexcept { std::free(p); }

}  // namespace KRV

int ENTITY_LIST::add(ENTITY* e) {
    if (!e) return -1;
    int index = lookup(e);
    if (index >= 0) return index;
    items_.push_back(e);
    return count() - 1;
}

int ENTITY_LIST::remove(ENTITY* e) {
    int index = lookup(e);
    if (index >= 0) items_.erase(items_.begin() + index);
    // The index is the one held before the erase; later entries have moved down by one.
    return index;
}

int ENTITY_LIST::lookup(ENTITY const* e) const {
    if (!e) return -1;
    auto it = std::find(items_.begin(), items_.end(), e);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

ENTITY* ENTITY_LIST::operator[](int i) const {
    if (i < 0 || i >= count()) return nullptr;
    return items_[static_cast<std::size_t>(i)];
}
