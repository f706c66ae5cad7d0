// Texture-vertex sets.
#include <gvx/TextureVertexSet.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

namespace GVX {

TextureVertexSet::~TextureVertexSet() = default;

TextureVertexSet2D::~TextureVertexSet2D() = default;

TextureVertexSet2D* TextureVertexSet2D::WithRoom(std::uint32_t capacity) {
    // The vertices right after the set (MeshMemory blocks are 16-byte aligned).
    constexpr std::size_t kSetBytes = (sizeof(TextureVertexSet2D) + 15) / 16 * 16;
    // One block holds the set and its vertices. kSetBytes rounds the set's size up to a multiple
    // of 16 (40 bytes would give 48), so the vertex area keeps the block's alignment. The product
    // is taken in size_t, not in 32 bits.
    void* block = MeshMemory::Allocate(kSetBytes + std::size_t(capacity) * sizeof(MeshTextureVertex2D));
    auto* set = ::new (block) TextureVertexSet2D();
    set->m_vertices.Adopt(static_cast<std::byte*>(block) + kSetBytes, capacity);
    return set;
}

std::uint32_t TextureVertexSet2D::VertexCount() const { return static_cast<std::uint32_t>(m_vertices.size()); }

std::uint32_t TextureVertexSet2D::AddOrReuseVertex(MeshTextureVertex2D const& vertex) {
    // Linear search from the front, so the cost of a call grows with the set and the first of
    // several equal vertices wins.
    MeshTextureVertex2D const* const it = std::find(m_vertices.begin(), m_vertices.end(), vertex);
    if (it != m_vertices.end()) return static_cast<std::uint32_t>(it - m_vertices.begin());
    *AppendVertices(1) = vertex;
    return static_cast<std::uint32_t>(m_vertices.size() - 1);
}

void TextureVertexSet2D::Grow(std::uint32_t more) {
    // At least geometrically, so that repeated hints stay amortised; indices are 32 bits.
    constexpr std::uint64_t kMost = 0xffffffffu;
    // Summed in 64 bits so that a large hint cannot wrap around and look small.
    std::uint64_t const need = std::uint64_t(m_vertices.size()) + more;
    if (need <= m_vertices.capacity()) return;
    if (need > kMost) throw std::bad_array_new_length();
    // With size and capacity 10 and one more wanted, need is 11 and 20 are reserved. Doubling is
    // capped at kMost, which need has already been checked against.
    m_vertices.reserve(std::min(std::max(need, 2 * std::uint64_t(m_vertices.capacity())), kMost));
}

bool TextureVertexSet2D::VertexAt(std::uint32_t index, MeshTextureVertex2D& vertex) const {
    if (index >= m_vertices.size()) return false;
    vertex = m_vertices[index];
    return true;
}

}  // namespace GVX
