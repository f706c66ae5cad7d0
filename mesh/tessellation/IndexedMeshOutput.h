#pragma once
// Private: the faceting callbacks' common part, shared by the kernel body path
// (FacetKRVBody.cpp, over FACEs) and the solid-definition path
// (TessellateSolidDefinition.cpp, over solid-definition faces): vertices, normals shared
// per vertex, texture vertices per face, polygons with the face's styles, and the
// polygon run of each face. The paths add their own start_face.

#include "mesh/tessellation/BodyMeshOutput.h"

#include <gvx/IdSet.h>
#include <gvx/MathUtil.h>
#include <gvx/PolygonMeshWithSrcBrepInfo.h>

#include <krv/facet.h>
#include <krv/operations.h>
#include <krv/topology.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace GVX {

inline constexpr std::uint32_t kNoMeshIndex = 0xffffffffu;

// The indices made for each vertex so far: the first inline, further ones chained in
// one shared list (most vertices get one normal and one texture vertex).
class VertexIndexLists {
public:
    void Resize(std::size_t vertices) { m_heads.resize(vertices); }
    std::size_t Size() const { return m_heads.size(); }
    void Clear() {
        m_heads.clear();
        m_more.clear();
    }
    std::size_t Capacity() const { return m_heads.capacity(); }
    void Swap(VertexIndexLists& other) noexcept {
        m_heads.swap(other.m_heads);
        m_more.swap(other.m_more);
    }
    template <class F>
    [[gnu::always_inline]] bool Any(std::size_t vertex, F&& f) const {
        Head const& h = m_heads[vertex];
        if (h.first == kNoMeshIndex) return false;
        if (f(h.first)) return true;
        for (std::uint32_t at = h.more; at != kNoMeshIndex; at = m_more[at].next)
            if (f(m_more[at].index)) return true;
        return false;
    }
    // The first index of a vertex that has none yet.
    [[gnu::always_inline]] void SetFirst(std::size_t vertex, std::uint32_t index) { m_heads[vertex].first = index; }
    [[gnu::always_inline]] void Add(std::size_t vertex, std::uint32_t index) {
        Head& h = m_heads[vertex];
        if (h.first == kNoMeshIndex) {
            h.first = index;
            return;
        }
        m_more.push_back({index, h.more});
        h.more = static_cast<std::uint32_t>(m_more.size() - 1);
    }

private:
    struct Head {
        std::uint32_t first = kNoMeshIndex;
        std::uint32_t more = kNoMeshIndex;
    };
    struct Link {
        std::uint32_t index;
        std::uint32_t next;
    };
    std::vector<Head> m_heads;
    std::vector<Link> m_more;
};

// A face's polygons: always the consecutive run made while it was delivered.
template <class Face>
struct FaceSegmentRecordOf {
    Face* face = nullptr;
    std::uint32_t firstPolygon = 0;
    std::uint32_t endPolygon = 0;
};

// Per vertex of the face being delivered: the handle of its last resolved corner (at
// first the handle the face delivered it by) and the indices it got (none yet:
// kNoMeshIndex).
struct LastCorner {
    ZKI_FACET_ENTITY::facet_vertex const* handle = nullptr;
    std::uint32_t normal = kNoMeshIndex;
    std::uint32_t texture = kNoMeshIndex;
};

// The working arrays of one delivery (a path may keep them for its next body).
struct DeliveryArrays {
    VertexIndexLists vertexNormals;
    VertexIndexLists vertexTextures;
    std::vector<LastCorner> faceCorners;
    std::vector<std::pair<double, double>> faceParameters;

    void Clear() {
        vertexNormals.Clear();
        vertexTextures.Clear();
        faceCorners.clear();
        faceParameters.clear();
    }
};

// The callbacks' common part over faces of kind Face, on the callback base Base (whose
// facet vertices are the body faceter's).
template <class M, class Face, class Base>
class IndexedMeshOutput : public Base {
public:
    using Outcome = ZKI_FACET_ENTITY::callback_outcome;
    using Vertex = ZKI_FACET_ENTITY::facet_vertex;

