// The memory of the import adapters and their implementation objects: a per-thread arena
// handed out in order and started over once every block of it is back, so that the tens
// of adapters a face needs lie side by side and cost no heap call each (nor does a body's
// list of its lumps, however long).
#include <gvxkrv/KRVConversionData.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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
constexpr std::size_t kSizes = 32;                         // size classes of blocks up to 496 bytes
constexpr std::size_t kChunk = std::size_t(256) << 10;     // aligned, so a block finds its arena
constexpr std::size_t kHeader = 64;                        // the chunk's owner, on a line of its own
constexpr std::size_t kKeptChunks = (std::size_t(32) << 20) / kChunk;  // kept at the most, per thread
constexpr std::uint32_t kAhead = 4;                        // freed blocks fetched before they are handed out
constexpr std::size_t kLead = 1024;                        // bytes fetched ahead of the next block in order
// Added to an arena's count of foreign frees when its thread ends with blocks still out:
// the free that brings the last one back then deletes the arena.
constexpr std::size_t kOrphaned = std::size_t(1) << 62;

struct Arena;

struct ChunkHeader {
    Arena* owner;
    bool mapped;  // cut from a huge-page region (else from the heap)
};

// Chunks an arena takes from the heap before it cuts them from 2 MB regions marked for huge
// pages: the adapters of a body of ten thousand faces span tens of MB, and over 4 KB pages
// the address translations missing from the TLB cost them more than a small body's.
constexpr std::size_t kHeapChunks = 4;
constexpr std::size_t kRegion = std::size_t(2) << 20;

// A fresh region of kRegion bytes aligned to its size, null when there is none.
char* MapHugeRegion() noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    std::size_t const span = 2 * kRegion;  // room to align within
    void* const mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    auto const start = reinterpret_cast<std::uintptr_t>(mapped);
    std::uintptr_t const aligned = (start + kRegion - 1) & ~(std::uintptr_t(kRegion) - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    std::uintptr_t const tail = aligned + kRegion;
    if (start + span > tail) munmap(reinterpret_cast<void*>(tail), start + span - tail);
    madvise(reinterpret_cast<void*>(aligned), kRegion, MADV_HUGEPAGE);  // advice only
    return reinterpret_cast<char*>(aligned);
#else
    return nullptr;
#endif
}

void UnmapChunk(char* chunk, std::size_t bytes) noexcept {
#if defined(__linux__)
    munmap(chunk, bytes);
#else
    static_cast<void>(chunk);
    static_cast<void>(bytes);
#endif
}

void FreeChunk(char* chunk) noexcept {
    if (reinterpret_cast<ChunkHeader*>(chunk)->mapped)
        UnmapChunk(chunk, kChunk);
    else
        std::free(chunk);
}

// Blocks freed while others of the arena are still out, by size, as an array of
// addresses: taking one reads the array, not the (cold) block.
struct Stack {
    void** slots = nullptr;
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
};

// A thread's adapter memory. Blocks are handed out in order through the chunks, so a tree
// of adapters made together lies together (and is walked in that order when released);
// when the last block handed out comes back, the arena starts over at its first chunk.
// Memory stays bounded when some adapters outlive many others: past the kept chunks,
// freed blocks are reused by size.
// A block freed on another thread is only counted: it is never handed out again before
// the arena starts over, which waits for it; after the thread's end, the last such free
// deletes the arena.
struct Arena {
    Stack free[kSizes];
    char** chunks = nullptr;
    std::size_t chunkCount = 0;
    std::size_t chunkCapacity = 0;
    std::size_t current = 0;  // the chunk being handed out
    char* next = nullptr;
    char* end = nullptr;
    std::size_t out = 0;                  // handed out and not freed on this thread
    bool stacked = false;                 // some block was put on a free stack since the last start
    std::atomic<std::size_t> remote{0};   // freed on other threads since the last start
    char* regionNext = nullptr;           // the part of the current region not cut yet
    char* regionEnd = nullptr;

    ~Arena() {
        for (Stack& s : free) std::free(static_cast<void*>(s.slots));
        for (std::size_t i = 0; i < chunkCount; ++i) FreeChunk(chunks[i]);
        std::free(static_cast<void*>(chunks));
        if (regionNext != regionEnd) UnmapChunk(regionNext, static_cast<std::size_t>(regionEnd - regionNext));
    }

