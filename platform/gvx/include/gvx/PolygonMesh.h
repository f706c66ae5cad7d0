#pragma once
// PolygonMesh (the framework's polygon mesh, stored flat) and SubdivPolygonMesh (with
// crease weights).

#include <gvx/Export.h>
#include <gvx/IPolygonMesh.h>
#include <gvx/Matrix3d.h>
#include <gvx/MathUtil.h>
#include <gvx/MeshMemory.h>
#include <gvx/MeshSegments.h>
#include <gvx/Polygon.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace GVX {

// The framework's polygon mesh. Made by Create and released by Destroy (or
// deleted through IGeometry / IPolygonMesh).
//
// Polygons are stored flat: the corners' vertex, normal and texture indices of all
// polygons (and of their inner loops) in shared arrays, one small record per polygon.
// Polygon() answers a light view over them, at a fixed address while the mesh lives;
// the index arrays a view answers stay valid until the mesh gets another polygon.
// AddIPolygon copies what the polygon holds and deletes it; AddPolygon appends
// straight from index arrays, without a polygon object.
//
// Defaults: tolerances MathUtil::kANGULARTOLERANCE / kLINEARTOLERANCE /
// kPARAMTOLERANCE, visible and net visible, no units given, no placement,
// quad-dominant, counter-clockwise, not single-sided.
class GVX_API PolygonMesh : public IPolygonMesh {
public:
    static PolygonMesh* Create(UTF8String const& id, UTF16String const& name);
    void Destroy();

    ~PolygonMesh() override;
    PolygonMesh(PolygonMesh const&) = delete;
    // Meshes (and their arrays) live in MeshMemory.
    static void* operator new(std::size_t bytes) { return MeshMemory::Allocate(bytes); }
    static void operator delete(void* mesh) noexcept { MeshMemory::Deallocate(mesh); }
    PolygonMesh& operator=(PolygonMesh const&) = delete;

    // IObject
    UTF8String Id() const override { return m_id; }
    UTF16String Label() const override { return m_label; }
    IsValueSpecifiedEnum VersionPersistentId(UTF8String& id) const override;
    IsValueSpecifiedEnum KeyframeAnimationChannels(IdSet& channels) const override;
    // ITransformable, IUnit, IVisible
    Matrix3d const* Transform() const override;
    IsValueSpecifiedEnum LengthUnit(UnitTypeEnum& unit) const override;
    IsValueSpecifiedEnum DisplayAngleUnit(UnitTypeEnum& unit) const override;
    IsValueSpecifiedEnum DisplayLengthUnit(UnitTypeEnum& unit) const override;
    bool IsVisible() const override { return m_visible; }
    // IGeometry
    double AngularTolerance() const override { return m_angularTolerance; }
    double LinearTolerance() const override { return m_linearTolerance; }
    double ParamTolerance() const override { return m_paramTolerance; }
    bool IsNetVisible() const override { return m_netVisible; }
    IdSet Styles() const override;
    IdSet NetStyles() const override;
    IdSet Materials() const override;
    // IPolygonMesh
    std::uint32_t VertexCount() const override;
    bool Vertex(std::uint32_t index, PolygonVertex& vertex) const override;
    std::uint32_t NormalCount() const override;
    bool NormalAt(std::uint32_t index, Normal& normal) const override;
    std::uint32_t PolygonCount() const override;
    bool Polygon(std::uint32_t index, IPolygon const*& polygon) const override;
    IsValueSpecifiedEnum PolygonStyleIndex(std::uint32_t polygon, std::uint32_t& styleIndex) const override;
    IsValueSpecifiedEnum PolygonStyles(IdSetSet& styles) const override;
    PolygonMeshTypeEnum MeshType() const override { return m_meshType; }
    std::uint32_t TextureVertexSetCount() const override;
    TextureVertexSet const* TextureVertexSetAt(std::uint32_t index) const override;
    PolygonMeshOrientationEnum MeshOrientation() const override { return m_orientation; }
    bool IsSingleSided() const override { return m_singleSided; }