    // With working arrays of its own.
    IndexedMeshOutput(M* mesh, bool faceMeshSegment) : m_mesh(mesh), m_faceMeshSegment(faceMeshSegment) {
        m_texture.mesh = mesh;
        m_vertexCount = mesh->VertexCount();
        m_polygonCount = mesh->PolygonCount();
    }
    // With the caller's working arrays, empty, which outlive the delivery: their room is
    // used and handed back (for the caller's next delivery), with the face records.
    IndexedMeshOutput(M* mesh, bool faceMeshSegment, DeliveryArrays& arrays,
                      std::vector<FaceSegmentRecordOf<Face>>& records)
        : IndexedMeshOutput(mesh, faceMeshSegment) {
        m_lentArrays = &arrays;
        m_lentRecords = &records;
        SwapArrays();
    }
    ~IndexedMeshOutput() override {
        if (m_lentArrays) SwapArrays();
    }
    IndexedMeshOutput(IndexedMeshOutput const&) = delete;
    IndexedMeshOutput& operator=(IndexedMeshOutput const&) = delete;

    Outcome output_facet_vertices(int n, Vertex* const* vs) override {
        std::uint32_t const count = n > 0 ? static_cast<std::uint32_t>(n) : 0u;
        m_faceFirstVertex = m_vertexCount;
        PolygonVertex* at = m_mesh->AppendVertices(count);
        // The slots of the face's vertices (the array only grows: room of faces before is
        // kept, and slots beyond the face's count are never read).
        if (m_faceCorners.size() < count) m_faceCorners.resize(count);
        m_faceCornerCount = count;
        LastCorner* slots = m_faceCorners.data();
        // The face's handles, when they lie one after the other and answer the indices
        // of their delivery order (as the faceter numbers them), let a corner find its
        // vertex from its handle's address alone. The faceter numbers a face's vertices
        // in a run: its first and last index tell where the run lies.
        auto const base = count > 0 ? reinterpret_cast<std::uintptr_t>(vs[0]) : std::uintptr_t(0);
        bool lined = true;
        for (std::uint32_t i = 0; i < count; ++i) {
            Vertex const* h = vs[i];
            KRV::position const& p = h->point();
            at[i] = PolygonVertex(p.x(), p.y(), p.z());
            slots[i] = {h, kNoMeshIndex, kNoMeshIndex};
            lined &= reinterpret_cast<std::uintptr_t>(h) == base + i * sizeof(Vertex);
        }
        lined = lined && count > 0 && static_cast<std::size_t>(vs[0]->index()) == m_faceFirstVertex &&
                static_cast<std::size_t>(vs[count - 1]->index()) == m_faceFirstVertex + count - 1;
        m_faceBase = base;
        m_linedVertices = lined ? count : 0u;
        m_vertexCount += count;
        // Lists sized for the whole body already (Reserve) take no step here.
        if (m_vertexNormals.Size() < m_vertexCount) m_vertexNormals.Resize(m_vertexCount);
        if (m_vertexTextures.Size() < m_vertexCount) m_vertexTextures.Resize(m_vertexCount);
        return ZKI_FACET_ENTITY::go_on;
    }

    Outcome output_facet(int n, Vertex** corners) override {
        // Triangles and quads (the faceter's facets) by their own straight path.
        if (n == 3) [[likely]]
            return OutputSmallFacet<3>(corners);
        if (n == 4) return OutputSmallFacet<4>(corners);
        if (n < 0) return ZKI_FACET_ENTITY::abort;
        std::uint32_t const count = static_cast<std::uint32_t>(n);
        if (count <= 4) {
            std::uint32_t v[4], nn[4], t[4];
            return OutputFacet(count, corners, v, nn, t);
        }
        for (auto& indices : m_largeFacet) indices.resize(count);
        return OutputFacet(count, corners, m_largeFacet[0].data(), m_largeFacet[1].data(), m_largeFacet[2].data());
    }

    // Room for the faceter's whole result, counted after compute.
    void Reserve(int vertices, int facets, int corners) {
        auto const v = static_cast<std::uint32_t>(std::max(vertices, 0));
        auto const c = static_cast<std::uint32_t>(std::max(corners, 0));
        // Texture indices: none, as long as they equal the normal indices (the mesh then
        // keeps none).
        m_mesh->Reserve(v, v, static_cast<std::uint32_t>(std::max(facets, 0)), c, 0);
        // The vertex lists for all the vertices to come, empty (a vertex's lists are read
        // only once it is delivered).
        m_vertexNormals.Resize(m_vertexCount + v);
        m_vertexTextures.Resize(m_vertexCount + v);
        m_texture.expectedTextureVertices = v;
    }

