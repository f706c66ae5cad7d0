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
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace GVX {

inline constexpr std::uint32_t kNoMeshIndex = 0xffffffffu;

// Two steps that emit no instruction and only shape the compiler's register use on the
// facet path, so that it fits the registers a call may clobber and saves none: values in
// memory are read from there again (at each corner), and a value is held as it is rather
// than rebuilt from what made it.
[[gnu::always_inline]] inline void RereadFromMemory() { asm("" ::: "memory"); }
template <class T>
[[gnu::always_inline]] inline void HoldAsIs(T& value) {
    asm("" : "+r"(value));
}

// Per vertex index: the mesh normals and texture vertices made for it so far, the first
// of each inline, further ones chained in one shared list (most vertices get one normal
// and one texture vertex). A corner reads both firsts from one entry.
class VertexCornerIndices {
public:
    // An entry that holds nothing yet has every field kNoMeshIndex (all bits set), so
    // that a run of them is written as one fill.
    struct Entry {
        std::uint32_t normal;
        std::uint32_t texture;
        std::uint32_t moreNormals;
        std::uint32_t moreTextures;
    };
    static_assert(kNoMeshIndex == 0xffffffffu && std::is_trivially_copyable_v<Entry>);
    // Grows with entries that hold nothing yet (or shrinks).
    void Resize(std::size_t vertices) {
        if (vertices > m_capacity) Grow(vertices);
        if (vertices > m_size) std::memset(m_entries.get() + m_size, 0xff, (vertices - m_size) * sizeof(Entry));
        m_size = vertices;
    }
    std::size_t Size() const { return m_size; }
    std::size_t Capacity() const { return m_capacity; }
    Entry* Data() { return m_entries.get(); }
    void Clear() {
        m_size = 0;
        m_more.clear();
    }
    template <class F>
    bool AnyNormal(std::size_t vertex, F&& f) const {
        Entry const& e = m_entries[vertex];
        return e.normal != kNoMeshIndex && (f(e.normal) || AnyMore(e.moreNormals, f));
    }
    template <class F>
    bool AnyTexture(std::size_t vertex, F&& f) const {
        Entry const& e = m_entries[vertex];
        return e.texture != kNoMeshIndex && (f(e.texture) || AnyMore(e.moreTextures, f));
    }
    void AddNormal(std::size_t vertex, std::uint32_t index) {
        Entry& e = m_entries[vertex];
        Add(e.normal, e.moreNormals, index);
    }
    void AddTexture(std::size_t vertex, std::uint32_t index) {
        Entry& e = m_entries[vertex];
        Add(e.texture, e.moreTextures, index);
    }

private:
    struct Link {
        std::uint32_t index;
        std::uint32_t next;
    };
    template <class F>
    bool AnyMore(std::uint32_t at, F& f) const {
        for (; at != kNoMeshIndex; at = m_more[at].next)
            if (f(m_more[at].index)) return true;
        return false;
    }
    void Add(std::uint32_t& first, std::uint32_t& more, std::uint32_t index) {
        if (first == kNoMeshIndex) {
            first = index;
            return;
        }
        m_more.push_back({index, more});
        more = static_cast<std::uint32_t>(m_more.size() - 1);
    }
    void Grow(std::size_t vertices) {
        std::size_t const capacity = std::max(vertices, 2 * m_capacity);
        auto grown = std::make_unique_for_overwrite<Entry[]>(capacity);
        if (m_size > 0) std::memcpy(grown.get(), m_entries.get(), m_size * sizeof(Entry));
        m_entries = std::move(grown);
        m_capacity = capacity;
    }
    std::unique_ptr<Entry[]> m_entries;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::vector<Link> m_more;
};

// A face's polygons: always the consecutive run made while it was delivered.
template <class Face>
struct FaceSegmentRecordOf {
    Face* face = nullptr;
    std::uint32_t firstPolygon = 0;
    std::uint32_t endPolygon = 0;
};

// Per vertex of a face whose handles a corner cannot find by address: the handle of its
// last resolved corner (at first the handle the face delivered it by) and the indices
// it got (none yet: kNoMeshIndex).
struct LastCorner {
    ZKI_FACET_ENTITY::facet_vertex const* handle = nullptr;
    std::uint32_t normal = kNoMeshIndex;
    std::uint32_t texture = kNoMeshIndex;
};

// A vertex of the face being delivered: its normal and raw (u, v), asked of its handle
// when the face's vertices come, so that a facet's corners make no call for them;
// `failed`: the handle could not answer them.
struct FaceVertexValues {
    double x, y, z;
    double u, w;
    bool failed;
};

// The working arrays of one delivery (a path may keep them for its next body).
struct DeliveryArrays {
    VertexCornerIndices vertices;
    std::vector<LastCorner> faceCorners;
    // Room for a face's vertex values (only grows: that of faces before is kept).
    std::unique_ptr<FaceVertexValues[]> faceValues;
    std::size_t faceValuesCapacity = 0;
    std::vector<std::uint32_t> largeFacet[3];  // corner indices of facets beyond four corners

    void Clear() {
        vertices.Clear();
        faceCorners.clear();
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
    IndexedMeshOutput(M* mesh, bool faceMeshSegment)
        : m_own(std::make_unique<OwnArrays>()), m_arrays(m_own->arrays), m_faceRecords(m_own->records),
          m_mesh(mesh), m_faceMeshSegment(faceMeshSegment) {
        Start();
    }
    // With the caller's working arrays, empty, which outlive the delivery: their room is
    // used and handed back (for the caller's next delivery), with the face records.
    IndexedMeshOutput(M* mesh, bool faceMeshSegment, DeliveryArrays& arrays,
                      std::vector<FaceSegmentRecordOf<Face>>& records)
        : m_arrays(arrays), m_faceRecords(records), m_mesh(mesh), m_faceMeshSegment(faceMeshSegment) {
        Start();
    }
    ~IndexedMeshOutput() override = default;
    IndexedMeshOutput(IndexedMeshOutput const&) = delete;
    IndexedMeshOutput& operator=(IndexedMeshOutput const&) = delete;

    Outcome output_facet_vertices(int n, Vertex* const* vs) override {
        if (n <= 0) [[unlikely]]
            return NoFaceVertices();
        auto const count = static_cast<std::uint32_t>(n);
        std::size_t const first = m_vertexCount;
        // The face's handles, when they lie one after the other and answer the indices
        // of their delivery order (as the faceter numbers them), let a corner find its
        // vertex from its handle's address alone. The faceter numbers a face's vertices
        // in a run: its first and last index tell where the run lies (asked first, while
        // little is held across the calls).
        bool lined = static_cast<std::size_t>(vs[0]->index()) == first &&
                     static_cast<std::size_t>(vs[count - 1]->index()) == first + count - 1;
        m_faceFirstVertex = first;
        PolygonVertex* at = m_mesh->AppendVertices(count);
        m_faceCornerCount = count;
        auto const base = reinterpret_cast<std::uintptr_t>(vs[0]);
        m_faceBase = base;
        m_vertexCount = first + count;
        // Entries sized for the whole body already (Reserve) take no step here.
        if (m_arrays.vertices.Size() < m_vertexCount) SizeVertexEntries(m_vertexCount);
        // The face's corners taken as found by address until its handles' addresses tell
        // otherwise (after its vertices' calls, across which little is held then).
        m_linedVertices = count;
        m_faceEntryOffset = reinterpret_cast<std::uintptr_t>(m_entries + first) - base;
        if (m_arrays.faceValuesCapacity < count) [[unlikely]]
            GrowFaceValues(count);
        FaceVertexValues* values = m_arrays.faceValues.get();
        m_faceValues = values;
        // Every vertex's normal and (u, v), which its first corner takes (those of a face
        // whose corners go by their slots are asked again there). A vertex that fails
        // them aborts the delivery at its first corner, as asking there would.
        for (std::uint32_t i = 0; i < count; ++i) {
            Vertex const* h = vs[i];
            KRV::position const& p = h->point();
            at[i] = PolygonVertex(p.x(), p.y(), p.z());
            lined &= reinterpret_cast<std::uintptr_t>(h) == base + i * sizeof(Vertex);
            FaceVertexValues& f = values[i];
            int const error = h->get_normal(f.x, f.y, f.z).error_number();
            f.failed = (error | h->get_uv(f.u, f.w).error_number()) != 0;
        }
        if (!lined) [[unlikely]] {
            m_linedVertices = 0;
            FillFaceCorners(vs, count);
        }
        return ZKI_FACET_ENTITY::go_on;
    }

    Outcome output_facet(int n, Vertex** corners) override {
        // Triangles and quads (the faceter's facets) by their own straight path.
        if (n == 3) [[likely]]
            return OutputSmallFacet<3>(corners);
        if (n == 4) return OutputSmallFacet<4>(corners);
        return OutputOtherFacet(n, corners);
    }

    // Room for the faceter's whole result, counted after compute.
    void Reserve(int vertices, int facets, int corners) {
        auto const v = static_cast<std::uint32_t>(std::max(vertices, 0));
        auto const c = static_cast<std::uint32_t>(std::max(corners, 0));
        // Texture indices: none, as long as they equal the normal indices (the mesh then
        // keeps none).
        m_mesh->Reserve(v, v, static_cast<std::uint32_t>(std::max(facets, 0)), c, 0);
        // The entries of all the vertices to come, empty (a vertex's entry is read only
        // once it is delivered).
        SizeVertexEntries(m_vertexCount + v);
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
    // next face starts); `sameStyles`: the very set the face before had, unchanged.
    // Answers go_on. The flush of the face before comes last, so that the start ends by
    // a jump to it and keeps no value across a call.
    Outcome BeginFace(Face* face, IdSet const* styles, bool sameStyles = false) {
        m_faceStyleSet = styles;
        m_sameStyles = sameStyles;
        // The style index and the shell record are taken at the face's first polygon; a
        // face that goes on with the face before's facet run (same styles, no shell
        // record to take) has nothing to take, so its first facet is as any other.
        bool const goesOn = sameStyles && m_facetRun && !std::is_same_v<M, PolygonMeshWithSrcBrepInfo>;
        m_faceHasPolygons = goesOn;
        m_facetsReady = goesOn && m_texturesAreNormals;
        if (m_faceMeshSegment) {
            // The face before ends where this one starts: its run is closed here, not at
            // every polygon.
            if (!m_faceRecords.empty()) m_faceRecords.back().endPolygon = m_polygonCount;
            // The records are kept from body to body: room is there nearly always, and
            // a record made in room keeps no value across a call.
            if (m_faceRecords.size() == m_faceRecords.capacity()) [[unlikely]]
                return BeginFaceOfGrownRecords(face);
            if (m_faceRecords.size() == m_faceRecords.capacity()) __builtin_unreachable();
            m_faceRecords.push_back({face, m_polygonCount, m_polygonCount});
        }
        return BeginFaceTextureParameters(m_texture, face);
    }
    M* Mesh() const { return m_mesh; }

private:
    using Entry = VertexCornerIndices::Entry;
    struct OwnArrays {
        DeliveryArrays arrays;
        std::vector<FaceSegmentRecordOf<Face>> records;
    };

    void Start() {
        m_texture.mesh = m_mesh;
        m_vertexCount = m_mesh->VertexCount();
        m_polygonCount = m_mesh->PolygonCount();
        m_entries = m_arrays.vertices.Data();
        m_texturesAreNormals = m_mesh->Normals().empty();
    }

    // BeginFace's end where the face records have no room left.
    [[gnu::noinline]] Outcome BeginFaceOfGrownRecords(Face* face) {
        m_faceRecords.push_back({face, m_polygonCount, m_polygonCount});
        return BeginFaceTextureParameters(m_texture, face);
    }

    [[gnu::noinline]] void SizeVertexEntries(std::size_t vertices) {
        m_arrays.vertices.Resize(vertices);
        m_entries = m_arrays.vertices.Data();
    }

    // A face delivered without vertices: its corners (none can be valid) go by slots.
    [[gnu::noinline]] Outcome NoFaceVertices() {
        m_faceFirstVertex = m_vertexCount;
        m_faceCornerCount = 0;
        m_faceBase = 0;
        m_linedVertices = 0;
        return ZKI_FACET_ENTITY::go_on;
    }

    [[gnu::noinline]] void GrowFaceValues(std::size_t count) {
        std::size_t const capacity = std::max(count, 2 * m_arrays.faceValuesCapacity);
        m_arrays.faceValues = std::make_unique_for_overwrite<FaceVertexValues[]>(capacity);
        m_arrays.faceValuesCapacity = capacity;
    }

    // The slots of a face whose corners are not found by address: its delivered handles.
    [[gnu::noinline]] void FillFaceCorners(Vertex* const* vs, std::uint32_t count) {
        // The array only grows: room of faces before is kept, and slots beyond the face's
        // count are never read.
        if (m_arrays.faceCorners.size() < count) m_arrays.faceCorners.resize(count);
        LastCorner* slots = m_arrays.faceCorners.data();
        for (std::uint32_t i = 0; i < count; ++i) slots[i] = {vs[i], kNoMeshIndex, kNoMeshIndex};
    }

    // A corner of a face found by address meets a handle that is not: the face's corners
    // go by their slots from here on, each slot holding what its vertex's corners got
    // so far (only handles found by address have touched the face's entries yet).
    void LeaveLinedFace() {
        std::uint32_t const count = static_cast<std::uint32_t>(m_faceCornerCount);
        if (m_arrays.faceCorners.size() < count) m_arrays.faceCorners.resize(count);
        LastCorner* slots = m_arrays.faceCorners.data();
        for (std::uint32_t i = 0; i < count; ++i) {
            Entry const& e = m_entries[m_faceFirstVertex + i];
            slots[i] = {reinterpret_cast<Vertex const*>(m_faceBase + i * sizeof(Vertex)), e.normal, e.texture};
        }
        m_linedVertices = 0;
    }

    void StartFacePolygons() {
        m_faceHasPolygons = true;
        // The run of the face before goes on when the styles are the same: only facets
        // of the run have been added since it began.
        if (!m_sameStyles || !m_facetRun) {
            m_faceStyleIndex = m_mesh->PolygonStyleIndexFor(*m_faceStyleSet);
            m_facetRun = m_mesh->BeginFacets(true, 0, m_faceStyleIndex);
        }
        m_facetsReady = m_facetRun && m_texturesAreNormals;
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
    // corners' resolution makes a normal and a texture vertex each). The corners' vertex
    // and normal indices go straight into the mesh's room for the facet. A facet of a
    // face's run whose room is there and whose corners are found by address takes no
    // call (so the callback saves no registers); any other goes by SmallFacet, from its
    // start again (a corner resolved here answers there what it got).
    template <std::uint32_t N>
    [[gnu::always_inline]] Outcome OutputSmallFacet(Vertex** corners) {
        if constexpr (!std::is_same_v<M, PolygonMeshWithSrcBrepInfo>) {
            if (m_facetsReady) [[likely]] {
                typename M::FacetIndices room;
                if (m_mesh->template FacetRoomIfReady<N>(room)) [[likely]] {
                    HoldAsIs(room.vertices);
                    HoldAsIs(room.normals);
#pragma GCC unroll 4
                    for (std::uint32_t i = 0; i < N; ++i)
                        if (!ResolveCornerInRoom(corners[i], room.vertices[i], room.normals[i])) [[unlikely]]
                            return SmallFacet<N>(corners);
                    m_mesh->template AddFacet<N>(nullptr);
                    ++m_polygonCount;
                    return ZKI_FACET_ENTITY::go_on;
                }
            }
        }
        return SmallFacet<N>(corners);
    }

    // ResolveCorner of a face found by address, for OutputSmallFacet: false (nothing
    // made) when it takes a step that may call.
    [[gnu::always_inline]] bool ResolveCornerInRoom(Vertex const* fv, std::uint32_t& vertexIdx,
                                                    std::uint32_t& normalIdx) {
        RereadFromMemory();
        std::size_t const lined = LinedSlot(fv);
        if (lined >= m_linedVertices) [[unlikely]]
            return false;
        vertexIdx = static_cast<std::uint32_t>(m_faceFirstVertex + lined);
        Entry& e = LinedEntry(fv, m_faceFirstVertex + lined);
        std::uint32_t normal = e.normal;
        if (normal == kNoMeshIndex) {
            FaceVertexValues const& f = m_faceValues[lined];
            if (f.failed || !HasFaceTextureRoom(m_texture) || !m_mesh->HasNormalRoom()) [[unlikely]]
                return false;
            // The texture index is the normal index while m_texturesAreNormals holds (as
            // m_facetsReady tells): the pair needs no index of its own.
            AppendFaceTextureParameter(m_texture, f.u, f.w);
            normal = m_mesh->AddNormalInRoom(Normal(f.x, f.y, f.z));
            e.texture = normal;
            e.normal = normal;
        }
        normalIdx = normal;
        return true;
    }

    // OutputSmallFacet's general case.
    template <std::uint32_t N>
    [[gnu::noinline]] Outcome SmallFacet(Vertex** corners) {
        typename M::FacetIndices const room = m_mesh->template FacetRoom<N>();
#pragma GCC unroll 4
        for (std::uint32_t i = 0; i < N; ++i)
            if (ResolveCorner(corners[i], room.vertices[i], room.normals[i], nullptr) == ZKI_FACET_ENTITY::abort)
                return ZKI_FACET_ENTITY::abort;
        std::uint32_t const polygon = m_polygonCount;
        if (m_facetsReady) [[likely]] {
            m_mesh->template AddFacet<N>(nullptr);
            return PolygonAdded(polygon);
        }
        if (!m_faceHasPolygons) StartFacePolygons();
        // The texture indices, where the facet needs them: a corner resolved again answers
        // what it got above (everything it needs is made by then), so the facets that do
        // not need them take none.
        std::uint32_t t[N] = {};
        if ((!m_facetRun || !m_texturesAreNormals) && CornerTextureIndices(N, corners, t) == ZKI_FACET_ENTITY::abort)
            return ZKI_FACET_ENTITY::abort;
        if (m_facetRun) {
            m_mesh->template AddFacet<N>(m_texturesAreNormals ? nullptr : t);
        } else {
            std::uint32_t v[N], nn[N];
            std::copy_n(room.vertices, N, v);
            std::copy_n(room.normals, N, nn);
            std::uint32_t const set = 0;
            if (!m_mesh->AddPolygon(N, v, nn, 1u, &set, t, m_faceStyleIndex)) return ZKI_FACET_ENTITY::abort;
        }
        return PolygonAdded(polygon);
    }

    // The texture indices of a facet's corners, each resolved before (out of line: one
    // copy for both facet sizes, away from their path).
    [[gnu::noinline]] Outcome CornerTextureIndices(std::uint32_t count, Vertex** corners, std::uint32_t* textureIdx) {
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t v = 0, n = 0;
            if (ResolveCorner(corners[i], v, n, &textureIdx[i]) == ZKI_FACET_ENTITY::abort) return ZKI_FACET_ENTITY::abort;
        }
        return ZKI_FACET_ENTITY::go_on;
    }

    // Where a handle lies among the face's handles, when the face's corners are found by
    // address: below m_linedVertices exactly for one of them.
    [[gnu::always_inline]] std::size_t LinedSlot(Vertex const* fv) const {
        std::uintptr_t const offset = reinterpret_cast<std::uintptr_t>(fv) - m_faceBase;
        if constexpr (std::has_single_bit(sizeof(Vertex))) {
            // A handle off the handles' grid turns its low bits high.
            return std::rotr(offset, std::countr_zero(sizeof(Vertex)));
        } else {
            return offset % sizeof(Vertex) == 0 ? offset / sizeof(Vertex) : ~std::size_t(0);
        }
    }

    // The entry of vertex v, whose handle fv a corner found by address.
    [[gnu::always_inline]] Entry& LinedEntry(Vertex const* fv, std::size_t v) const {
        // Entries and handles of the same size: the entry lies as far from the face's
        // first entry as the handle from the face's first handle.
        if constexpr (sizeof(Entry) == sizeof(Vertex))
            return *reinterpret_cast<Entry*>(reinterpret_cast<std::uintptr_t>(fv) + m_faceEntryOffset);
        else
            return m_entries[v];
    }

    // A corner's vertex, normal and texture indices (the texture index where asked for).
    // The same vertex handle answers the same normal and (u, v): a corner of a vertex of
    // this face met before takes that corner's indices.
    [[gnu::always_inline]] Outcome ResolveCorner(Vertex const* fv, std::uint32_t& vertexIdx, std::uint32_t& normalIdx,
                                                 std::uint32_t* textureIdx) {
        std::size_t const lined = LinedSlot(fv);
        if (lined < m_linedVertices) [[likely]] {
            std::size_t const v = m_faceFirstVertex + lined;
            Entry& e = LinedEntry(fv, v);
            // The vertex's first corner: nothing made for it yet that could be shared
            // (only its own handle's corners reach its entry while the face is lined).
            if (e.normal == kNoMeshIndex && ResolveFirstCorner(lined, e) == ZKI_FACET_ENTITY::abort)
                return ZKI_FACET_ENTITY::abort;
            vertexIdx = static_cast<std::uint32_t>(v);
            normalIdx = e.normal;
            if (textureIdx) *textureIdx = e.texture;
            return ZKI_FACET_ENTITY::go_on;
        }
        std::uint32_t texture = 0;
        return ResolveOtherCorner(fv, vertexIdx, normalIdx, textureIdx ? *textureIdx : texture);
    }

    // From the values the face's vertex at `slot` answered when delivered.
    [[gnu::always_inline]] Outcome ResolveFirstCorner(std::size_t slot, Entry& e) {
        FaceVertexValues const& f = m_faceValues[slot];
        if (f.failed) return ZKI_FACET_ENTITY::abort;
        e.normal = m_mesh->AddNormal(Normal(f.x, f.y, f.z));
        // Equal to the normal index while m_texturesAreNormals holds (both counts agree).
        e.texture = NewTextureVertex(f.u, f.w);
        return ZKI_FACET_ENTITY::go_on;
    }

    // ResolveCorner for a handle not found by its address.
    [[gnu::noinline]] Outcome ResolveOtherCorner(Vertex const* fv, std::uint32_t& vertexIdx, std::uint32_t& normalIdx,
                                                 std::uint32_t& textureIdx) {
        if (m_linedVertices > 0) LeaveLinedFace();
        int const v = fv->index();
        if (v < 0 || static_cast<std::size_t>(v) >= m_vertexCount) return ZKI_FACET_ENTITY::abort;
        vertexIdx = static_cast<std::uint32_t>(v);
        std::size_t const local = static_cast<std::size_t>(v) - m_faceFirstVertex;
        LastCorner* slots = m_arrays.faceCorners.data();
        if (local < m_faceCornerCount && slots[local].handle == fv && slots[local].normal != kNoMeshIndex) {
            normalIdx = slots[local].normal;
            textureIdx = slots[local].texture;
            return ZKI_FACET_ENTITY::go_on;
        }
        if (ResolveCornerIndices(*fv, static_cast<std::size_t>(v), normalIdx, textureIdx) == ZKI_FACET_ENTITY::abort)
            return ZKI_FACET_ENTITY::abort;
        // A normal or texture vertex found instead of made parts the two counts: first
        // corners then no longer get equal indices either.
        if (textureIdx != normalIdx || m_mesh->Normals().size() != m_texture.TextureCount()) {
            m_texturesAreNormals = false;
            m_facetsReady = false;
        }
        if (local < m_faceCornerCount) slots[local] = {fv, normalIdx, textureIdx};
        return ZKI_FACET_ENTITY::go_on;
    }

    // A facet of neither three nor four corners.
    [[gnu::noinline]] Outcome OutputOtherFacet(int n, Vertex** corners) {
        if (n < 0) return ZKI_FACET_ENTITY::abort;
        std::uint32_t const count = static_cast<std::uint32_t>(n);
        if (count <= 4) {
            std::uint32_t v[4], nn[4], t[4];
            return OutputFacet(count, corners, v, nn, t);
        }
        auto& large = m_arrays.largeFacet;
        for (auto& indices : large) indices.resize(count);
        return OutputFacet(count, corners, large[0].data(), large[1].data(), large[2].data());
    }

    // A facet of any corner count (the general case).
    Outcome OutputFacet(std::uint32_t count, Vertex** corners, std::uint32_t* vertexIdx, std::uint32_t* normalIdx,
                        std::uint32_t* textureIdx) {
        // The corners first: an abort then leaves no polygon behind.
        for (std::uint32_t i = 0; i < count; ++i)
            if (ResolveCorner(corners[i], vertexIdx[i], normalIdx[i], &textureIdx[i]) == ZKI_FACET_ENTITY::abort)
                return ZKI_FACET_ENTITY::abort;
        if (!m_faceHasPolygons) StartFacePolygons();
        std::uint32_t const set = 0;
        bool const textured = m_texture.TextureCount() > 0;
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
        VertexCornerIndices& vertices = m_arrays.vertices;
        // Normals: shared by every corner of the vertex (any face) with the same normal.
        double x = 0, y = 0, z = 0;
        if (!fv.get_normal(x, y, z).ok()) return ZKI_FACET_ENTITY::abort;
        std::span<Normal const> const normals = m_mesh->Normals();
        bool found = vertices.AnyNormal(v, [&](std::uint32_t k) {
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
            vertices.AddNormal(v, normalIdx);
        }
        // Texture vertices: shared only between corners of the same face.
        double u = 0, w = 0;
        if (!fv.get_uv(u, w).ok()) return ZKI_FACET_ENTITY::abort;
        // The face's own texture vertices are the pending ones (raw (u, v), in order): the
        // last made, as many as are pending. Those of the face before, flushed when this
        // one began, a corner on a vertex of that face must not take.
        MeshTextureVertex2D const* const pending = m_texture.pendingFirst;
        std::uint32_t const first = m_texture.flushedTextureCount;
        std::uint32_t const end = m_texture.TextureCount();
        bool const ownPending = m_texture.pendingFace == m_texture.currentFace;
        found = ownPending && vertices.AnyTexture(v, [&](std::uint32_t t) {
            if (t < first || t >= end) return false;
            MeshTextureVertex2D const& tv = pending[t - first];
            if (!MathUtil::IsEqual(tv.U(), u, MathUtil::kPARAMTOLERANCE) ||
                !MathUtil::IsEqual(tv.V(), w, MathUtil::kPARAMTOLERANCE))
                return false;
            textureIdx = t;
            return true;
        });
        if (!found) {
            textureIdx = NewTextureVertex(u, w);
            vertices.AddTexture(v, textureIdx);
        }
        return ZKI_FACET_ENTITY::go_on;
    }

    // A new texture vertex of the face at raw parameters (u, w).
    [[gnu::always_inline]] std::uint32_t NewTextureVertex(double u, double w) {
        return RecordFaceTextureParameter(m_texture, u, w);
    }

    // The working arrays and records of a path that lends none (first, for the two below).
    std::unique_ptr<OwnArrays> m_own;
    DeliveryArrays& m_arrays;
    // Per face (with face segments): its polygon run, the last one's end set when read.
    std::vector<FaceSegmentRecordOf<Face>>& m_faceRecords;
    M* m_mesh;
    bool m_faceMeshSegment;
    IdSet const* m_faceStyleSet = nullptr;
    bool m_sameStyles = false;  // the face's styles are the face before's
    bool m_faceHasPolygons = false;  // the face's polygons are set up (StartFacePolygons or BeginFace)
    std::uint32_t m_faceStyleIndex = PolygonMesh::kNoPolygonStyle;
    PolygonsInfo* m_shellInfo = nullptr;  // the face's shell (PolygonMeshWithSrcBrepInfo)
    // The mesh's counts, kept here while only these callbacks add to it.
    std::size_t m_vertexCount = 0;
    std::size_t m_faceFirstVertex = 0;  // the face being delivered: its first vertex
    // The address of the face's first handle, and how many of its vertices a corner
    // finds by its handle's address (0: none, the face's slots in faceCorners instead).
    std::uintptr_t m_faceBase = 0;
    std::size_t m_linedVertices = 0;
    bool m_facetRun = false;  // the face's polygons go in through PolygonMesh::AddFacet
    // Every corner so far got a texture index equal to its normal index, and the mesh's
    // normals and the texture vertices are as many (a vertex's first corner makes one of
    // each, so it gets equal indices too).
    bool m_texturesAreNormals = true;
    // The face's polygons have begun, as a facet run, and m_texturesAreNormals holds.
    bool m_facetsReady = false;
    std::uint32_t m_polygonCount = 0;
    Entry* m_entries = nullptr;          // m_arrays.vertices' entries
    // The address of the face's first entry less that of its first handle (faces whose
    // corners are found by address).
    std::uintptr_t m_faceEntryOffset = 0;
    std::size_t m_faceCornerCount = 0;   // vertices of the face being delivered
    FaceVertexValues const* m_faceValues = nullptr;  // m_arrays.faceValues, the face's
    FaceTextureStateOf<Face> m_texture;
};

}  // namespace GVX
