// MeshMemory: per-thread chunks of mesh blocks, each with a balance of its blocks handed out and released.
#include <gvx/MeshMemory.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <type_traits>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define GVX_MESH_MEMORY_DIRECT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GVX_MESH_MEMORY_DIRECT 1
#endif
#endif

namespace GVX {

namespace {

// A chunk's mapping: some eight small meshes, so that the system call is rare and kept
// chunks are whole pages.
constexpr std::size_t kChunkBytes = 64 * 1024;
// Blocks above this come from the heap (a chunk then wastes at most a quarter). Unused,
// like the chunks' room and the warming below, where sanitizer builds take every block
// from the heap.
[[maybe_unused]] constexpr std::size_t kLargestInChunk = 16 * 1024;

struct alignas(16) Chunk {
    // The thread's blocks handed out, counted by that thread alone (no locked
    // instruction per block); added to `balance` when the thread lets go of the chunk.
    std::size_t handed = 0;
    // Minus the blocks released (from any thread), plus `handed` once let go: the chunk
    // is released (kept for reuse or unmapped) when it comes to zero after that.
    std::atomic<std::size_t> balance{0};
    std::size_t used = 0;  // bytes handed out after the header
    std::size_t warm = 0;  // bytes from the chunk's start asked for ahead of their writes so far
};
[[maybe_unused]] constexpr std::size_t kRoom = kChunkBytes - sizeof(Chunk);

// Before every block: its chunk (null: a block of its own from the heap).
struct alignas(16) BlockHeader {
    Chunk* chunk = nullptr;
};

// Chunks are mapped from the system, not taken from the heap: a chunk carved from the
// heap's top between two kernel bodies leaves the blocks the kernel frees after it
// stranded below it, so that the kernel's next body searches and splits free lists
// where, without meshes in between, its blocks would come straight from the top.
// Released chunks are kept for reuse (their pages already faulted in), up to
// kKeptChunks; beyond that they go back to the system.
constexpr std::size_t kKeptChunks = 512;  // 32 MB

struct KeptChunk {
    KeptChunk* next;
};
struct KeptChunks {
    std::mutex lock;
    KeptChunk* first = nullptr;
    std::size_t count = 0;
};
// Trivially destructible: meshes a static object holds may be released after this
// file's statics are gone.
static_assert(std::is_trivially_destructible_v<KeptChunks>);
[[maybe_unused]] constinit KeptChunks s_kept;

[[maybe_unused]] void* MapChunk() {
    {
        std::lock_guard<std::mutex> guard(s_kept.lock);
        if (KeptChunk* kept = s_kept.first) {
            s_kept.first = kept->next;
            --s_kept.count;
            return kept;
        }
    }
    void* room = ::mmap(nullptr, kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) throw std::bad_alloc();
    return room;
}

void UnmapChunk(void* room) noexcept {
    {
        std::lock_guard<std::mutex> guard(s_kept.lock);
        if (s_kept.count < kKeptChunks) {
            s_kept.first = new (room) KeptChunk{s_kept.first};
            ++s_kept.count;
            return;
        }
    }
    ::munmap(room, kChunkBytes);
}

void Free(Chunk* chunk) noexcept {
    chunk->~Chunk();
    UnmapChunk(chunk);
}

// The owning thread lets go of its chunk (sizes wrap: balance counts modulo 2^64).
void LetGo(Chunk* chunk) noexcept {
    if (chunk->balance.fetch_add(chunk->handed, std::memory_order_acq_rel) + chunk->handed == 0) Free(chunk);
}

// The thread's chunk, in the initial thread-local block: trivially destructible and
// initialised by the loader, so that every block handed out reaches it in one
// instruction (no guard of a destructor to check first).
struct ThreadChunk {
    Chunk* chunk;
    bool ended;   // the thread's storage is being torn down: no further chunks
    bool armed;   // ThreadChunkRelease is registered for the thread's end
};
[[maybe_unused]] __attribute__((tls_model("initial-exec"))) constinit thread_local ThreadChunk t_chunk{nullptr, false,
                                                                                                    false};

// Lets go of the thread's chunk at the thread's end; made (and registered) when the
// thread takes its first chunk.
struct ThreadChunkRelease {
    bool made = true;
    ~ThreadChunkRelease() {
        if (t_chunk.chunk) LetGo(t_chunk.chunk);
        t_chunk.chunk = nullptr;
        t_chunk.ended = true;
    }
};
thread_local ThreadChunkRelease t_chunkRelease;

// The room of a chunk is fresh to the caches when its blocks are written: the lines up to
// kAhead beyond the blocks handed out are asked for (once each) before the writes, so
// that their misses overlap instead of stalling the writes one by one. They are asked
// for a step of whole lines at a time (offsets from the chunk's start, which a mapping
// aligns to a page), so that a mesh's few blocks take a few unrolled steps rather than
// a loop step per four lines at every block.
constexpr std::size_t kAhead = 4096;
constexpr std::size_t kLine = 64;
constexpr std::size_t kWarmStep = 16 * kLine;
static_assert(kChunkBytes % kWarmStep == 0);

[[maybe_unused]] [[gnu::always_inline]] inline void WarmChunkAhead(Chunk& chunk) {
    std::size_t const end = std::min(sizeof(Chunk) + chunk.used + kAhead, kChunkBytes);
    std::size_t at = chunk.warm;
    if (at >= end) return;
    auto* base = reinterpret_cast<std::byte*>(&chunk);
    do {
        std::byte* step = base + at;
#pragma GCC unroll 16
        for (std::size_t line = 0; line < kWarmStep; line += kLine) __builtin_prefetch(step + line, 1, 3);
        at += kWarmStep;
    } while (at < end);
    chunk.warm = at;
}

void* OwnBlock(std::size_t need) {
    auto* header = new (::operator new(need)) BlockHeader;
    return header + 1;
}

}  // namespace

#ifndef GVX_MESH_MEMORY_DIRECT
namespace {
// A block of `need` bytes from the chunk, which has the room.
[[gnu::always_inline]] inline void* Place(Chunk& chunk, std::size_t need) {
    std::size_t const start = chunk.used;
    chunk.used += need;
    ++chunk.handed;
    WarmChunkAhead(chunk);
    auto* header = new (reinterpret_cast<std::byte*>(&chunk + 1) + start) BlockHeader;
    header->chunk = &chunk;
    return header + 1;
}
// The thread's next chunk (the one before let go) for a block the current one has no
// room for, or the thread's first: out of line, so that a block from the current chunk
// saves no registers.
[[gnu::noinline]] void* PlaceInFreshChunk(ThreadChunk& thread, std::size_t need) {
    if (!thread.armed) thread.armed = t_chunkRelease.made;
    Chunk* fresh = new (MapChunk()) Chunk;
    if (thread.chunk) LetGo(thread.chunk);
    thread.chunk = fresh;
    return Place(*fresh, need);
}
}  // namespace
#endif

void* MeshMemory::Allocate(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(-1) / 2) throw std::bad_alloc();
    std::size_t const need = sizeof(BlockHeader) + (bytes + 15) / 16 * 16;
#ifdef GVX_MESH_MEMORY_DIRECT
    return OwnBlock(need);
#else
    ThreadChunk& thread = t_chunk;
    if (need > kLargestInChunk || thread.ended) [[unlikely]]
        return OwnBlock(need);
    Chunk* chunk = thread.chunk;
    if (!chunk) [[unlikely]]
        return PlaceInFreshChunk(thread, need);
    // Every block handed out released (their releases seen through the acquire): the
    // room is free again.
    if (chunk->balance.load(std::memory_order_acquire) + chunk->handed == 0) chunk->used = chunk->warm = 0;
    if (kRoom - chunk->used < need) [[unlikely]]
        return PlaceInFreshChunk(thread, need);
    return Place(*chunk, need);
#endif
}

void MeshMemory::Deallocate(void* block) noexcept {
    if (!block) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    if (Chunk* chunk = header->chunk) {
        // Zero only once the owner has let go and this was the last block.
        if (chunk->balance.fetch_sub(1, std::memory_order_acq_rel) == 1) Free(chunk);
        return;
    }
    header->~BlockHeader();
    ::operator delete(header);
}

}  // namespace GVX