    FaceTextureStateOf<Face>& texture() { return m_texture; }
    // The faces' polygon runs so far (the face being delivered ends at the polygons made
    // so far).
    std::vector<FaceSegmentRecordOf<Face>>& FaceRecords() {
        if (!m_faceRecords.empty()) m_faceRecords.back().endPolygon = m_polygonCount;
        return m_faceRecords;
    }

protected:
    // A face starts: its polygons take the given styles (kept by the caller until the
    // next face starts).
    void BeginFace(Face* face, IdSet const* styles) {
        m_texture.currentFace = face;
        m_faceStyleSet = styles;
        // The style index and the shell record are taken at the face's first polygon.
        m_faceHasPolygons = false;
        if (m_faceMeshSegment) {
            // The face before ends where this one starts: its run is closed here, not at
            // every polygon.
            if (!m_faceRecords.empty()) m_faceRecords.back().endPolygon = m_polygonCount;
            m_faceRecords.push_back({face, m_polygonCount, m_polygonCount});
        }
    }
    M* Mesh() const { return m_mesh; }

private:
    void SwapArrays() {
        m_faceRecords.swap(*m_lentRecords);
        m_vertexNormals.Swap(m_lentArrays->vertexNormals);
        m_vertexTextures.Swap(m_lentArrays->vertexTextures);
        m_faceCorners.swap(m_lentArrays->faceCorners);
        m_texture.pendingFaceParameters.swap(m_lentArrays->faceParameters);
    }

    void StartFacePolygons() {
        m_faceHasPolygons = true;
        m_faceStyleIndex = m_mesh->PolygonStyleIndexFor(*m_faceStyleSet);
        m_facetRun = m_mesh->BeginFacets(true, 0, m_faceStyleIndex);
        if constexpr (std::is_same_v<M, PolygonMeshWithSrcBrepInfo>) {
            SHELL* shell = m_texture.currentFace ? m_texture.currentFace->shell() : nullptr;
            m_shellInfo = &m_mesh->PolygonsInfoFor(shell);
            if (!m_shellInfo->externalSet) {
                int type = 0;
                ZKI_QUERY::is_shell_external(shell, type);
                m_shellInfo->external = type == 1;
                m_shellInfo->externalSet = true;
            }
        }
    }

    // A facet of N corners (3 or 4): as OutputFacet, the polygon of one texture set (the
    // corners' resolution makes a normal and a texture vertex each).
    template <std::uint32_t N>
    [[gnu::always_inline]] Outcome OutputSmallFacet(Vertex** corners) {
        std::uint32_t v[N], nn[N], t[N];
#pragma GCC unroll 4
        for (std::uint32_t i = 0; i < N; ++i)
            if (ResolveCorner(corners[i], v[i], nn[i], t[i]) == ZKI_FACET_ENTITY::abort)
                return ZKI_FACET_ENTITY::abort;
        if (!m_faceHasPolygons) StartFacePolygons();
        std::uint32_t const polygon = m_polygonCount;
        if (m_facetRun) [[likely]] {
            m_mesh->template AddFacet<N>(v, nn, t);
        } else {
            std::uint32_t const set = 0;
            if (!m_mesh->AddPolygon(N, v, nn, 1u, &set, t, m_faceStyleIndex)) return ZKI_FACET_ENTITY::abort;
        }
        return PolygonAdded(polygon);
    }

    // A corner's vertex, normal and texture indices. The same vertex handle answers the
    // same normal and (u, v): a corner of a vertex of this face met before takes that
    // corner's indices.
    [[gnu::always_inline]] Outcome ResolveCorner(Vertex const* fv, std::uint32_t& vertexIdx, std::uint32_t& normalIdx,
                                                 std::uint32_t& textureIdx) {
        std::size_t const lined = (reinterpret_cast<std::uintptr_t>(fv) - m_faceBase) / sizeof(Vertex);
        if (lined < m_linedVertices && m_faceCorners[lined].handle == fv) [[likely]] {
            LastCorner& slot = m_faceCorners[lined];
            vertexIdx = static_cast<std::uint32_t>(m_faceFirstVertex + lined);
            if (slot.normal == kNoMeshIndex) {
                // The vertex's first corner: nothing made for it yet that could be shared
                // (its index lists are empty while its slot keeps the delivered handle
                // unresolved).
                double x, y, z, u, w;
                if (!fv->get_normal(x, y, z).ok() || !fv->get_uv(u, w).ok()) return ZKI_FACET_ENTITY::abort;
                slot.normal = m_mesh->AddNormal(Normal(x, y, z));
                m_vertexNormals.SetFirst(vertexIdx, slot.normal);
                slot.texture = AddFirstTextureVertex(vertexIdx, u, w);
            }
            normalIdx = slot.normal;
            textureIdx = slot.texture;
            return ZKI_FACET_ENTITY::go_on;
        }
        return ResolveOtherCorner(fv, vertexIdx, normalIdx, textureIdx);
    }