    // Builders. Each answers the index the new element got.
    std::uint32_t AddVertex(PolygonVertex const& vertex) {
        m_vertices.push_back(vertex);
        return static_cast<std::uint32_t>(m_vertices.size() - 1);
    }
    // `count` further vertices, written by the caller through the answer (valid until
    // the next vertex is added); for builders that have a run of positions at hand.
    PolygonVertex* AppendVertices(std::uint32_t count) {
        m_vertices.WarmAhead();
        return m_vertices.extend(count);
    }
    std::uint32_t AddNormal(Normal const& normal) {
        m_normals.WarmAhead();
        m_normals.push_back(normal);
        return static_cast<std::uint32_t>(m_normals.size() - 1);
    }
    // Room for another normal without growing (Reserve), and AddNormal into it: for
    // builders whose path is to make no call.
    [[gnu::always_inline]] bool HasNormalRoom() const { return m_normals.size() < m_normals.capacity(); }
    [[gnu::always_inline]] std::uint32_t AddNormalInRoom(Normal const& normal) {
        std::size_t const size = m_normals.size();
        m_normals.WarmAhead();
        m_normals.data()[size] = normal;
        m_normals.set_size(size + 1);
        return static_cast<std::uint32_t>(size);
    }
    // Takes ownership of the polygon (also when it answers false: a null
    // polygon is not added). A non-empty `styles` gives the polygon that style
    // set; equal sets share one entry of PolygonStyles().
    bool AddIPolygon(IPolygon* polygon, IdSet const& styles);
    bool AddIPolygon(std::unique_ptr<IPolygon> polygon, IdSet const& styles);
    // Style index of no style set.
    static constexpr std::uint32_t kNoPolygonStyle = 0xffffffffu;
    // Most texture sets a polygon keeps indices for (AddIPolygon drops the texture
    // data of a polygon with more; AddPolygon refuses it).
    static constexpr std::uint32_t kMaxTextureSets = 0xffffu;
    // The entry of `styles` in PolygonStyles(), added when new; kNoPolygonStyle for an
    // empty set. For AddPolygon.
    std::uint32_t PolygonStyleIndexFor(IdSet const& styles);
    // A polygon of `count` corners from index arrays (copied): vertex indices, normal
    // indices (null: none), `textureSetCount` texture sets with their ids and
    // count * textureSetCount texture indices corner by corner (0 sets: none), and a
    // style index from PolygonStyleIndexFor (or kNoPolygonStyle). Reads back as
    // AddIPolygon of an EditablePolygon with the same arrays. False (nothing added)
    // when an array the counts call for is null, there are more than kMaxTextureSets
    // sets, or the style index is unknown.
    bool AddPolygon(std::uint32_t count, std::uint32_t const* vertices, std::uint32_t const* normals,
                    std::uint32_t textureSetCount, std::uint32_t const* textureSetIds,
                    std::uint32_t const* textureIndices, std::uint32_t styleIndex) {
        // The faceting case, in place: a facet with normals and the one texture set of
        // the polygon before, which had normals too, inside a chunk of views. Texture
        // indices equal to the normal indices (a faceter numbers both per vertex) are
        // not stored again: the polygon reads them from its normal indices.
        if (count - 1u < 4u && vertices && normals && textureSetCount == 1 && textureSetIds && textureIndices &&
            !m_polygonRecords.empty() && m_polygonRecords.size() % kViewChunkSize != 0 &&
            m_cornerNormals.size() == m_cornerVertices.size() &&
            (styleIndex == kNoPolygonStyle || styleIndex < m_polygonStyles.Size())) {
            PolygonRecord const& last = m_polygonRecords.back();
            if (last.textureSetCount == 1 && m_textureSetIds[last.textureSetIds] == *textureSetIds) {
                PolygonRecord r;
                r.first = static_cast<std::uint32_t>(m_cornerVertices.size());
                r.count = count;
                r.textureSetIds = last.textureSetIds;
                r.style = styleIndex;
                r.textureSetCount = 1;
                std::uint32_t* v = m_cornerVertices.extend(count);
                std::uint32_t* nn = m_cornerNormals.extend(count);
                bool same = true;
                for (std::uint32_t i = 0; i < count; ++i) {
                    v[i] = vertices[i];
                    nn[i] = normals[i];
                    same &= textureIndices[i] == normals[i];
                }
                r.textures = static_cast<std::uint32_t>(m_textureIndices.size());
                if (same) {
                    r.flags = PolygonRecord::kNormals | PolygonRecord::kTexturesAreNormals;
                } else {
                    r.flags = PolygonRecord::kNormals;
                    std::copy_n(textureIndices, count, m_textureIndices.extend(count));
                }
                m_polygonRecords.push_back(r);
                return true;
            }
        }
        return AddPolygonFromArrays(count, vertices, normals, textureSetCount, textureSetIds, textureIndices,
                                    styleIndex);
    }
    // The faceting case in its leanest form: a run of facets of N corners (N = 3 or 4),
    // each with normal indices and (when `textured`) indices into the one texture set
    // `textureSetId`, all of style `styleIndex`. BeginFacets answers false (no run
    // started) for an unknown style index. A facet is made in two steps: FacetRoom<N>
    // answers where its vertex and normal indices go (the caller writes all N of each;
    // the room stays valid while no polygon or loop is added another way), AddFacet<N>
    // then appends it as AddPolygon(N, vertices, normals, textured ? 1 : 0,
    // &textureSetId, textures, styleIndex) would, with `textures` null when they equal
    // the normal indices. A room not followed by AddFacet adds nothing. Other builder
    // calls between facets leave the run usable.
    bool BeginFacets(bool textured, std::uint32_t textureSetId, std::uint32_t styleIndex);
    struct FacetIndices {
        std::uint32_t* vertices;
        std::uint32_t* normals;
    };
    // FacetRoom without its rare steps: false (no room) when a facet of N corners needs
    // one of them (FacetRoom then makes it), so that a caller's path takes no call.
    template <std::uint32_t N>
    [[gnu::always_inline]] bool FacetRoomIfReady(FacetIndices& room) {
        static_assert(N == 3 || N == 4);
        std::size_t const first = m_cornerVertices.size();
        if (m_polygonRecords.size() >= m_facetPolygonLimit || first + N > m_facetCornerLimit ||
            m_cornerNormals.size() != first) [[unlikely]]
            return false;
        room = {m_cornerVertices.data() + first, m_cornerNormals.data() + first};
        return true;
    }
    template <std::uint32_t N>
    [[gnu::always_inline]] FacetIndices FacetRoom() {
        static_assert(N == 3 || N == 4);
        std::size_t const first = m_cornerVertices.size();
        if (m_polygonRecords.size() >= m_facetPolygonLimit || first + N > m_facetCornerLimit ||
            m_cornerNormals.size() != first) [[unlikely]]
            PrepareFacet(N);
        return {m_cornerVertices.data() + first, m_cornerNormals.data() + first};
    }
    template <std::uint32_t N>
    [[gnu::always_inline]] void AddFacet(std::uint32_t const* textures) {
        std::size_t const first = m_cornerVertices.size();
        std::size_t const index = m_polygonRecords.size();
        m_cornerVertices.set_size(first + N);
        m_cornerNormals.set_size(first + N);
        PolygonRecord& r = m_polygonRecords.data()[index];
        r = m_facetRecord;
        r.first = static_cast<std::uint32_t>(first);
        r.count = N;
        r.textures = static_cast<std::uint32_t>(m_textureIndices.size());
        // Texture indices equal to the normal indices are read from those (see AddPolygon).
        if (m_facetTextured && textures) {
            std::uint32_t const* normals = m_cornerNormals.data() + first;
            bool same = true;
            for (std::uint32_t i = 0; i < N; ++i) same &= textures[i] == normals[i];
            if (!same) {
                r.flags = PolygonRecord::kNormals;
                std::copy_n(textures, N, m_textureIndices.extend(N));
            }
        }
        m_polygonRecords.set_size(index + 1);
        // Four facets fill less than a line of each corner array and less than two of
        // records: asked for ahead once every four facets, every line still is.
        if (index % 4 == 0) {
            m_cornerVertices.WarmAhead();
            m_cornerNormals.WarmAhead();
            m_polygonRecords.WarmAhead();
            MeshMemory::WarmAhead(reinterpret_cast<std::byte const*>(m_polygonRecords.data() + index + 1) + 64);
        }
    }
    // Room for that many more vertices, normals, polygons, corners and texture indices
    // (a hint; repeated hints grow geometrically).
    void Reserve(std::uint32_t vertices, std::uint32_t normals, std::uint32_t polygons, std::uint32_t corners,
                 std::uint32_t textureIndices);
    // Takes ownership; null is not added (answer false).
    bool AddTextureVertexSet(TextureVertexSet* set);
    void AddFaceSegment(FaceSegmentInfo const& segment) { m_faceSegments.push_back(segment); }
    void AddFaceSegment(FaceSegmentInfo&& segment) { m_faceSegments.push_back(std::move(segment)); }
    void AddEdgeSegment(EdgeSegmentInfo const& segment) { m_edgeSegments.push_back(segment); }
    void AddEdgeSegment(EdgeSegmentInfo&& segment) { m_edgeSegments.push_back(std::move(segment)); }
    // New empty segments and boundary infos, filled by the caller in place (valid until
    // the next one of their kind).
    FaceSegmentInfo& AddFaceSegment() {
        m_faceSegments.WarmAhead();
        return m_faceSegments.emplace_back();
    }
    EdgeSegmentInfo& AddEdgeSegment() {
        m_edgeSegments.WarmAhead();
        return m_edgeSegments.emplace_back();
    }
    // `count` new empty ones in a row, filled by the caller in place (valid until the next
    // one of their kind).
    FaceSegmentInfo* AppendFaceSegments(std::size_t count) { return m_faceSegments.emplace_n(count); }
    EdgeSegmentInfo* AppendEdgeSegments(std::size_t count) { return m_edgeSegments.emplace_n(count); }
    // Room for `count` more, made one by one in place through the answer's Add (valid
    // until the next change of their kind); the mesh counts them when the answer ends.
    SegmentArray<FaceSegmentInfo>::Appender AppendFaceSegmentRoom(std::size_t count) {
        return m_faceSegments.append_room(count);
    }
    SegmentArray<EdgeSegmentInfo>::Appender AppendEdgeSegmentRoom(std::size_t count) {
        return m_edgeSegments.append_room(count);
    }
    FaceSegmentBoundaryInfo* AppendFaceSegmentBoundaryInfos(std::size_t count) {
        return m_faceBoundaries.emplace_n(count);
    }
    FaceSegmentBoundaryInfo& AddFaceSegmentBoundaryInfo() {
        m_faceBoundaries.WarmAhead();
        return m_faceBoundaries.emplace_back();
    }
    void AddFaceSegmentBoundaryInfo(FaceSegmentBoundaryInfo const& info) { m_faceBoundaries.push_back(info); }
    void AddFaceSegmentBoundaryInfo(FaceSegmentBoundaryInfo&& info) { m_faceBoundaries.push_back(std::move(info)); }
    // Room for that many more face segments (with their boundary infos) and edge segments
    // (a fresh mesh's in one allocation); room already there is told in line.
    void ReserveSegments(std::size_t faceSegments, std::size_t edgeSegments) {
        if (m_faceSegments.capacity() - m_faceSegments.size() >= faceSegments &&
            m_faceBoundaries.capacity() - m_faceBoundaries.size() >= faceSegments &&
            m_edgeSegments.capacity() - m_edgeSegments.size() >= edgeSegments)
            return;
        MakeSegmentRoom(faceSegments, edgeSegments);
    }

