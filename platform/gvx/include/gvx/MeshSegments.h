#pragma once
// Index sets, face and edge segment infos and face boundary infos of polygon meshes.

#include <gvx/Export.h>
#include <gvx/String.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace GVX {

// An ordered list of polygon indices of a mesh.
class GVX_API PolygonIndexSet {
public:
    void Add(std::uint32_t polygon) { m_indices.push_back(polygon); }
    std::size_t Size() const { return m_indices.size(); }
    bool IsEmpty() const { return m_indices.empty(); }
    // The index at `i`; outside the set 0.
    std::uint32_t At(std::size_t i) const { return i < m_indices.size() ? m_indices[i] : 0u; }
    std::vector<std::uint32_t> const& Indices() const { return m_indices; }
    void Clear() { m_indices.clear(); }
    void Reserve(std::size_t count) { m_indices.reserve(count); }
    friend bool operator==(PolygonIndexSet const& a, PolygonIndexSet const& b) { return a.m_indices == b.m_indices; }

private:
    std::vector<std::uint32_t> m_indices;
};

// An ordered list of vertex indices (of a mesh, or positions in a vertex list).
class GVX_API VertexIndexSet {
public:
    void Append(std::uint32_t index) { m_indices.push_back(index); }
    std::size_t Size() const { return m_indices.size(); }
    bool IsEmpty() const { return m_indices.empty(); }
    // The index at `i`; outside the set 0.
    std::uint32_t operator[](std::size_t i) const { return i < m_indices.size() ? m_indices[i] : 0u; }
    std::vector<std::uint32_t> const& Indices() const { return m_indices; }
    void Reverse();
    void Clear() { m_indices.clear(); }
    void Reserve(std::size_t count) { m_indices.reserve(count); }
    friend bool operator==(VertexIndexSet const& a, VertexIndexSet const& b) { return a.m_indices == b.m_indices; }

private:
    std::vector<std::uint32_t> m_indices;
};

// The polygons of a mesh that stand for one face of the source.
class GVX_API FaceSegmentInfo {
public:
    void SetPolygonIndexSet(PolygonIndexSet const& polygons) { m_polygons = polygons; }
    void SetPolygonIndexSet(PolygonIndexSet&& polygons) { m_polygons = std::move(polygons); }
    void SetVisible(bool visible) { m_visible = visible; }
    void SetFaceSegmentId(UTF8String const& id) { m_id = id; }
    void SetFaceSegmentId(UTF8String&& id) { m_id = std::move(id); }

    PolygonIndexSet const& Polygons() const { return m_polygons; }
    bool IsVisible() const { return m_visible; }
    // Empty when no id was set.
    UTF8String const& FaceSegmentId() const { return m_id; }

private:
    PolygonIndexSet m_polygons;
    bool m_visible = true;
    UTF8String m_id;
};

// The mesh vertices along one edge of the source, in edge order.
class GVX_API EdgeSegmentInfo {
public:
    void SetVertexIndexSet(VertexIndexSet const& vertices) { m_vertices = vertices; }
    void SetVertexIndexSet(VertexIndexSet&& vertices) { m_vertices = std::move(vertices); }
    void SetEdgeSegmentId(UTF8String const& id) { m_id = id; }
    void SetEdgeSegmentId(UTF8String&& id) { m_id = std::move(id); }

    VertexIndexSet const& Vertices() const { return m_vertices; }
    // Empty when no id was set.
    UTF8String const& EdgeSegmentId() const { return m_id; }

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
// type per loop in loop order.
class GVX_API FaceSegmentBoundaryInfo {
public:
    // Appends `index` to loop `loop`; loops up to `loop` come into being empty.
    void AddGlobalVertexIndex(std::uint32_t loop, std::uint32_t index);
    void AddLoopType(FaceSegmentLoopTypeEnum type) { m_loopTypes.push_back(type); }

    // Number of loops that have vertices or were created by a higher loop number.
    std::uint32_t LoopCount() const { return static_cast<std::uint32_t>(m_loops.size()); }
    // 0 for a loop that does not exist.
    std::uint32_t VertexCountAt(std::uint32_t loop) const;
    // False (and `index` left alone) outside the loops.
    bool GlobalVertexIndexAt(std::uint32_t loop, std::uint32_t i, std::uint32_t& index) const;
    std::uint32_t LoopTypeCount() const { return static_cast<std::uint32_t>(m_loopTypes.size()); }
    // kFaceSegmentLoopUnknown beyond the types added.
    FaceSegmentLoopTypeEnum LoopTypeAt(std::uint32_t loop) const;
    bool IsEmpty() const { return m_loops.empty() && m_loopTypes.empty(); }

private:
    std::vector<std::vector<std::uint32_t>> m_loops;
    std::vector<FaceSegmentLoopTypeEnum> m_loopTypes;
};

}  // namespace GVX