    // ResolveCorner for a handle not found by its address.
    [[gnu::noinline]] Outcome ResolveOtherCorner(Vertex const* fv, std::uint32_t& vertexIdx, std::uint32_t& normalIdx,
                                                 std::uint32_t& textureIdx) {
        int const v = fv->index();
        if (v < 0 || static_cast<std::size_t>(v) >= m_vertexCount) return ZKI_FACET_ENTITY::abort;
        vertexIdx = static_cast<std::uint32_t>(v);
        std::size_t const local = static_cast<std::size_t>(v) - m_faceFirstVertex;
        if (local < m_faceCornerCount && m_faceCorners[local].handle == fv &&
            m_faceCorners[local].normal != kNoMeshIndex) {
            normalIdx = m_faceCorners[local].normal;
            textureIdx = m_faceCorners[local].texture;
            return ZKI_FACET_ENTITY::go_on;
        }
        if (ResolveCornerIndices(*fv, static_cast<std::size_t>(v), normalIdx, textureIdx) == ZKI_FACET_ENTITY::abort)
            return ZKI_FACET_ENTITY::abort;
        if (local < m_faceCornerCount) m_faceCorners[local] = {fv, normalIdx, textureIdx};
        return ZKI_FACET_ENTITY::go_on;
    }

    // A facet of any corner count (the general case).
    Outcome OutputFacet(std::uint32_t count, Vertex** corners, std::uint32_t* vertexIdx, std::uint32_t* normalIdx,
                        std::uint32_t* textureIdx) {
        // The corners first: an abort then leaves no polygon behind.
        for (std::uint32_t i = 0; i < count; ++i)
            if (ResolveCorner(corners[i], vertexIdx[i], normalIdx[i], textureIdx[i]) == ZKI_FACET_ENTITY::abort)
                return ZKI_FACET_ENTITY::abort;
        if (!m_faceHasPolygons) StartFacePolygons();
        std::uint32_t const set = 0;
        bool const textured = m_texture.textureCount > 0;
        std::uint32_t const polygon = m_polygonCount;
        if (!m_mesh->AddPolygon(count, vertexIdx, !m_mesh->Normals().empty() ? normalIdx : nullptr, textured ? 1u : 0u,
                                &set, textureIdx, m_faceStyleIndex))
            return ZKI_FACET_ENTITY::abort;
        return PolygonAdded(polygon);
    }

    // The polygon just added: the face's run and the shell's list.
    [[gnu::always_inline]] Outcome PolygonAdded(std::uint32_t polygon) {
        ++m_polygonCount;
        if constexpr (std::is_same_v<M, PolygonMeshWithSrcBrepInfo>) m_shellInfo->polygons.push_back(polygon);
        return ZKI_FACET_ENTITY::go_on;
    }