    // Builder-side queries.
    std::span<Normal const> Normals() const { return {m_normals.data(), m_normals.size()}; }
    TextureVertexSet* TextureVertexSetAt(std::uint32_t index);
    SegmentArray<FaceSegmentInfo> const& FaceSegments() const { return m_faceSegments; }
    SegmentArray<EdgeSegmentInfo> const& EdgeSegments() const { return m_edgeSegments; }
    SegmentArray<FaceSegmentBoundaryInfo> const& FaceSegmentBoundaryInfos() const { return m_faceBoundaries; }

    // Setters.
    void SetId(UTF8String const& id) { m_id = id; }
    void SetLabel(UTF16String const& label) { m_label = label; }
    void SetVersionPersistentId(UTF8String const& id);
    void SetKeyframeAnimationChannels(IdSet const& channels);
    void SetLengthUnit(UnitTypeEnum unit) { m_lengthUnit = unit; }
    void SetDisplayAngleUnit(UnitTypeEnum unit) { m_displayAngleUnit = unit; }
    void SetDisplayLengthUnit(UnitTypeEnum unit) { m_displayLengthUnit = unit; }
    void SetVisible(bool visible) { m_visible = visible; }
    void SetNetVisible(bool visible) { m_netVisible = visible; }
    void SetStyles(IdSet const& styles);
    void SetStyles(IdSet&& styles);
    void SetNetStyles(IdSet const& styles);
    void SetNetStyles(IdSet&& styles);
    void SetMaterials(IdSet const& materials);
    void SetMaterials(IdSet&& materials);
    void SetMeshType(PolygonMeshTypeEnum type) { m_meshType = type; }
    void SetMeshOrientation(PolygonMeshOrientationEnum orientation) { m_orientation = orientation; }
    void SetMeshOrientation(int orientation) { m_orientation = static_cast<PolygonMeshOrientationEnum>(orientation); }
    void SetIsSingleSided(bool singleSided) { m_singleSided = singleSided; }
    // A placement that holds no transform removes the placement.
    void SetTransform(Matrix3d const& placement);
    void SetAngularTolerance(double tol) { m_angularTolerance = tol; }
    void SetLinearTolerance(double tol) { m_linearTolerance = tol; }
    void SetParamTolerance(double tol) { m_paramTolerance = tol; }

protected:
    PolygonMesh(UTF8String const& id, UTF16String const& name);

private:
    UTF8String m_id;
    UTF16String m_label;
    std::optional<UnitTypeEnum> m_lengthUnit;
    std::optional<UnitTypeEnum> m_displayAngleUnit;
    std::optional<UnitTypeEnum> m_displayLengthUnit;
    bool m_visible = true;
    bool m_netVisible = true;
    double m_angularTolerance = MathUtil::kANGULARTOLERANCE;
    double m_linearTolerance = MathUtil::kLINEARTOLERANCE;
    double m_paramTolerance = MathUtil::kPARAMTOLERANCE;
    std::unique_ptr<Matrix3d> m_transform;
    PolygonMeshTypeEnum m_meshType = kMeshQuadDominant;
    PolygonMeshOrientationEnum m_orientation = kOrientationCounterClockwise;
    bool m_singleSided = false;

