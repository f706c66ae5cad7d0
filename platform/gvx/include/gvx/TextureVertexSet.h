#pragma once
// Texture vertices and the texture-vertex sets of polygon meshes.

#include <gvx/Export.h>
#include <gvx/MeshMemory.h>

#include <cstdint>
#include <vector>

namespace GVX {

// A texture coordinate pair.
class GVX_API MeshTextureVertex2D {
public:
    MeshTextureVertex2D() = default;
    MeshTextureVertex2D(double u, double v) : m_u(u), m_v(v) {}
    double U() const { return m_u; }
    double V() const { return m_v; }
    friend bool operator==(MeshTextureVertex2D const& a, MeshTextureVertex2D const& b) {
        return a.m_u == b.m_u && a.m_v == b.m_v;
    }
    friend bool operator!=(MeshTextureVertex2D const& a, MeshTextureVertex2D const& b) { return !(a == b); }

private:
    double m_u = 0.0;
    double m_v = 0.0;
};

// A set of texture vertices of a mesh; polygons refer to its entries by index.
class GVX_API TextureVertexSet {
public:
    virtual ~TextureVertexSet();
    // Sets live in MeshMemory, beside their meshes.
    static void* operator new(std::size_t bytes) { return MeshMemory::Allocate(bytes); }
    static void operator delete(void* set) noexcept { MeshMemory::Deallocate(set); }
    virtual std::uint32_t Dimension() const = 0;
    virtual std::uint32_t VertexCount() const = 0;
};

class GVX_API TextureVertexSet2D : public TextureVertexSet {
public:
    TextureVertexSet2D() = default;
    ~TextureVertexSet2D() override;

    std::uint32_t Dimension() const override { return 2; }
    std::uint32_t VertexCount() const override;

    // Appends the vertex and answers its index. With `reuseEqual` an equal
    // vertex already in the set is not added again and its index is answered.
    std::uint32_t AddVertex(MeshTextureVertex2D const& vertex, bool reuseEqual) {
        if (reuseEqual) return AddOrReuseVertex(vertex);
        MeshMemory::WarmAheadOf(m_vertices);
        m_vertices.push_back(vertex);
        return static_cast<std::uint32_t>(m_vertices.size() - 1);
    }
    // Room for `more` further vertices (a hint; repeated hints grow geometrically).
    void Reserve(std::uint32_t more) {
        if (m_vertices.capacity() - m_vertices.size() < more) Grow(more);
    }
    // False (and `vertex` left alone) outside the set.
    bool VertexAt(std::uint32_t index, MeshTextureVertex2D& vertex) const;

private:
    std::uint32_t AddOrReuseVertex(MeshTextureVertex2D const& vertex);
    void Grow(std::uint32_t more);
    MeshVector<MeshTextureVertex2D> m_vertices;
};

}  // namespace GVX
