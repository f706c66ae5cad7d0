// Texture-vertex sets.
#include <gvx/TextureVertexSet.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

namespace GVX {

TextureVertexSet::~TextureVertexSet() = default;

TextureVertexSet2D::~TextureVertexSet2D() {
    if (m_owned) MeshMemory::Deallocate(m_vertices);
}

TextureVertexSet2D* TextureVertexSet2D::WithRoom(std::uint32_t capacity) {
    // The vertices right after the set (MeshMemory blocks are 16-byte aligned).
    constexpr std::size_t kSetBytes = (sizeof(TextureVertexSet2D) + 15) / 16 * 16;
    void* block = MeshMemory::Allocate(kSetBytes + std::size_t(capacity) * sizeof(MeshTextureVertex2D));
    auto* set = ::new (block) TextureVertexSet2D();
    set->m_vertices = reinterpret_cast<MeshTextureVertex2D*>(static_cast<std::byte*>(block) + kSetBytes);
    set->m_capacity = capacity;
    return set;
}

std::uint32_t TextureVertexSet2D::VertexCount() const { return m_size; }

std::uint32_t TextureVertexSet2D::AddOrReuseVertex(MeshTextureVertex2D const& vertex) {
    MeshTextureVertex2D const* const end = m_vertices + m_size;
    MeshTextureVertex2D const* const it = std::find(static_cast<MeshTextureVertex2D const*>(m_vertices), end, vertex);
    if (it != end) return static_cast<std::uint32_t>(it - m_vertices);
    *AppendVertices(1) = vertex;
    return m_size - 1;
}

void TextureVertexSet2D::Grow(std::uint32_t more) {
    // At least geometrically, so that repeated hints stay amortised; indices are 32 bits.
    constexpr std::uint64_t kMost = 0xffffffffu;
    std::uint64_t const need = std::uint64_t(m_size) + more;
    if (need <= m_capacity) return;
    if (need > kMost) throw std::bad_array_new_length();
    std::uint64_t const capacity = std::min(std::max(need, 2 * std::uint64_t(m_capacity)), kMost);
    auto* fresh = static_cast<MeshTextureVertex2D*>(MeshMemory::Allocate(capacity * sizeof(MeshTextureVertex2D)));
    std::copy_n(m_vertices, m_size, fresh);
    if (m_owned) MeshMemory::Deallocate(m_vertices);
    m_vertices = fresh;
    m_capacity = static_cast<std::uint32_t>(capacity);
    m_owned = true;
}

bool TextureVertexSet2D::VertexAt(std::uint32_t index, MeshTextureVertex2D& vertex) const {
    if (index >= m_size) return false;
    vertex = m_vertices[index];
    return true;
}

}  // namespace GVX
