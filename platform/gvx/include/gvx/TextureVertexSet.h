#pragma once
// Texture vertices and the texture-vertex sets of polygon meshes.

#include <gvx/Export.h>
#include <gvx/MeshArray.h>
#include <gvx/MeshMemory.h>

#include <cstdint>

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
    // A fresh set with room for `capacity` vertices in its own block (one allocation for
    // both); released by delete as any set.
    static TextureVertexSet2D* WithRoom(std::uint32_t capacity);
    TextureVertexSet2D(TextureVertexSet2D const&) = delete;
    TextureVertexSet2D& operator=(TextureVertexSet2D const&) = delete;
    ~TextureVertexSet2D() override;

    std::uint32_t Dimension() const override { return 2; }
    std::uint32_t VertexCount() const override;

    // Appends the vertex and answers its index. With `reuseEqual` an equal
    // vertex already in the set is not added again and its index is answered.
    std::uint32_t AddVertex(MeshTextureVertex2D const& vertex, bool reuseEqual) {
        if (reuseEqual) return AddOrReuseVertex(vertex);
        m_vertices.WarmAhead();
        *AppendVertices(1) = vertex;
        return static_cast<std::uint32_t>(m_vertices.size() - 1);
    }
    // `count` further vertices, written by the caller through the answer (valid until the
    // set changes again): the run of indices after the set's last, for a builder that has
    // them at hand.
    MeshTextureVertex2D* AppendVertices(std::uint32_t count) {
        if (m_vertices.capacity() - m_vertices.size() < count) Grow(count);
        return m_vertices.extend(count);
    }
    // Room for `more` further vertices (a hint; repeated hints grow geometrically).
    void Reserve(std::uint32_t more) {
        if (m_vertices.capacity() - m_vertices.size() < more) Grow(more);
    }
    // The room after the set's vertices, for a builder that writes vertices there before
    // it counts them (CountVerticesTo): its start and its end (valid until the set
    // changes otherwise).
    MeshTextureVertex2D* Room() { return m_vertices.data() + m_vertices.size(); }
    MeshTextureVertex2D* RoomEnd() { return m_vertices.data() + m_vertices.capacity(); }
    // The vertices written in the room before `end` (at most RoomEnd()) counted as the set's.
    void CountVerticesTo(MeshTextureVertex2D const* end) {
        m_vertices.set_size(static_cast<std::size_t>(end - m_vertices.data()));
    }
    // False (and `vertex` left alone) outside the set.
    bool VertexAt(std::uint32_t index, MeshTextureVertex2D& vertex) const;

private:
    std::uint32_t AddOrReuseVertex(MeshTextureVertex2D const& vertex);
    void Grow(std::uint32_t more);
    // Its first room may be the room after the set itself (WithRoom).
    MeshArray<MeshTextureVertex2D> m_vertices;
};

}  // namespace GVX