    // One polygon or inner loop: where its indices are in the flat arrays. Normal
    // indices, when it has them, lie beside its vertex indices (same offset).
    struct PolygonRecord {
        enum Flags : std::uint8_t {
            kNormals = 1,
            // One texture set whose indices are the normal indices (none stored).
            kTexturesAreNormals = 2
        };
        std::uint32_t first = 0;  // m_cornerVertices, m_cornerNormals
        std::uint32_t count = 0;
        std::uint32_t textures = 0;  // m_textureIndices (unless kTexturesAreNormals)
        std::uint32_t textureSetIds = 0;  // m_textureSetIds
        std::uint32_t style = kNoPolygonStyle;  // polygons only
        std::uint16_t textureSetCount = 0;
        std::uint8_t flags = 0;
        enum Kind : std::uint8_t { kPlain, kWithInnerLoops, kMissingLoop } kind = kPlain;
        bool HasNormals() const { return flags & kNormals; }
    };
    // Polygons per chunk of views.
    static constexpr std::uint32_t kViewChunkSize = 1024;
    // Vertices, normals, records and corner indices: plain values appended a run at a time.
    template <class T>
    using FlatArray = MeshArray<T>;
    using IndexArray = FlatArray<std::uint32_t>;
    // AddPolygon's general case.
    bool AddPolygonFromArrays(std::uint32_t count, std::uint32_t const* vertices, std::uint32_t const* normals,
                              std::uint32_t textureSetCount, std::uint32_t const* textureSetIds,
                              std::uint32_t const* textureIndices, std::uint32_t styleIndex);
    class PolygonView;
    class PolygonWithInnerLoopsView;
    struct PolygonViewChunk;