    // A corner's normal and texture vertex, found among those of its vertex or made.
    Outcome ResolveCornerIndices(Vertex const& fv, std::size_t v, std::uint32_t& normalIdx, std::uint32_t& textureIdx) {
        // Normals: shared by every corner of the vertex (any face) with the same normal.
        double x = 0, y = 0, z = 0;
        if (!fv.get_normal(x, y, z).ok()) return ZKI_FACET_ENTITY::abort;
        std::span<Normal const> const normals = m_mesh->Normals();
        bool found = m_vertexNormals.Any(v, [&](std::uint32_t k) {
            Normal const& nk = normals[k];
            if (!MathUtil::IsEqual(nk.X(), x, MathUtil::kZEROTOLERANCE) ||
                !MathUtil::IsEqual(nk.Y(), y, MathUtil::kZEROTOLERANCE) ||
                !MathUtil::IsEqual(nk.Z(), z, MathUtil::kZEROTOLERANCE))
                return false;
            normalIdx = k;
            return true;
        });
        if (!found) {
            normalIdx = m_mesh->AddNormal(Normal(x, y, z));
            m_vertexNormals.Add(v, normalIdx);
        }
        // Texture vertices: shared only between corners of the same face.
        double u = 0, w = 0;
        if (!fv.get_uv(u, w).ok()) return ZKI_FACET_ENTITY::abort;
        // The face's own texture vertices are the pending ones (raw (u, v), in order).
        // Until the face has made one, the pending ones are still the previous face's,
        // which a corner on a vertex of that face must not take.
        FaceTextureIndices const& mine = m_texture.faceTextureIndices;
        bool const ownPending = m_texture.pendingFace == m_texture.currentFace;
        found = ownPending && m_vertexTextures.Any(v, [&](std::uint32_t t) {
            if (!mine.count(t)) return false;
            std::pair<double, double> const& tv = m_texture.pendingFaceParameters[t - mine.first()];
            if (!MathUtil::IsEqual(tv.first, u, MathUtil::kPARAMTOLERANCE) ||
                !MathUtil::IsEqual(tv.second, w, MathUtil::kPARAMTOLERANCE))
                return false;
            textureIdx = t;
            return true;
        });
        if (!found) textureIdx = AddTextureVertex(v, u, w);
        return ZKI_FACET_ENTITY::go_on;
    }

    // A new texture vertex of the face for vertex v, at raw parameters (u, w).
    [[gnu::always_inline]] std::uint32_t AddTextureVertex(std::size_t v, double u, double w) {
        std::uint32_t const t = NewTextureVertex(u, w);
        m_vertexTextures.Add(v, t);
        return t;
    }
    // AddTextureVertex for a vertex that has none yet.
    [[gnu::always_inline]] std::uint32_t AddFirstTextureVertex(std::size_t v, double u, double w) {
        std::uint32_t const t = NewTextureVertex(u, w);
        m_vertexTextures.SetFirst(v, t);
        return t;
    }
    [[gnu::always_inline]] std::uint32_t NewTextureVertex(double u, double w) {
        std::uint32_t const t = m_texture.textureCount++;
        RecordFaceTextureParameter(m_texture, u, w);
        m_texture.faceTextureIndices.insert(t);
        return t;
    }

    // Per face (with face segments): its polygon run, the last one's end set when read.
    std::vector<FaceSegmentRecordOf<Face>> m_faceRecords;
    // The caller's working arrays and records (null: none lent).
    DeliveryArrays* m_lentArrays = nullptr;
    std::vector<FaceSegmentRecordOf<Face>>* m_lentRecords = nullptr;
    M* m_mesh;
    bool m_faceMeshSegment;
    IdSet const* m_faceStyleSet = nullptr;
    bool m_faceHasPolygons = false;
    std::uint32_t m_faceStyleIndex = PolygonMesh::kNoPolygonStyle;
    PolygonsInfo* m_shellInfo = nullptr;  // the face's shell (PolygonMeshWithSrcBrepInfo)
    // The mesh's counts, kept here while only these callbacks add to it.
    std::size_t m_vertexCount = 0;
    std::size_t m_faceFirstVertex = 0;  // the face being delivered: its first vertex
    // The address of the face's first handle, and how many of its vertices a corner
    // finds by its handle's address (0: none).
    std::uintptr_t m_faceBase = 0;
    std::size_t m_linedVertices = 0;
    bool m_facetRun = false;  // the face's polygons go in through PolygonMesh::AddFacet
    std::uint32_t m_polygonCount = 0;
    std::vector<std::uint32_t> m_largeFacet[3];  // corner indices of facets beyond four corners
    // Per vertex index: the mesh normals and texture vertices made for it so far.
    VertexIndexLists m_vertexNormals;
    VertexIndexLists m_vertexTextures;
    std::vector<LastCorner> m_faceCorners;  // per vertex of the face being delivered
    std::size_t m_faceCornerCount = 0;       // its vertices (the slots in use)
    FaceTextureStateOf<Face> m_texture;
};

}  // namespace GVX
