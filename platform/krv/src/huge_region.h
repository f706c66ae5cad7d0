#pragma once
// Private: memory in 2 MB regions aligned to 2 MB and marked for huge pages, for the entity
// pools once a thread's entities outgrow a few blocks: a body of ten thousand faces spreads
// its entities over thousands of 4 KB pages otherwise, and the address translations missing
// from the TLB then cost more per entity than in a small body.

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace KRV::detail {

inline constexpr std::size_t kHugeRegion = std::size_t(2) << 20;

// A fresh region of kHugeRegion bytes, never released (pools keep their memory for the
// process); null when the system has none to give or no such mapping.
inline char* map_huge_region() noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    std::size_t const span = 2 * kHugeRegion;  // room to align within
    void* const mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    auto const start = reinterpret_cast<std::uintptr_t>(mapped);
    std::uintptr_t const aligned = (start + kHugeRegion - 1) & ~(std::uintptr_t(kHugeRegion) - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    std::uintptr_t const tail = aligned + kHugeRegion;
    if (start + span > tail) munmap(reinterpret_cast<void*>(tail), start + span - tail);
    // Only advice: without huge pages the region is ordinary memory.
    madvise(reinterpret_cast<void*>(aligned), kHugeRegion, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
#else
    return nullptr;
#endif
}

}  // namespace KRV::detail