    // Appends the indices to the flat arrays and answers the record (kind and style
    // left to the caller).
    PolygonRecord AppendIndices(IPolygon const& polygon);
    PolygonRecord AppendIndices(std::uint32_t count, std::uint32_t const* vertices, std::uint32_t const* normals,
                                std::uint32_t textureSetCount, std::uint32_t const* textureSetIds,
                                std::uint32_t const* textureIndices);
    void AppendPolygonRecord(PolygonRecord const& record);
    // FacetRoom's rare steps: a view slot at a chunk's first polygon, the normal
    // indices of polygons without normals filled up, room for a facet of `corners`, and
    // the limits below.
    [[gnu::noinline]] void PrepareFacet(std::uint32_t corners);
    // Below these, a facet needs none of PrepareFacet's steps: polygons up to the end of
    // the chunk of views PrepareFacet last saw (and the room for them), corners up to the
    // room of both corner arrays. Rooms only grow, so the limits stay safe.
    std::size_t m_facetPolygonLimit = 0;
    std::size_t m_facetCornerLimit = 0;
    // The facet run (BeginFacets): what its facets' records share (texture set ids,
    // style, texture set count, flags of texture indices equal to the normal indices).
    PolygonRecord m_facetRecord;
    bool m_facetTextured = false;

    // The first room of the arrays a first Reserve sizes, in one allocation.
    std::unique_ptr<std::byte, MeshMemoryRelease> m_block;
    FlatArray<PolygonVertex> m_vertices;
    FlatArray<Normal> m_normals;
    FlatArray<PolygonRecord> m_polygonRecords;
    IndexArray m_cornerVertices;
    IndexArray m_cornerNormals;  // may end short of m_cornerVertices
    IndexArray m_textureSetIds;
    IndexArray m_textureIndices;
    // The views Polygon() answers. Plain polygons: chunks of views made on first read
    // (one slot per chunk of polygons, filled once, never moved). Polygons with inner
    // loops: a view each, made when added, in polygon order, with a view per loop.
    // Slots are added only by builder calls (never while the mesh is read), so a
    // vector does; a fresh mesh allocates none. The first chunk's slot is kept here
    // itself: a mesh of fewer polygons than a chunk allocates none either.
    struct PolygonViewSlot {
        mutable std::atomic<PolygonViewChunk*> chunk{nullptr};
        PolygonViewSlot() = default;
        PolygonViewSlot(PolygonViewSlot&& other) noexcept : chunk(other.chunk.load(std::memory_order_relaxed)) {}
    };
    PolygonViewSlot m_firstPolygonViews;
    // The slot of the chunk of views starting at polygon `first` (a multiple of the
    // chunk size), made when that polygon is added.
    void AddPolygonViewSlot(std::size_t first);
    // What most meshes never get (a version id, channels, style sets of their own, polygons
    // with inner loops, more than one chunk of polygons), kept apart and made on first
    // need, so that a fresh mesh is smaller to write: the loops' records and views, the
    // views of polygons with inner loops (in polygon order), the slots of the chunks of
    // views after the first.
    struct Rare;
    std::unique_ptr<Rare> m_rare;
    Rare& MakeRare();
    IdSetSet m_polygonStyles;
    // Texture sets: the first in place (a faceted mesh has one), the others after it.
    std::unique_ptr<TextureVertexSet> m_firstTextureSet;
    MeshVector<std::unique_ptr<TextureVertexSet>> m_moreTextureSets;
    // The first room of the segment arrays a first ReserveSegments sizes, in one
    // allocation (released after them).
    std::unique_ptr<std::byte, MeshMemoryRelease> m_segmentBlock;
    void MakeSegmentRoom(std::size_t faceSegments, std::size_t edgeSegments);
    SegmentArray<FaceSegmentInfo> m_faceSegments;
    SegmentArray<EdgeSegmentInfo> m_edgeSegments;
    SegmentArray<FaceSegmentBoundaryInfo> m_faceBoundaries;
};

