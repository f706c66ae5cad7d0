// PolygonMesh: flat polygon storage with views over it; SubdivPolygonMesh's crease weights.
#include <gvx/PolygonMesh.h>

#include "VectorGrowth.h"

#include <algorithm>
#include <utility>

namespace GVX {

// Created by MakeRare at first need. Until then m_rare is null, and the property getters answer as
// if the values were empty.
struct PolygonMesh::Rare {
    UTF8String versionPersistentId;
    IdSet keyframeChannels;
    IdSet styles;
    IdSet netStyles;
    IdSet materials;
    // Record i here is read by view i of loopViews, so the two must grow together.
    std::vector<PolygonRecord> loopRecords;
    // Ordered by polygon index, because polygons are only appended; Polygon relies on that for its
    // binary search.
    std::vector<std::unique_ptr<PolygonWithInnerLoopsView>> loopPolygonViews;
    // Held by pointer so that a view already handed out keeps its address when the vector grows. A
    // null entry marks a missing loop.
    std::vector<std::unique_ptr<PolygonView>> loopViews;
    MeshVector<PolygonViewSlot> polygonViews;  // the chunks after the first
};

// A polygon (or an inner loop) of the mesh, read from the flat arrays.
class PolygonMesh::PolygonView final : public IPolygon {
public:
    // Needed for the array in PolygonViewChunk, whose elements are assigned afterwards.
    PolygonView() = default;
    PolygonView(PolygonMesh const* mesh, std::uint32_t index, bool loop) : m_mesh(mesh), m_index(index), m_loop(loop) {}

    std::uint32_t CornerCount() const override { return Record().count; }
    std::uint32_t const* VertexIndices() const override {
        PolygonRecord const& r = Record();
        return r.count == 0 ? nullptr : m_mesh->m_cornerVertices.data() + r.first;
    }
    std::uint32_t const* NormalIndices() const override {
        PolygonRecord const& r = Record();
        // Corner normals are stored parallel to corner vertices, so the same first serves both
        // arrays.
        return r.HasNormals() ? m_mesh->m_cornerNormals.data() + r.first : nullptr;
    }
    std::uint32_t TextureSetCount() const override { return Record().textureSetCount; }
    std::uint32_t const* TextureSetIds() const override {
        PolygonRecord const& r = Record();
        return r.textureSetCount == 0 ? nullptr : m_mesh->m_textureSetIds.data() + r.textureSetIds;
    }
    std::uint32_t const* TextureIndices() const override {
        PolygonRecord const& r = Record();
        if (r.textureSetCount == 0) return nullptr;
        // These texture indices equalled the normal indices and were not stored a second time, so
        // the normals stand in for them.
        if (r.flags & PolygonRecord::kTexturesAreNormals) return m_mesh->m_cornerNormals.data() + r.first;
        return m_mesh->m_textureIndices.data() + r.textures;
    }

private:
    // Looked up on each call instead of being cached, since the record arrays may move while the
    // mesh grows. The view itself thus stays usable, but index pointers it returned earlier may
    // not.
    PolygonRecord const& Record() const {
        return m_loop ? m_mesh->m_rare->loopRecords[m_index] : m_mesh->m_polygonRecords[m_index];
    }

    PolygonMesh const* m_mesh = nullptr;
    std::uint32_t m_index = 0;
    bool m_loop = false;
};

// A polygon with inner loops: its own corners through a view, its loops' views.
class PolygonMesh::PolygonWithInnerLoopsView final : public IPolygonWithInnerLoops {
public:
    PolygonWithInnerLoopsView(PolygonMesh const* mesh, std::uint32_t index, std::uint32_t firstLoop,
                              std::uint32_t loopCount)
        : m_outer(mesh, index, false), m_mesh(mesh), m_index(index), m_firstLoop(firstLoop), m_loopCount(loopCount) {}

