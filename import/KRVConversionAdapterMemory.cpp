// The memory of the import adapters and their implementation objects: freed blocks wait
// on a list by size for the next adapters, so that the tens of adapters a face needs cost
// no heap call each once a first body has been imported.
#include <gvxkrv/KRVConversionData.h>

#include <atomic>
#include <cstddef>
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
constexpr std::size_t kSizes = 32;                         // lists for blocks up to 512 bytes
constexpr std::size_t kKeptBytes = std::size_t(32) << 20;  // kept at the most

struct FreeBlock {
    FreeBlock* next;
};

// The lists, taken without waiting: while another thread holds them, blocks come from
// and go to the heap. What they keep stays until the process ends.
struct FreeLists {
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    FreeBlock* head[kSizes] = {};
    std::size_t kept = 0;
};

FreeLists g_lists;

// Holds the lists while it lives, if they were free.
class ListsHeld {
public:
    ListsHeld() : m_held(!g_lists.busy.test_and_set(std::memory_order_acquire)) {}
    ~ListsHeld() {
        if (m_held) g_lists.busy.clear(std::memory_order_release);
    }
    explicit operator bool() const { return m_held; }

private:
    bool m_held;
};
#endif

}  // namespace

void* AllocateAdapterMemory(std::size_t bytes) {
#ifndef GVXKRV_ADAPTER_HEAP_ONLY
    std::size_t const size = (bytes + kGrain - 1) / kGrain;
    if (size < kSizes) {
        if (ListsHeld held{}) {
            if (FreeBlock* b = g_lists.head[size]) {
                g_lists.head[size] = b->next;
                g_lists.kept -= size * kGrain;
                return b;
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
    if (size < kSizes) {
        ListsHeld held{};
        if (held && g_lists.kept + size * kGrain <= kKeptBytes) {
            g_lists.head[size] = new (memory) FreeBlock{g_lists.head[size]};
            g_lists.kept += size * kGrain;
            return;
        }
    }
#else
    static_cast<void>(bytes);
#endif
    ::operator delete(memory);
}

}  // namespace GVX::detail
