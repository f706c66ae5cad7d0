#pragma once
// Index sets, face and edge segment infos, face boundary infos of polygon meshes, and the
// arrays a mesh keeps them in.

#include <gvx/Export.h>
#include <gvx/MeshArray.h>
#include <gvx/MeshMemory.h>
#include <gvx/String.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace GVX {

// The ordered indices of a segment: up to N of them in the object itself (a faceted
// edge or a small face needs no heap block), more in one heap block.
template <std::uint32_t N>
class SegmentIndexList {
public:
    static constexpr std::uint32_t kInline = N;

    // The inline room is left unwritten: only the first size() indices are ever read.
    SegmentIndexList() noexcept {}
    // `count` indices, left to be written through data().
    struct Unwritten {
        std::size_t count;
    };
    explicit SegmentIndexList(Unwritten room) {
        if (room.count > kInline) [[unlikely]]
            Grow(room.count);
        m_size = static_cast<std::uint32_t>(room.count);
    }
    // first, first + 1, ... (`count` of them); a run that fits in place is written as
    // append_run writes a fresh list's.
    struct Run {
        std::uint32_t first;
        std::size_t count;
    };
    explicit SegmentIndexList(Run run) { append_run(run.first, run.count); }
    SegmentIndexList(SegmentIndexList const& other) { Assign(other); }
    SegmentIndexList(SegmentIndexList&& other) noexcept { Take(other); }
    SegmentIndexList& operator=(SegmentIndexList const& other) {
        if (this != &other) {
            m_size = 0;
            Assign(other);
        }
        return *this;
    }
    SegmentIndexList& operator=(SegmentIndexList&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    ~SegmentIndexList() { Release(); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::uint32_t const* data() const { return m_capacity > kInline ? m_heap : m_inline; }
    std::uint32_t* data() { return m_capacity > kInline ? m_heap : m_inline; }
    std::uint32_t operator[](std::size_t i) const { return data()[i]; }
    void push_back(std::uint32_t index) {
        if (m_size == m_capacity) Grow(std::size_t(m_size) * 2);
        data()[m_size++] = index;
    }
    void reserve(std::size_t n) {
        if (n > m_capacity) Grow(n);
    }
    // `n` further entries, to be written by the caller.
    std::uint32_t* extend(std::size_t n) {
        if (m_capacity - m_size < n) Grow(std::max<std::size_t>(std::size_t(m_size) + n, std::size_t(m_size) * 2));
        std::uint32_t* at = data() + m_size;
        m_size += static_cast<std::uint32_t>(n);
        return at;
    }
    // The same for a list still as made (empty, never grown), where the compiler sees that
    // state and drops the reads; any other list takes extend's way.
    std::uint32_t* extend_fresh(std::size_t n) {
        if (m_size != 0 || m_capacity != kInline) [[unlikely]]
            return extend(n);
        if (n > kInline) [[unlikely]]
            Grow(n);
        m_size = static_cast<std::uint32_t>(n);
        return n > kInline ? m_heap : m_inline;
    }
    // Appends first, first + 1, ... (`n` of them). A list still as made whose run fits in
    // place gets its whole inline room written at once (a few wide stores, no loop).
    void append_run(std::uint32_t first, std::size_t n) {
        if (m_size == 0 && m_capacity == kInline && n <= kInline) [[likely]] {
            using Lanes = std::uint32_t __attribute__((vector_size(16)));
            Lanes run = Lanes{0, 1, 2, 3} + first;
            std::uint32_t i = 0;
            for (; i + 4 <= kInline; i += 4, run += 4) std::memcpy(m_inline + i, &run, sizeof run);
            if (i < kInline) std::memcpy(m_inline + i, &run, (kInline - i) * sizeof(std::uint32_t));
            m_size = static_cast<std::uint32_t>(n);
            return;
        }
        std::uint32_t* at = extend(n);
        for (std::size_t i = 0; i < n; ++i) at[i] = first + static_cast<std::uint32_t>(i);
    }
    void clear() { m_size = 0; }
    friend bool operator==(SegmentIndexList const& a, SegmentIndexList const& b) {
        return a.m_size == b.m_size && std::equal(a.data(), a.data() + a.m_size, b.data());
    }

private:
    [[gnu::noinline]] void Grow(std::size_t n) {
        n = std::max<std::size_t>(n, kInline + 1);
        auto* fresh = static_cast<std::uint32_t*>(MeshMemory::Allocate(n * sizeof(std::uint32_t)));
        std::copy_n(data(), m_size, fresh);
        Release();
        m_heap = fresh;
        m_capacity = static_cast<std::uint32_t>(n);
    }
    void Assign(SegmentIndexList const& other) {
        reserve(other.m_size);
        std::copy_n(other.data(), other.m_size, data());
        m_size = other.m_size;
    }
    void Take(SegmentIndexList& other) noexcept {
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        // The whole room: the inline indices, or the heap block's address.
        std::memcpy(m_inline, other.m_inline, sizeof m_inline);
        other.m_size = 0;
        other.m_capacity = kInline;
    }
    void Release() {
        if (m_capacity > kInline) MeshMemory::Deallocate(m_heap);
        m_capacity = kInline;
    }

    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = kInline;  // beyond kInline: the indices are in m_heap
    union {
        std::uint32_t m_inline[kInline];
        std::uint32_t* m_heap;
    };
};

// An ordered list of polygon indices of a mesh.
class GVX_API PolygonIndexSet {
public:
    PolygonIndexSet() = default;
    // The polygons first, first + 1, ... (`count` of them), as a face's run.
    struct Run {
        std::uint32_t first;
        std::size_t count;
    };
    explicit PolygonIndexSet(Run run) : m_indices(SegmentIndexList<kInline>::Run{run.first, run.count}) {}
    void Add(std::uint32_t polygon) { m_indices.push_back(polygon); }
    // `count` further indices, written by the caller through the answer (valid until the
    // set changes again).
    std::uint32_t* AppendRoom(std::size_t count) { return m_indices.extend(count); }
    // The same, for a set still as made (empty, never grown) without reading it first.
    std::uint32_t* FreshRoom(std::size_t count) { return m_indices.extend_fresh(count); }
    // Appends the polygons first, first + 1, ... (`count` of them), as a face's run.
    void AddRun(std::uint32_t first, std::size_t count) { m_indices.append_run(first, count); }
    std::size_t Size() const { return m_indices.size(); }
    bool IsEmpty() const { return m_indices.empty(); }
    // The index at `i`; outside the set 0.
    std::uint32_t At(std::size_t i) const { return i < m_indices.size() ? m_indices[i] : 0u; }
    std::span<std::uint32_t const> Indices() const { return {m_indices.data(), m_indices.size()}; }
    void Clear() { m_indices.clear(); }
    void Reserve(std::size_t count) { m_indices.reserve(count); }
    friend bool operator==(PolygonIndexSet const& a, PolygonIndexSet const& b) { return a.m_indices == b.m_indices; }

    // Polygons kept in place (so that a face segment takes 104 bytes).
    static constexpr std::uint32_t kInline = 14;

private:
    SegmentIndexList<kInline> m_indices;
};

// An ordered list of vertex indices (of a mesh, or positions in a vertex list).
class GVX_API VertexIndexSet {
public:
    VertexIndexSet() = default;
    // `count` indices, for a builder to write in place through Room().
    struct Unwritten {
        std::size_t count;
    };
    explicit VertexIndexSet(Unwritten room) : m_indices(SegmentIndexList<kInline>::Unwritten{room.count}) {}
    // The indices in place, for a builder writing those the set was made with.
    std::uint32_t* Room() { return m_indices.data(); }
    void Append(std::uint32_t index) { m_indices.push_back(index); }
    // `count` further indices, written by the caller through the answer (valid until the
    // set changes again); for builders that have a run of indices at hand.
    std::uint32_t* AppendRoom(std::size_t count) { return m_indices.extend(count); }
    // The same, for a set still as made (empty, never grown) without reading it first.
    std::uint32_t* FreshRoom(std::size_t count) { return m_indices.extend_fresh(count); }
    std::size_t Size() const { return m_indices.size(); }
    bool IsEmpty() const { return m_indices.empty(); }
    // The index at `i`; outside the set 0.
    std::uint32_t operator[](std::size_t i) const { return i < m_indices.size() ? m_indices[i] : 0u; }
    std::span<std::uint32_t const> Indices() const { return {m_indices.data(), m_indices.size()}; }
    void Reverse();
    void Clear() { m_indices.clear(); }
    void Reserve(std::size_t count) { m_indices.reserve(count); }
    friend bool operator==(VertexIndexSet const& a, VertexIndexSet const& b) { return a.m_indices == b.m_indices; }

    // Indices kept in place: a faceted line or a coarse arc, in an edge segment of 72 bytes.
    static constexpr std::uint32_t kInline = 8;

private:
    SegmentIndexList<kInline> m_indices;
};

// The polygons of a mesh that stand for one face of the source.
class GVX_API FaceSegmentInfo {
public:
    // Provided, so that a segment made in place is not zero-filled before it is set up.
    FaceSegmentInfo() noexcept {}
    // With its polygons made at once (before its id is set, so that a builder writes that
    // into what a fresh id holds).
    explicit FaceSegmentInfo(PolygonIndexSet::Run polygons) : m_polygons(polygons) {}
    void SetPolygonIndexSet(PolygonIndexSet const& polygons) { m_polygons = polygons; }
    void SetPolygonIndexSet(PolygonIndexSet&& polygons) { m_polygons = std::move(polygons); }
    void SetVisible(bool visible) { m_visible = visible; }
    void SetFaceSegmentId(UTF8String const& id) { m_id = id; }
    void SetFaceSegmentId(UTF8String&& id) { m_id = std::move(id); }

    PolygonIndexSet const& Polygons() const { return m_polygons; }
    // The polygons, for a builder filling them in place.
    PolygonIndexSet& Polygons() { return m_polygons; }
    bool IsVisible() const { return m_visible; }
    // Empty when no id was set.
    UTF8String const& FaceSegmentId() const { return m_id; }
    // The id, for a builder setting it in place.
    UTF8String& FaceSegmentId() { return m_id; }

private:
    PolygonIndexSet m_polygons;
    bool m_visible = true;
    UTF8String m_id;
};

// The mesh vertices along one edge of the source, in edge order.
class GVX_API EdgeSegmentInfo {
public:
    // Provided, so that a segment made in place is not zero-filled before it is set up.
    EdgeSegmentInfo() noexcept {}
    // With room for its vertices, written in place through Vertices().Room().
    explicit EdgeSegmentInfo(VertexIndexSet::Unwritten vertices) : m_vertices(vertices) {}
    void SetVertexIndexSet(VertexIndexSet const& vertices) { m_vertices = vertices; }
    void SetVertexIndexSet(VertexIndexSet&& vertices) { m_vertices = std::move(vertices); }
    void SetEdgeSegmentId(UTF8String const& id) { m_id = id; }
    void SetEdgeSegmentId(UTF8String&& id) { m_id = std::move(id); }

    VertexIndexSet const& Vertices() const { return m_vertices; }
    // The vertices, for a builder filling them in place.
    VertexIndexSet& Vertices() { return m_vertices; }
    // Empty when no id was set.
    UTF8String const& EdgeSegmentId() const { return m_id; }
    // The id, for a builder setting it in place.
    UTF8String& EdgeSegmentId() { return m_id; }

private:
    VertexIndexSet m_vertices;
    UTF8String m_id;
};

enum FaceSegmentLoopTypeEnum : int {
    kFaceSegmentLoopUnknown = 0,
    kFaceSegmentLoopExternal = 1,
    kFaceSegmentLoopInternal = 2
};

// The boundary loops of one face segment as mesh vertex indices, with one loop
// type per loop in loop order. Most face segments have none: an empty info keeps no
// more than a null pointer.
class GVX_API FaceSegmentBoundaryInfo {
public:
    FaceSegmentBoundaryInfo() = default;
    FaceSegmentBoundaryInfo(FaceSegmentBoundaryInfo const& other);
    FaceSegmentBoundaryInfo(FaceSegmentBoundaryInfo&&) noexcept = default;
    FaceSegmentBoundaryInfo& operator=(FaceSegmentBoundaryInfo const& other);
    FaceSegmentBoundaryInfo& operator=(FaceSegmentBoundaryInfo&&) noexcept = default;
    ~FaceSegmentBoundaryInfo();

    // Appends `index` to loop `loop`; loops up to `loop` come into being empty.
    void AddGlobalVertexIndex(std::uint32_t loop, std::uint32_t index);
    void AddLoopType(FaceSegmentLoopTypeEnum type);

    // Number of loops that have vertices or were created by a higher loop number.
    std::uint32_t LoopCount() const;
    // 0 for a loop that does not exist.
    std::uint32_t VertexCountAt(std::uint32_t loop) const;
    // False (and `index` left alone) outside the loops.
    bool GlobalVertexIndexAt(std::uint32_t loop, std::uint32_t i, std::uint32_t& index) const;
    std::uint32_t LoopTypeCount() const;
    // kFaceSegmentLoopUnknown beyond the types added.
    FaceSegmentLoopTypeEnum LoopTypeAt(std::uint32_t loop) const;
    bool IsEmpty() const;

private:
    struct Loops {
        std::vector<std::vector<std::uint32_t>> loops;
        std::vector<FaceSegmentLoopTypeEnum> types;
    };
    Loops& Made();
    std::unique_ptr<Loops> m_loops;  // null: no loops and no types
};

// A mesh's segments (or boundary infos) in order, read as a vector is.
template <class T>
using SegmentArray = MeshArray<T>;

}  // namespace GVX
