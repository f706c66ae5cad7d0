// Texture-vertex sets.
#include <gvx/TextureVertexSet.h>

#include "VectorGrowth.h"

#include <algorithm>

namespace GVX {

TextureVertexSet::~TextureVertexSet() = default;

TextureVertexSet2D::~TextureVertexSet2D() = default;

std::uint32_t TextureVertexSet2D::VertexCount() const { return static_cast<std::uint32_t>(m_vertices.size()); }

std::uint32_t TextureVertexSet2D::AddOrReuseVertex(MeshTextureVertex2D const& vertex) {
    auto const it = std::find(m_vertices.begin(), m_vertices.end(), vertex);
    if (it != m_vertices.end()) return static_cast<std::uint32_t>(it - m_vertices.begin());
    m_vertices.push_back(vertex);
    return static_cast<std::uint32_t>(m_vertices.size() - 1);
}

void TextureVertexSet2D::Grow(std::uint32_t more) { GrowFor(m_vertices, more); }

bool TextureVertexSet2D::VertexAt(std::uint32_t index, MeshTextureVertex2D& vertex) const {
    if (index >= m_vertices.size()) return false;
    vertex = m_vertices[index];
    return true;
}

}  // namespace GVX
