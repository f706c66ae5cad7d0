// The memory of the import adapters and their implementation objects: freed blocks wait
// on a per-thread stack by size for the next adapters, so that the tens of adapters a face
// needs cost no heap call each once a first body has been imported.
#include <gvxkrv/KRVConversionData.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace GVX::detail {

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define GVXKRV_ADAPTER_HEAP_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GVXKRV_ADAPTER_HEAP_ONLY 1
#endif
#endif

#ifndef GVXKRV_ADAPTER_HEAP_ONLY
constexpr std::size_t kGrain = 16;
constexpr std::size_t kSizes = 32;                         // stacks for blocks up to 512 bytes
constexpr std::size_t kKeptBytes = std::size_t(32) << 20;  // kept at the most, per thread
constexpr std::uint32_t kAhead = 4;                        // blocks fetched before they are handed out

// The free blocks of one size as an array of addresses rather than a list threaded
// through the blocks: taking one reads the array, not the (cold) block, so a run of
// adapters does not wait on one cache miss after another, and the next blocks are
// fetched while the current adapter is filled.
struct Stack {
    void** slots = nullptr;
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
};

struct Stacks {
    Stack of[kSizes];
    std::size_t kept = 0;
    ~Stacks() {
        for (Stack& s : of) {
            for (std::uint32_t i = 0; i < s.count; ++i) ::operator delete(s.slots[i]);
            std::free(static_cast<void*>(s.slots));
        }
    }
};

// The calling thread's stacks, reached in one instruction (a pointer in the initial
// thread-local block); made on the first free, given back when the thread ends.
__attribute__((tls_model("initial-exec"))) thread_local Stacks* t_stacks = nullptr;
__attribute__((tls_model("initial-exec"))) thread_local bool t_ended = false;

struct Reaper {
    ~Reaper() {
        delete t_stacks;
        t_stacks = nullptr;
        t_ended = true;
    }
};
thread_local Reaper t_reaper;

Stacks* MakeStacks() {
    if (t_ended) return nullptr;
    static_cast<void>(&t_reaper);  // registers the thread's reaper
    t_stacks = new (std::nothrow) Stacks;
    return t_stacks;
}

// Room for one more address; false when there is none to be had.
bool Grow(Stack& s) {
    std::uint32_t const capacity = s.capacity ? s.capacity * 2 : 256;
    void* grown = std::realloc(static_cast<void*>(s.slots), capacity * sizeof(void*));
    if (!grown) return false;
    s.slots = static_cast<void**>(grown);
    s.capacity = capacity;
    return true;
}
#endif

}  // namespace

void* AllocateAdapterMemory(std::size_t bytes) {
#ifndef GVXKRV_ADAPTER_HEAP_ONLY
    std::size_t const size = (bytes + kGrain - 1) / kGrain;
    if (size < kSizes) {
        if (Stacks* const stacks = t_stacks) {
            Stack& s = stacks->of[size];
            if (s.count > 0) {
                void* block = s.slots[--s.count];
                if (s.count >= kAhead) __builtin_prefetch(s.slots[s.count - kAhead], 1);
                stacks->kept -= size * kGrain;
                return block;
            }
        }
        return ::operator new(size * kGrain);
    }
#endif
    return ::operator new(bytes);
}

void FreeAdapterMemory(void* memory, std::size_t bytes) noexcept {
    if (!memory) return;
#ifndef GVXKRV_ADAPTER_HEAP_ONLY
    std::size_t const size = (bytes + kGrain - 1) / kGrain;
    Stacks* stacks = t_stacks;
    if (size < kSizes && (stacks || (stacks = MakeStacks())) && stacks->kept + size * kGrain <= kKeptBytes) {
        Stack& s = stacks->of[size];
        if (s.count < s.capacity || Grow(s)) {
            s.slots[s.count++] = memory;
            stacks->kept += size * kGrain;
            return;
        }
    }
#else
    static_cast<void>(bytes);
#endif
    ::operator delete(memory);
}

}  // namespace GVX::detail
