/*
 * Builds standalone polygons whose corner indices can be edited before use. The vertex indices set
 * the corner count, and normals and texture indices are accepted or kept only while they fit it,
 * so vertices must be set first. Short index lists sit inside the object and longer ones on the
 * heap. A second type adds owned inner loops to an outer polygon, and a factory hands out both
 * kinds as raw pointers that the caller owns.
 */
#include <gvx/Polygon.h>

namespace GVX {

void EditablePolygon::Indices::Assign(std::uint32_t const* first, std::uint32_t count) {
    m_size = count;
    // Up to four indices use the inline array, so m_size has to carry the count: m_heap is empty
    // in that case.
    if (count <= 4) {
        m_heap.clear();
        for (std::uint32_t i = 0; i < count; ++i) m_inline[i] = first[i];
    } else {
        m_heap.assign(first, first + count);
    }
}

void EditablePolygon::Indices::Fill(std::uint32_t count, std::uint32_t value) {
    m_size = count;
    if (count <= 4) {
        m_heap.clear();
        for (std::uint32_t i = 0; i < count; ++i) m_inline[i] = value;
    } else {
        m_heap.assign(count, value);
    }
}

EditablePolygon::EditablePolygon(std::uint32_t cornerCount) { m_vertices.Fill(cornerCount, 0u); }

EditablePolygon::~EditablePolygon() = default;

std::uint32_t EditablePolygon::CornerCount() const { return m_vertices.Size(); }

std::uint32_t const* EditablePolygon::VertexIndices() const { return m_vertices.Data(); }

std::uint32_t const* EditablePolygon::NormalIndices() const { return m_normals.Data(); }

std::uint32_t EditablePolygon::TextureSetCount() const { return m_textureSetIds.Size(); }

std::uint32_t const* EditablePolygon::TextureSetIds() const { return m_textureSetIds.Data(); }

std::uint32_t const* EditablePolygon::TextureIndices() const { return m_textures.Data(); }

bool EditablePolygon::SetVertexIndices(std::uint32_t count, std::uint32_t const* indices) {
    if (count > 0 && !indices) return false;
    m_vertices.Assign(indices, count);
    // Normals run parallel to the corners, so a new corner count makes the old ones meaningless
    // and drops them.
    if (!m_normals.Empty() && m_normals.Size() != count) m_normals.Clear();
    // With 4 corners and 2 sets there are 8 texture indices; changing to 3 corners would need 6,
    // so both lists go.
    if (!m_textureSetIds.Empty() && std::size_t(m_textures.Size()) != std::size_t(count) * m_textureSetIds.Size()) {
        m_textureSetIds.Clear();
        m_textures.Clear();
    }
    return true;
}

// A count of 0 removes the normals, whatever the pointer; a nonzero count needs a pointer and must
// equal the corner count.
bool EditablePolygon::SetNormalIndices(std::uint32_t count, std::uint32_t const* indices) {
    if (count == 0 || !indices) {
        if (count != 0) return false;
        m_normals.Clear();
        return true;
    }
    if (count != m_vertices.Size()) return false;
    m_normals.Assign(indices, count);
    return true;
}

bool EditablePolygon::SetTextureIndices(std::uint32_t setCount, std::uint32_t setIdCount, std::uint32_t const* setIds,
                                        std::uint32_t indexCount, std::uint32_t const* indices) {
    if (setCount == 0) {
        m_textureSetIds.Clear();
        m_textures.Clear();
        return true;
    }
    if (setIdCount != setCount || !setIds || !indices) return false;
    // Widened to size_t so that the product does not wrap at 32 bits where size_t is larger.
    if (std::size_t(indexCount) != std::size_t(m_vertices.Size()) * setCount || m_vertices.Empty()) return false;
    m_textureSetIds.Assign(setIds, setCount);
    m_textures.Assign(indices, indexCount);
    return true;
}

EditablePolygonWithInnerLoops::EditablePolygonWithInnerLoops(std::uint32_t cornerCount) : m_outer(cornerCount) {}

EditablePolygonWithInnerLoops::~EditablePolygonWithInnerLoops() = default;

std::uint32_t EditablePolygonWithInnerLoops::InnerLoopCount() const { return static_cast<std::uint32_t>(m_inner.size()); }

IPolygon const* EditablePolygonWithInnerLoops::InnerLoop(std::uint32_t index) const {
    return index < m_inner.size() ? m_inner[index].get() : nullptr;
}

// Takes ownership. A null loop is stored and counted too, so InnerLoop can answer null for an
// index in range.
void EditablePolygonWithInnerLoops::AddInnerLoop(IPolygon* loop) { m_inner.emplace_back(loop); }

void EditablePolygonWithInnerLoops::AddInnerLoop(std::unique_ptr<IPolygon> loop) { m_inner.push_back(std::move(loop)); }

EditablePolygon* PolygonFactory::Create(std::uint32_t cornerCount) { return new EditablePolygon(cornerCount); }

EditablePolygonWithInnerLoops* PolygonFactory::CreateWithInnerLoops(std::uint32_t cornerCount) {
    return new EditablePolygonWithInnerLoops(cornerCount);
}

}  // namespace GVX