    bool Empty() const { return out == remote.load(std::memory_order_acquire); }

    // Every block is back: hand the first chunk out again, keeping a bounded number.
    void StartOver() {
        // Most starts follow a few blocks that never reached a stack (one checker, say).
        if (stacked) {
            for (Stack& s : free) s.count = 0;
            stacked = false;
        }
        while (chunkCount > kKeptChunks) FreeChunk(chunks[--chunkCount]);
        out = 0;
        remote.store(0, std::memory_order_relaxed);
        current = 0;
        next = chunkCount ? chunks[0] + kHeader : nullptr;
        end = chunkCount ? chunks[0] + kChunk : nullptr;
    }

    // The chunk after the current one (made when there is none yet); false when none can
    // be had.
    bool NextChunk() {
        std::size_t const wanted = next ? current + 1 : 0;
        if (wanted == chunkCount) {
            if (chunkCount == chunkCapacity) {
                std::size_t const capacity = chunkCapacity ? chunkCapacity * 2 : 16;
                void* grown = std::realloc(static_cast<void*>(chunks), capacity * sizeof(char*));
                if (!grown) return false;
                chunks = static_cast<char**>(grown);
                chunkCapacity = capacity;
            }
            char* const chunk = NewChunk();
            if (!chunk) return false;
            reinterpret_cast<ChunkHeader*>(chunk)->owner = this;
            chunks[chunkCount++] = chunk;
        }
        current = wanted;
        next = chunks[current] + kHeader;
        end = chunks[current] + kChunk;
        return true;
    }

    // A chunk with its origin noted, null when none can be had.
    char* NewChunk() {
        if (chunkCount >= kHeapChunks && regionNext == regionEnd) {
            if (char* region = MapHugeRegion()) {
                regionNext = region;
                regionEnd = region + kRegion;
            }
        }
        char* chunk = nullptr;
        bool mapped = false;
        if (chunkCount >= kHeapChunks && regionNext != regionEnd) {
            chunk = regionNext;
            regionNext += kChunk;
            mapped = true;
        } else {
            chunk = static_cast<char*>(std::aligned_alloc(kChunk, kChunk));
        }
        if (chunk) reinterpret_cast<ChunkHeader*>(chunk)->mapped = mapped;
        return chunk;
    }

    void* Take(std::size_t size) {
        Stack& s = free[size];
        void* block = nullptr;
        if (s.count > 0) {
            block = s.slots[--s.count];
            if (s.count >= kAhead) __builtin_prefetch(s.slots[s.count - kAhead], 1);
        } else {
            std::size_t const bytes = size * kGrain;
            if (!next || static_cast<std::size_t>(end - next) < bytes) {
                if (!NextChunk()) throw std::bad_alloc();
            }
            block = next;
            next += bytes;
            // The memory kLead bytes on, fetched for writing as the blocks before it go
            // out: an adapter's stores then find lines last touched a whole body ago.
            for (char const* at = static_cast<char const*>(block) + kLead; at < next + kLead; at += 64)
                __builtin_prefetch(at, 1);
            __builtin_prefetch(next + kLead - 1, 1);
        }
        ++out;
        return block;
    }

    // A block too large for a size class (a body's list of thousands of lumps), handed out
    // in order like the others but never again before the arena starts over; null when it
    // would need a chunk past those kept (the heap serves it then, so memory stays bounded).
    void* TakeLarge(std::size_t bytes) {
        if (!next || static_cast<std::size_t>(end - next) < bytes) {
            if ((next ? current + 1 : 0) >= kKeptChunks) return nullptr;
            if (!NextChunk()) throw std::bad_alloc();
        }
        void* block = next;
        next += bytes;
        ++out;
        return block;
    }

    void GiveLarge() noexcept {
        --out;
        if (Empty()) StartOver();
    }