    std::uint32_t CornerCount() const override { return m_outer.CornerCount(); }
    std::uint32_t const* VertexIndices() const override { return m_outer.VertexIndices(); }
    std::uint32_t const* NormalIndices() const override { return m_outer.NormalIndices(); }
    std::uint32_t TextureSetCount() const override { return m_outer.TextureSetCount(); }
    std::uint32_t const* TextureSetIds() const override { return m_outer.TextureSetIds(); }
    std::uint32_t const* TextureIndices() const override { return m_outer.TextureIndices(); }
    std::uint32_t InnerLoopCount() const override { return m_loopCount; }
    IPolygon const* InnerLoop(std::uint32_t index) const override {
        // Loops of one polygon are consecutive in loopViews. Null means either an index out of
        // range or a loop that was missing in the source polygon.
        return index < m_loopCount ? m_mesh->m_rare->loopViews[m_firstLoop + index].get() : nullptr;
    }
    // The key by which Polygon finds this view.
    std::uint32_t Index() const { return m_index; }

private:
    PolygonView m_outer;
    PolygonMesh const* m_mesh;
    std::uint32_t m_index;
    std::uint32_t m_firstLoop;
    std::uint32_t m_loopCount;
};

// Views of consecutive polygons from `first` on.
struct PolygonMesh::PolygonViewChunk {
    static constexpr std::uint32_t kSize = kViewChunkSize;
    PolygonViewChunk(PolygonMesh const* mesh, std::uint32_t first) {
        // Views are made for the whole chunk, even for polygons not yet added. They need no
        // rebuilding when those arrive, and Polygon checks the index before handing one out.
        for (std::uint32_t i = 0; i < kSize; ++i) views[i] = PolygonView(mesh, first + i, false);
    }
    PolygonView views[kSize];
};

namespace {
// Indices and counts in the records are 32 bits wide, so array sizes must stay within that range.
std::uint32_t Count(std::size_t n) { return static_cast<std::uint32_t>(n); }

// The caller's unit is left untouched when nothing is stored.
IsValueSpecifiedEnum ReadUnit(std::optional<UnitTypeEnum> const& stored, UnitTypeEnum& unit) {
    if (!stored) return kValueNotSpecified;
    unit = *stored;
    return kValueSpecified;
}
}  // namespace

PolygonMesh::PolygonMesh(UTF8String const& id, UTF16String const& name) : m_id(id), m_label(name) {}

PolygonMesh* PolygonMesh::Create(UTF8String const& id, UTF16String const& name) { return new PolygonMesh(id, name); }

// Fits objects that came from Create, which uses new; the mesh must not be touched afterwards.
void PolygonMesh::Destroy() { delete this; }

PolygonMesh::~PolygonMesh() {
    // The chunks are owned through raw atomic pointers, so they must be deleted by hand. A chunk
    // nobody asked for is null, and deleting null does nothing.
    delete m_firstPolygonViews.chunk.load(std::memory_order_acquire);
    if (m_rare)
        for (PolygonViewSlot& slot : m_rare->polygonViews) delete slot.chunk.load(std::memory_order_acquire);
}

PolygonMesh::Rare& PolygonMesh::MakeRare() {
    if (!m_rare) m_rare = std::make_unique<Rare>();
    return *m_rare;
}

void PolygonMesh::AddPolygonViewSlot(std::size_t first) {
    // The slot of chunk 0 is a member of the mesh, so a mesh within one chunk needs no rare part
    // for its views. Chunk k uses polygonViews[k - 1], which holds only if each later chunk adds
    // exactly one slot, in order.
    if (first > 0) MakeRare().polygonViews.emplace_back();
}

IsValueSpecifiedEnum PolygonMesh::VersionPersistentId(UTF8String& id) const {
    if (!m_rare || m_rare->versionPersistentId.IsEmpty()) return kValueNotSpecified;
    id = m_rare->versionPersistentId;
    return kValueSpecified;
}

IsValueSpecifiedEnum PolygonMesh::KeyframeAnimationChannels(IdSet& channels) const {
    // Unlike the persistent id above, the output is overwritten here even when there is nothing to
    // report.
    channels = m_rare ? m_rare->keyframeChannels : IdSet();
    return channels.IsEmpty() ? kValueNotSpecified : kValueSpecified;
}

IdSet PolygonMesh::Styles() const { return m_rare ? m_rare->styles : IdSet(); }
IdSet PolygonMesh::NetStyles() const { return m_rare ? m_rare->netStyles : IdSet(); }
IdSet PolygonMesh::Materials() const { return m_rare ? m_rare->materials : IdSet(); }

// An empty value into a mesh without a rare part: nothing to keep.
void PolygonMesh::SetVersionPersistentId(UTF8String const& id) {
    // Once the rare part exists an empty value is written as well; otherwise an earlier value
    // could not be cleared. The setters below follow the same rule.
    if (m_rare || !id.IsEmpty()) MakeRare().versionPersistentId = id;
}
void PolygonMesh::SetKeyframeAnimationChannels(IdSet const& channels) {
    if (m_rare || !channels.IsEmpty()) MakeRare().keyframeChannels = channels;
}
void PolygonMesh::SetStyles(IdSet const& styles) {
    if (m_rare || !styles.IsEmpty()) MakeRare().styles = styles;
}
void PolygonMesh::SetStyles(IdSet&& styles) {
    if (m_rare || !styles.IsEmpty()) MakeRare().styles = std::move(styles);
}
void PolygonMesh::SetNetStyles(IdSet const& styles) {
    if (m_rare || !styles.IsEmpty()) MakeRare().netStyles = styles;
}
void PolygonMesh::SetNetStyles(IdSet&& styles) {
    if (m_rare || !styles.IsEmpty()) MakeRare().netStyles = std::move(styles);
}
void PolygonMesh::SetMaterials(IdSet const& materials) {
    if (m_rare || !materials.IsEmpty()) MakeRare().materials = materials;
}
void PolygonMesh::SetMaterials(IdSet&& materials) {
    if (m_rare || !materials.IsEmpty()) MakeRare().materials = std::move(materials);
}

Matrix3d const* PolygonMesh::Transform() const { return m_transform.get(); }

IsValueSpecifiedEnum PolygonMesh::LengthUnit(UnitTypeEnum& unit) const { return ReadUnit(m_lengthUnit, unit); }

IsValueSpecifiedEnum PolygonMesh::DisplayAngleUnit(UnitTypeEnum& unit) const {
    return ReadUnit(m_displayAngleUnit, unit);
}

IsValueSpecifiedEnum PolygonMesh::DisplayLengthUnit(UnitTypeEnum& unit) const {
    return ReadUnit(m_displayLengthUnit, unit);
}

std::uint32_t PolygonMesh::VertexCount() const { return Count(m_vertices.size()); }

bool PolygonMesh::Vertex(std::uint32_t index, PolygonVertex& vertex) const {
    if (index >= m_vertices.size()) return false;
    vertex = m_vertices[index];
    return true;
}

std::uint32_t PolygonMesh::NormalCount() const { return Count(m_normals.size()); }

bool PolygonMesh::NormalAt(std::uint32_t index, Normal& normal) const {
    if (index >= m_normals.size()) return false;
    normal = m_normals[index];
    return true;
}

std::uint32_t PolygonMesh::PolygonCount() const { return Count(m_polygonRecords.size()); }

// Polygons with inner loops have a view from the moment they are added; plain ones get theirs a
// chunk at a time, on first request. The view belongs to the mesh and must not outlive it.
bool PolygonMesh::Polygon(std::uint32_t index, IPolygon const*& polygon) const {
    if (index >= m_polygonRecords.size()) {
        polygon = nullptr;
        return false;
    }
    if (m_polygonRecords[index].kind == PolygonRecord::kWithInnerLoops) {
        auto const& views = m_rare->loopPolygonViews;
        // The kind is set together with the matching view, so the search finds an exact match and
        // the end needs no test.
        auto it = std::lower_bound(views.begin(), views.end(), index,
                                   [](auto const& view, std::uint32_t i) { return view->Index() < i; });
        polygon = it->get();
        return true;
    }
    // Readers may ask from several threads: the first to need a chunk makes it.
    std::size_t const chunkIndex = index / PolygonViewChunk::kSize;
    // The slot already exists: it is added when the first polygon of a chunk is. Only creation of
    // the chunk is guarded against other threads; adding polygons while others read is not,
    // because the arrays may move.
    std::atomic<PolygonViewChunk*>& slot =
        (chunkIndex == 0 ? m_firstPolygonViews : m_rare->polygonViews[chunkIndex - 1]).chunk;
    PolygonViewChunk* chunk = slot.load(std::memory_order_acquire);
    if (!chunk) {
        // The division and multiplication round down to the first polygon of the chunk: with a
        // chunk size of 64, index 70 would give 64.
        auto fresh = std::make_unique<PolygonViewChunk>(this, index / PolygonViewChunk::kSize * PolygonViewChunk::kSize);
        // If another thread was faster, the exchange fails and loads that thread's chunk into
        // `chunk`, while fresh deletes the spare one. Callers therefore get the same view for the
        // same polygon. The acquire and release ordering makes the finished views visible along
        // with the pointer.
        if (slot.compare_exchange_strong(chunk, fresh.get(), std::memory_order_acq_rel)) chunk = fresh.release();
    }
    polygon = &chunk->views[index % PolygonViewChunk::kSize];
    return true;
}

IsValueSpecifiedEnum PolygonMesh::PolygonStyleIndex(std::uint32_t polygon, std::uint32_t& styleIndex) const {
    // An unknown polygon and one without a style give the same answer, and styleIndex keeps its
    // value in both cases.
    if (polygon >= m_polygonRecords.size() || m_polygonRecords[polygon].style == kNoPolygonStyle)
        return kValueNotSpecified;
    styleIndex = m_polygonRecords[polygon].style;
    return kValueSpecified;
}

IsValueSpecifiedEnum PolygonMesh::PolygonStyles(IdSetSet& styles) const {
    styles = m_polygonStyles;
    return m_polygonStyles.IsEmpty() ? kValueNotSpecified : kValueSpecified;
}

namespace {
// Where the next part of a shared block starts (every part 8-byte aligned).
std::size_t PartEnd(std::size_t at, std::size_t count, std::size_t size) {
    // Rounds the end up to a multiple of 8: five 4-byte indices from offset 0 end at 20, and (20 +
    // 7) / 8 * 8 gives 24.
    return (at + count * size + 7) / 8 * 8;
}
}  // namespace

// On a mesh without storage this lays the arrays out in one block; otherwise each array is grown
// on its own. The counts are then what is about to be added, not new totals.
void PolygonMesh::Reserve(std::uint32_t vertices, std::uint32_t normals, std::uint32_t polygons,
                          std::uint32_t corners, std::uint32_t textureIndices) {
    // Normals are indexed per corner, so a mesh with any normals needs as many normal indices as
    // corners, however few distinct normals there are.
    std::size_t const cornerNormals = normals > 0 ? corners : 0;
    // A shared block is possible only while no array has storage; a single one with capacity sends
    // the call to the growth path below.
    if (!m_block && m_vertices.capacity() == 0 && m_normals.capacity() == 0 && m_polygonRecords.capacity() == 0 &&
        m_cornerVertices.capacity() == 0 && m_cornerNormals.capacity() == 0 && m_textureIndices.capacity() == 0 &&
        m_textureSetIds.capacity() == 0) {
        // A fresh mesh told its size: one allocation for all of it, with room for the few
        // texture set ids its polygons name (a faceted mesh names one).
        constexpr std::size_t kSetIds = 4;
        // Each offset is the rounded end of the part before it, in the order of the Adopt calls
        // below. With 3 corners and normals, the corner vertices take 12 bytes at c, cn is c + 16
        // and t is c + 32.
        std::size_t const v = 0, n = PartEnd(v, vertices, sizeof(PolygonVertex));
        std::size_t const p = PartEnd(n, normals, sizeof(Normal));
        std::size_t const c = PartEnd(p, polygons, sizeof(PolygonRecord));
        std::size_t const cn = PartEnd(c, corners, sizeof(std::uint32_t));
        std::size_t const t = PartEnd(cn, cornerNormals, sizeof(std::uint32_t));
        std::size_t const s = PartEnd(t, textureIndices, sizeof(std::uint32_t));
        // An offset of 0 here means that nothing was requested, so no block is made just for the
        // set ids.
        if (s == 0) return;
        std::size_t const total = PartEnd(s, kSetIds, sizeof(std::uint32_t));
        m_block.reset(static_cast<std::byte*>(MeshMemory::Allocate(total)));
        std::byte* b = m_block.get();
        // The arrays now point into m_block, so it must live as long as they use it. The counts
        // have to be those the offsets were computed from, or neighbouring parts would overlap.
        m_vertices.Adopt(reinterpret_cast<PolygonVertex*>(b + v), vertices);
        m_normals.Adopt(reinterpret_cast<Normal*>(b + n), normals);
        m_polygonRecords.Adopt(reinterpret_cast<PolygonRecord*>(b + p), polygons);
        m_cornerVertices.Adopt(reinterpret_cast<std::uint32_t*>(b + c), corners);
        m_cornerNormals.Adopt(reinterpret_cast<std::uint32_t*>(b + cn), cornerNormals);
        m_textureIndices.Adopt(reinterpret_cast<std::uint32_t*>(b + t), textureIndices);
        m_textureSetIds.Adopt(reinterpret_cast<std::uint32_t*>(b + s), kSetIds);
        return;
    }
    GrowFor(m_vertices, vertices);
    GrowFor(m_normals, normals);
    GrowFor(m_polygonRecords, polygons);
    GrowFor(m_cornerVertices, corners);
    // Normal indices may lag behind the corners, and the gap is padded later. With 10 corners
    // stored, 4 normal indices and 6 corners to come, room is needed for 10 + 6 - 4 = 12.
    if (normals > 0) GrowFor(m_cornerNormals, m_cornerVertices.size() + corners - m_cornerNormals.size());
    GrowFor(m_textureIndices, textureIndices);
}

// Works like Reserve, for the segment arrays. Face segments and their boundaries are sized alike,
// so both take the faceSegments count.
void PolygonMesh::MakeSegmentRoom(std::size_t faceSegments, std::size_t edgeSegments) {
    if (!m_segmentBlock && m_faceSegments.capacity() == 0 && m_faceBoundaries.capacity() == 0 &&
        m_edgeSegments.capacity() == 0) {
        std::size_t const f = 0, b = PartEnd(f, faceSegments, sizeof(FaceSegmentInfo));
        std::size_t const e = PartEnd(b, faceSegments, sizeof(FaceSegmentBoundaryInfo));
        std::size_t const total = PartEnd(e, edgeSegments, sizeof(EdgeSegmentInfo));
        if (total == 0) return;
        m_segmentBlock.reset(static_cast<std::byte*>(MeshMemory::Allocate(total)));
        std::byte* block = m_segmentBlock.get();
        // An empty part has the same offset as whatever follows it, or the end of the block, so it
        // is not adopted.
        if (faceSegments > 0) {
            m_faceSegments.Adopt(block + f, faceSegments);
            m_faceBoundaries.Adopt(block + b, faceSegments);
        }
        if (edgeSegments > 0) m_edgeSegments.Adopt(block + e, edgeSegments);
        return;
    }
    GrowFor(m_faceSegments, faceSegments);
    GrowFor(m_faceBoundaries, faceSegments);
    GrowFor(m_edgeSegments, edgeSegments);
}

// Copies the indices into the flat arrays and returns a record describing them, but does not store
// that record. The caller fills in style and kind and then appends it as a polygon or as an inner
// loop.
PolygonMesh::PolygonRecord PolygonMesh::AppendIndices(std::uint32_t count, std::uint32_t const* vertices,
                                                      std::uint32_t const* normals, std::uint32_t textureSetCount,
                                                      std::uint32_t const* textureSetIds,
                                                      std::uint32_t const* textureIndices) {
    PolygonRecord r;
    r.first = Count(m_cornerVertices.size());
    r.count = count;
    if (count == 0) return r;  // an empty polygon keeps neither normals nor texture data
    // Without vertex indices the corners still get zeros, so that count matches what the array
    // holds from first on.
    if (vertices) m_cornerVertices.append(vertices, count);
    else m_cornerVertices.resize(m_cornerVertices.size() + count, 0u);
    if (normals) {
        r.flags = PolygonRecord::kNormals;
        // Polygons without normals before leave a gap.
        if (m_cornerNormals.size() != r.first) m_cornerNormals.resize(r.first);
        // With 8 corners stored and no normals yet, first is 8: the padding brings the normals to
        // 8 and this append to 12, so first fits both arrays.
        m_cornerNormals.append(normals, count);
    }
    // Incomplete texture data or too many sets is dropped here without notice, and the polygon is
    // kept. AddPolygonFromArrays refuses such input earlier; AddIPolygon does not.
    if (textureSetCount > 0 && textureSetCount <= kMaxTextureSets && textureSetIds && textureIndices) {
        r.textureSetCount = static_cast<std::uint16_t>(textureSetCount);
        // Consecutive polygons mostly name the same sets: share their ids.
        PolygonRecord const* last = m_polygonRecords.empty() ? nullptr : &m_polygonRecords.back();
        // Only the last stored polygon is compared, so a set list that returns after a different
        // one is stored again. While inner loops are being added, that last polygon is the one
        // before their outer polygon.
        if (last && last->textureSetCount == textureSetCount &&
            (textureSetCount == 1 ? m_textureSetIds[last->textureSetIds] == *textureSetIds
                                  : std::equal(textureSetIds, textureSetIds + textureSetCount,
                                               m_textureSetIds.data() + last->textureSetIds))) {
            r.textureSetIds = last->textureSetIds;
        } else {
            r.textureSetIds = Count(m_textureSetIds.size());
            m_textureSetIds.append(textureSetIds, textureSetCount);
        }
        r.textures = Count(m_textureIndices.size());
        // Sharing works for a single set only, as several sets need more indices than there are
        // normals. The offset in r.textures is then meaningless, and TextureIndices tests the flag
        // before using it.
        if (normals && textureSetCount == 1 && std::equal(normals, normals + count, textureIndices))
            r.flags |= PolygonRecord::kTexturesAreNormals;
        else
            m_textureIndices.append(textureIndices, std::size_t(count) * textureSetCount);
    }
    return r;
}

PolygonMesh::PolygonRecord PolygonMesh::AppendIndices(IPolygon const& polygon) {
    return AppendIndices(polygon.CornerCount(), polygon.VertexIndices(), polygon.NormalIndices(),
                         polygon.TextureSetCount(), polygon.TextureSetIds(), polygon.TextureIndices());
}

// Records should enter here so that a polygon opening a new chunk also gets its view slot; without
// it Polygon would index past polygonViews.
void PolygonMesh::AppendPolygonRecord(PolygonRecord const& record) {
    std::uint32_t const index = Count(m_polygonRecords.size());
    m_polygonRecords.push_back(record);
    if (index % PolygonViewChunk::kSize == 0) AddPolygonViewSlot(index);
}

// Prepares in m_facetRecord what a run of facets has in common: style, flags and texture set. An
// unknown style is refused before anything changes. Textured facets use their normal indices as
// texture indices, so they need no entries in m_textureIndices.
bool PolygonMesh::BeginFacets(bool textured, std::uint32_t textureSetId, std::uint32_t styleIndex) {
    if (styleIndex != kNoPolygonStyle && styleIndex >= m_polygonStyles.Size()) return false;
    m_facetTextured = textured;
    m_facetRecord = PolygonRecord();
    m_facetRecord.style = styleIndex;
    m_facetRecord.flags = PolygonRecord::kNormals;
    if (!textured) return true;
    m_facetRecord.textureSetCount = 1;
    m_facetRecord.flags = PolygonRecord::kNormals | PolygonRecord::kTexturesAreNormals;
    // The ids of the last polygon when they are the same one set, as AppendIndices shares them.
    PolygonRecord const* last = m_polygonRecords.empty() ? nullptr : &m_polygonRecords.back();
    if (last && last->textureSetCount == 1 && m_textureSetIds[last->textureSetIds] == textureSetId) {
        m_facetRecord.textureSetIds = last->textureSetIds;
    } else {
        m_facetRecord.textureSetIds = Count(m_textureSetIds.size());
        m_textureSetIds.push_back(textureSetId);
    }
    return true;
}

// Makes room for one more facet and sets the limits up to which further ones fit without another
// call.
void PolygonMesh::PrepareFacet(std::uint32_t corners) {
    // The slot is added before its first record exists, whereas AppendPolygonRecord adds it
    // afterwards. A chunk given two slots would shift those of later chunks.
    if (m_polygonRecords.size() % PolygonViewChunk::kSize == 0) AddPolygonViewSlot(m_polygonRecords.size());
    // Earlier polygons may lack normals; both corner arrays must be equally long before facets are
    // appended to them.
    if (m_cornerNormals.size() != m_cornerVertices.size()) m_cornerNormals.resize(m_cornerVertices.size());
    // Room made as extend would make it (geometric growth), the sizes left as they are.
    auto room = [](auto& array, std::size_t n) {
        // With size 7, capacity 8 and 3 more wanted, this reserves max(10, 16) = 16. Doubling
        // keeps repeated small additions from reallocating each time.
        if (array.capacity() - array.size() < n) array.reserve(std::max(array.size() + n, 2 * array.capacity()));
    };
    room(m_cornerVertices, corners);
    room(m_cornerNormals, corners);
    room(m_polygonRecords, 1);
    // The next chunk boundary strictly above the current size: with a chunk size of 64, both 64
    // and 70 records give 128. Stopping there forces a new call, which adds the next slot.
    std::size_t const chunkEnd = (m_polygonRecords.size() / PolygonViewChunk::kSize + 1) * PolygonViewChunk::kSize;
    m_facetPolygonLimit = std::min(chunkEnd, m_polygonRecords.capacity());
    // Facets write to both corner arrays, so the smaller capacity decides.
    m_facetCornerLimit = std::min(m_cornerVertices.capacity(), m_cornerNormals.capacity());
}

std::uint32_t PolygonMesh::PolygonStyleIndexFor(IdSet const& styles) {
    if (styles.IsEmpty()) return kNoPolygonStyle;
    // IndexOf answers Size() for a set not yet present. Equal style sets thus share one index, and
    // polygons store just that number.
    std::size_t index = m_polygonStyles.IndexOf(styles);
    if (index == m_polygonStyles.Size()) index = m_polygonStyles.Add(styles);
    return Count(index);
}

bool PolygonMesh::AddPolygonFromArrays(std::uint32_t count, std::uint32_t const* vertices,
                                       std::uint32_t const* normals, std::uint32_t textureSetCount,
                                       std::uint32_t const* textureSetIds, std::uint32_t const* textureIndices,
                                       std::uint32_t styleIndex) {
    // The checks come before AppendIndices so that a refused polygon leaves nothing behind in the
    // flat arrays. A count of 0 is accepted without vertices.
    if (count > 0 && !vertices) return false;
    if (textureSetCount > 0 && (!textureSetIds || !textureIndices)) return false;
    if (textureSetCount > kMaxTextureSets) return false;
    if (styleIndex != kNoPolygonStyle && styleIndex >= m_polygonStyles.Size()) return false;
    PolygonRecord r = AppendIndices(count, vertices, normals, textureSetCount, textureSetIds, textureIndices);
    r.style = styleIndex;
    AppendPolygonRecord(r);
    return true;
}

// Ownership passes with the call, so the caller must not delete or use the polygon afterwards,
// whatever the result.
bool PolygonMesh::AddIPolygon(IPolygon* polygon, IdSet const& styles) {
    return AddIPolygon(std::unique_ptr<IPolygon>(polygon), styles);
}

// The mesh copies the indices and keeps no reference to the polygon, which is destroyed when the
// call returns.
bool PolygonMesh::AddIPolygon(std::unique_ptr<IPolygon> polygon, IdSet const& styles) {
    if (!polygon) return false;
    PolygonRecord r = AppendIndices(*polygon);
    r.style = PolygonStyleIndexFor(styles);
    if (auto const* withLoops = dynamic_cast<IPolygonWithInnerLoops const*>(polygon.get())) {
        // Inner loops keep their own indices; a missing loop stays missing.
        Rare& rare = MakeRare();
        // Taken before the loops are added; together with loopCount it marks this polygon's range
        // in loopRecords and loopViews.
        std::uint32_t const firstLoop = Count(rare.loopRecords.size());
        std::uint32_t const loopCount = withLoops->InnerLoopCount();
        for (std::uint32_t i = 0; i < loopCount; ++i) {
            IPolygon const* loop = withLoops->InnerLoop(i);
            PolygonRecord lr;
            // A missing loop still takes a record and a null view, so the numbering of the loops
            // after it matches the source.
            if (loop) lr = AppendIndices(*loop);
            else lr.kind = PolygonRecord::kMissingLoop;
            std::uint32_t const loopIndex = Count(rare.loopRecords.size());
            rare.loopRecords.push_back(lr);
            rare.loopViews.push_back(loop ? std::make_unique<PolygonView>(this, loopIndex, true) : nullptr);
        }
        // This kind sends Polygon to loopPolygonViews instead of the chunks.
        r.kind = PolygonRecord::kWithInnerLoops;
        // The current record count is the index this polygon is about to get, so the view must be
        // made before AppendPolygonRecord runs.
        rare.loopPolygonViews.push_back(
            std::make_unique<PolygonWithInnerLoopsView>(this, Count(m_polygonRecords.size()), firstLoop, loopCount));
    }
    AppendPolygonRecord(r);
    return true;
}

// Takes ownership of the set. Since null is refused, an empty m_firstTextureSet means that there
// are no sets at all, which the count relies on.
bool PolygonMesh::AddTextureVertexSet(TextureVertexSet* set) {
    if (!set) return false;
    if (!m_firstTextureSet)
        m_firstTextureSet.reset(set);
    else
        m_moreTextureSets.emplace_back(set);
    return true;
}

std::uint32_t PolygonMesh::TextureVertexSetCount() const {
    return m_firstTextureSet ? 1 + Count(m_moreTextureSets.size()) : 0u;
}

TextureVertexSet const* PolygonMesh::TextureVertexSetAt(std::uint32_t index) const {
    if (index == 0) return m_firstTextureSet.get();
    // Index 0 was handled above, so the subtraction cannot wrap.
    return index - 1 < m_moreTextureSets.size() ? m_moreTextureSets[index - 1].get() : nullptr;
}

TextureVertexSet* PolygonMesh::TextureVertexSetAt(std::uint32_t index) {
    // as_const picks the const overload; without it this function would call itself without end.
    return const_cast<TextureVertexSet*>(std::as_const(*this).TextureVertexSetAt(index));
}

void PolygonMesh::SetTransform(Matrix3d const& placement) {
    // When GVXTransf() answers false no matrix is kept, a previous one is dropped, and Transform
    // gives null.
    if (placement.GVXTransf())
        m_transform = std::make_unique<Matrix3d>(placement);
    else
        m_transform.reset();
}

// SubdivPolygonMesh -----------------------------------------------------------

SubdivPolygonMesh::SubdivPolygonMesh(UTF8String const& id, UTF16String const& name) : PolygonMesh(id, name) {}

SubdivPolygonMesh* SubdivPolygonMesh::Create(UTF8String const& id, UTF16String const& name) {
    return new SubdivPolygonMesh(id, name);
}

SubdivPolygonMesh::~SubdivPolygonMesh() = default;

// Guards both weight setters. Edges are numbered like corners, so a polygon with 4 corners accepts
// edges 0 to 3; corners of inner loops do not count.
bool SubdivPolygonMesh::HasCorner(std::uint32_t polygon, std::uint32_t corner) const {
    IPolygon const* p = nullptr;
    return Polygon(polygon, p) && corner < p->CornerCount();
}

IsValueSpecifiedEnum SubdivPolygonMesh::VertexCreaseWeight(std::uint32_t polygon, std::uint32_t corner,
                                                           double& weight) const {
    // The key is not checked against the mesh: an unknown polygon or corner simply has no weight,
    // and the output stays as it was.
    auto const it = m_vertexWeights.find({polygon, corner});
    if (it == m_vertexWeights.end()) return kValueNotSpecified;
    weight = it->second;
    return kValueSpecified;
}

IsValueSpecifiedEnum SubdivPolygonMesh::EdgeCreaseWeight(std::uint32_t polygon, std::uint32_t edge,
                                                         double& weight) const {
    auto const it = m_edgeWeights.find({polygon, edge});
    if (it == m_edgeWeights.end()) return kValueNotSpecified;
    weight = it->second;
    return kValueSpecified;
}

bool SubdivPolygonMesh::SetVertexCreaseWeight(std::uint32_t polygon, std::uint32_t corner, double weight) {
    if (!HasCorner(polygon, corner)) return false;
    // Setting a weight again replaces the earlier one.
    m_vertexWeights[{polygon, corner}] = weight;
    return true;
}

bool SubdivPolygonMesh::SetEdgeCreaseWeight(std::uint32_t polygon, std::uint32_t edge, double weight) {
    if (!HasCorner(polygon, edge)) return false;
    m_edgeWeights[{polygon, edge}] = weight;
    return true;
}

void SubdivPolygonMesh::RemoveCreaseWeights() {
    m_vertexWeights.clear();
    m_edgeWeights.clear();
}

}  // namespace GVX
