#pragma once
// MeshMemory (where polygon meshes keep their arrays, segments and texture sets, and how
// they ask for room ahead of their writes) and MeshAllocator over it.

#include <gvx/Export.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace GVX {

// Small blocks of meshes come from chunks of their own, handed out in turn by the
// thread that builds: a mesh built between the kernel's working blocks then does not
// leave its blocks among them (the kernel's next body finds its blocks where they
// were), and the room just ahead of the blocks handed out is asked for before it is
// written. A chunk is released when its last block is released (from any thread): kept
// for the next chunk asked for, up to a bound, else unmapped; the thread's current chunk
// starts over once all its blocks are released.
// Large blocks, and every block in a sanitizer build, come from the heap directly.
class GVX_API MeshMemory {
public:
    // 16-byte aligned room for `bytes`; throws std::bad_alloc as operator new does.
    static void* Allocate(std::size_t bytes);
    // A block from Allocate (null: nothing).
    static void Deallocate(void* block) noexcept;
    // Asks for the room a little ahead of `end`, the end of what an array holds so far: a
    // large array is fresh memory to the caches when it is written. Only an address is
    // formed; nothing is read.
    [[gnu::always_inline]] static void WarmAhead(void const* end) {
        __builtin_prefetch(reinterpret_cast<void const*>(reinterpret_cast<std::uintptr_t>(end) + 1024), 1, 3);
    }
    template <class V>
    [[gnu::always_inline]] static void WarmAheadOf(V const& v) {
        WarmAhead(v.data() + v.size());
    }
};

template <class T>
class MeshAllocator {
public:
    using value_type = T;
    MeshAllocator() noexcept = default;
    template <class U>
    MeshAllocator(MeshAllocator<U> const&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / 2 / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(MeshMemory::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { MeshMemory::Deallocate(p); }
    friend bool operator==(MeshAllocator const&, MeshAllocator const&) noexcept { return true; }
};

template <class T>
using MeshVector = std::vector<T, MeshAllocator<T>>;

// For owning pointers to MeshMemory blocks.
struct MeshMemoryRelease {
    void operator()(void* block) const noexcept { MeshMemory::Deallocate(block); }
};

}  // namespace GVX