    // A block of this arena freed on its own thread. While the arena is within what it
    // keeps, a freed block only waits for the arena to start over (a tree of adapters is
    // released as a whole); past that, it is handed out again first.
    void Give(void* block, std::size_t size) noexcept {
        --out;
        if (Empty()) {
            StartOver();
            return;
        }
        if (chunkCount <= kKeptChunks) return;
        Stack& s = free[size];
        if (s.count == s.capacity) {
            std::uint32_t const capacity = s.capacity ? s.capacity * 2 : 256;
            void* grown = std::realloc(static_cast<void*>(s.slots), capacity * sizeof(void*));
            if (!grown) return;  // stays unused until the arena starts over
            s.slots = static_cast<void**>(grown);
            s.capacity = capacity;
        }
        s.slots[s.count++] = block;
        stacked = true;
    }
};

// The calling thread's arena, reached in one instruction (a pointer in the initial
// thread-local block); made on the first request.
__attribute__((tls_model("initial-exec"))) thread_local Arena* t_arena = nullptr;
__attribute__((tls_model("initial-exec"))) thread_local bool t_ended = false;

// When the thread ends, its arena goes if nothing of it is out; otherwise it stays for the
// blocks still out, and the last of them to come back deletes it (FreeAdapterMemory).
struct Reaper {
    ~Reaper() {
        t_ended = true;
        Arena* const arena = t_arena;
        t_arena = nullptr;
        if (arena && arena->remote.fetch_add(kOrphaned, std::memory_order_acq_rel) == arena->out) delete arena;
    }
};
thread_local Reaper t_reaper;

Arena* ThisThreadArena() {
    if (Arena* arena = t_arena) return arena;
    // A thread past its end gets an arena that is never given back (a few blocks at most).
    if (!t_ended) static_cast<void>(&t_reaper);  // registers the thread's reaper
    return t_arena = new Arena;
}

Arena* OwnerOf(void* block) {
    auto const chunk = reinterpret_cast<std::uintptr_t>(block) & ~(std::uintptr_t(kChunk) - 1);
    return reinterpret_cast<ChunkHeader const*>(chunk)->owner;
}

// A large block lies behind a header naming its arena (null: it came from the heap).
struct LargeHeader {
    alignas(kGrain) Arena* owner;
};
static_assert(sizeof(LargeHeader) == kGrain);

// A block back from any thread: `give` on the owner's own thread, else only counted.
template <class Give>
void Returned(Arena* owner, Give const& give) noexcept {
    if (owner == t_arena) {
        give();
        return;
    }
    // Once the owner's thread has ended, its count of blocks out no longer moves.
    std::size_t const freed = owner->remote.fetch_add(1, std::memory_order_acq_rel) + 1;
    if (freed > kOrphaned && freed - kOrphaned == owner->out) delete owner;
}
#endif

}  // namespace

void* AllocateAdapterMemory(std::size_t bytes) {
#ifndef GVXKRV_ADAPTER_HEAP_ONLY
    std::size_t const size = (bytes + kGrain - 1) / kGrain;
    if (size < kSizes) return ThisThreadArena()->Take(size ? size : 1);
    std::size_t const total = size * kGrain + sizeof(LargeHeader);
    Arena* owner = ThisThreadArena();
    void* block = total <= kChunk - kHeader ? owner->TakeLarge(total) : nullptr;
    if (!block) {
        block = ::operator new(total);
        owner = nullptr;
    }
    static_cast<LargeHeader*>(block)->owner = owner;
    return static_cast<char*>(block) + sizeof(LargeHeader);
#else
    return ::operator new(bytes);
#endif
}

void FreeAdapterMemory(void* memory, std::size_t bytes) noexcept {
    if (!memory) return;
#ifndef GVXKRV_ADAPTER_HEAP_ONLY
    std::size_t const size = (bytes + kGrain - 1) / kGrain;
    if (size < kSizes) {
        Arena* const owner = OwnerOf(memory);
        Returned(owner, [&] { owner->Give(memory, size ? size : 1); });
        return;
    }
    void* const block = static_cast<char*>(memory) - sizeof(LargeHeader);
    Arena* const owner = static_cast<LargeHeader*>(block)->owner;
    if (!owner) {
        ::operator delete(block);
        return;
    }
    Returned(owner, [owner] { owner->GiveLarge(); });
#else
    static_cast<void>(bytes);
    ::operator delete(memory);
#endif
}

}  // namespace GVX::detail
