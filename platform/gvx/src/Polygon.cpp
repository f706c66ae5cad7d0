#include <gvx/Polygon.h>

namespace GVX {

namespace {
std::uint32_t Count(std::size_t n) { return static_cast<std::uint32_t>(n); }
std::uint32_t const* DataOrNull(std::vector<std::uint32_t> const& v) { return v.empty() ? nullptr : v.data(); }
}  // namespace

EditablePolygon::EditablePolygon(std::uint32_t cornerCount) : m_vertices(cornerCount, 0u) {}

EditablePolygon::~EditablePolygon() = default;

std::uint32_t EditablePolygon::CornerCount() const { return Count(m_vertices.size()); }

std::uint32_t const* EditablePolygon::VertexIndices() const { return DataOrNull(m_vertices); }

std::uint32_t const* EditablePolygon::NormalIndices() const { return DataOrNull(m_normals); }

std::uint32_t EditablePolygon::TextureSetCount() const { return Count(m_textureSetIds.size()); }

std::uint32_t const* EditablePolygon::TextureSetIds() const { return DataOrNull(m_textureSetIds); }

std::uint32_t const* EditablePolygon::TextureIndices() const { return DataOrNull(m_textures); }

bool EditablePolygon::SetVertexIndices(std::uint32_t count, std::uint32_t const* indices) {
    if (count > 0 && !indices) return false;
    m_vertices.assign(indices, indices + count);
    if (!m_normals.empty() && m_normals.size() != count) m_normals.clear();
    if (!m_textureSetIds.empty() && m_textures.size() != std::size_t(count) * m_textureSetIds.size()) {
        m_textureSetIds.clear();
        m_textures.clear();
    }
    return true;
}

bool EditablePolygon::SetNormalIndices(std::uint32_t count, std::uint32_t const* indices) {
    if (count == 0 || !indices) {
        if (count != 0) return false;
        m_normals.clear();
        return true;
    }
    if (count != m_vertices.size()) return false;
    m_normals.assign(indices, indices + count);
    return true;
}

bool EditablePolygon::SetTextureIndices(std::uint32_t setCount, std::uint32_t setIdCount, std::uint32_t const* setIds,
                                        std::uint32_t indexCount, std::uint32_t const* indices) {
    if (setCount == 0) {
        m_textureSetIds.clear();
        m_textures.clear();
        return true;
    }
    if (setIdCount != setCount || !setIds || !indices) return false;
    if (std::size_t(indexCount) != m_vertices.size() * setCount || m_vertices.empty()) return false;
    m_textureSetIds.assign(setIds, setIds + setCount);
    m_textures.assign(indices, indices + indexCount);
    return true;
}

EditablePolygonWithInnerLoops::EditablePolygonWithInnerLoops(std::uint32_t cornerCount) : m_outer(cornerCount) {}

EditablePolygonWithInnerLoops::~EditablePolygonWithInnerLoops() = default;

std::uint32_t EditablePolygonWithInnerLoops::InnerLoopCount() const { return Count(m_inner.size()); }

IPolygon const* EditablePolygonWithInnerLoops::InnerLoop(std::uint32_t index) const {
    return index < m_inner.size() ? m_inner[index].get() : nullptr;
}

void EditablePolygonWithInnerLoops::AddInnerLoop(IPolygon* loop) { m_inner.emplace_back(loop); }

void EditablePolygonWithInnerLoops::AddInnerLoop(std::unique_ptr<IPolygon> loop) { m_inner.push_back(std::move(loop)); }

EditablePolygon* PolygonFactory::Create(std::uint32_t cornerCount) { return new EditablePolygon(cornerCount); }

EditablePolygonWithInnerLoops* PolygonFactory::CreateWithInnerLoops(std::uint32_t cornerCount) {
    return new EditablePolygonWithInnerLoops(cornerCount);
}

}  // namespace GVX