// A polygon mesh with crease weights per (polygon, corner) for the corners'
// vertices and per (polygon, edge) for the edges.
class GVX_API SubdivPolygonMesh : public PolygonMesh, public ISubdivMesh {
public:
    static SubdivPolygonMesh* Create(UTF8String const& id, UTF16String const& name);
    ~SubdivPolygonMesh() override;

    IsValueSpecifiedEnum VertexCreaseWeight(std::uint32_t polygon, std::uint32_t corner,
                                            double& weight) const override;
    IsValueSpecifiedEnum EdgeCreaseWeight(std::uint32_t polygon, std::uint32_t edge, double& weight) const override;

    // False (nothing stored) unless the polygon exists and has that corner.
    bool SetVertexCreaseWeight(std::uint32_t polygon, std::uint32_t corner, double weight);
    bool SetEdgeCreaseWeight(std::uint32_t polygon, std::uint32_t edge, double weight);
    void RemoveCreaseWeights();

protected:
    SubdivPolygonMesh(UTF8String const& id, UTF16String const& name);

private:
    bool HasCorner(std::uint32_t polygon, std::uint32_t corner) const;

    std::map<std::pair<std::uint32_t, std::uint32_t>, double> m_vertexWeights;
    std::map<std::pair<std::uint32_t, std::uint32_t>, double> m_edgeWeights;
};

}  // namespace GVX
