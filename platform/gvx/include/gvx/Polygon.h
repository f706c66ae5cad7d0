#pragma once

#include <gvx/Export.h>
#include <gvx/IPolygonMesh.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace GVX {

// A polygon that callers fill. The arrays always fit the corner count: normal
// indices are either absent or one per corner, texture indices either absent
// or one per corner and set.
class GVX_API EditablePolygon : public IPolygon {
public:
    // `cornerCount` corners, every vertex index 0, no normals, no texture data.
    explicit EditablePolygon(std::uint32_t cornerCount = 0);
    ~EditablePolygon() override;

    std::uint32_t CornerCount() const override;
    std::uint32_t const* VertexIndices() const override;
    std::uint32_t const* NormalIndices() const override;
    std::uint32_t TextureSetCount() const override;
    std::uint32_t const* TextureSetIds() const override;
    std::uint32_t const* TextureIndices() const override;

    // Makes `count` the corner count and copies the indices. Normal and texture
    // indices that no longer fit are dropped. False (nothing changed) for null
    // indices with a non-zero count.
    bool SetVertexIndices(std::uint32_t count, std::uint32_t const* indices);
    // `count` must equal the corner count; 0 (or null) removes the normals.
    bool SetNormalIndices(std::uint32_t count, std::uint32_t const* indices);
    // `setCount` sets with ids `setIds` (`setIdCount` of them, equal to
    // `setCount`) and `indexCount` == corner count * setCount indices, corner by
    // corner. A set count of 0 removes the texture data. False (nothing changed)
    // when the counts do not fit or an array is null.
    bool SetTextureIndices(std::uint32_t setCount, std::uint32_t setIdCount, std::uint32_t const* setIds,
                           std::uint32_t indexCount, std::uint32_t const* indices);

private:
    // Index storage: inline up to four entries (triangles and quads allocate nothing),
    // on the heap beyond.
    class Indices {
    public:
        std::uint32_t Size() const { return m_size; }
        bool Empty() const { return m_size == 0; }
        std::uint32_t const* Data() const { return m_size == 0 ? nullptr : m_size <= 4 ? m_inline : m_heap.data(); }
        void Assign(std::uint32_t const* first, std::uint32_t count);
        void Fill(std::uint32_t count, std::uint32_t value);
        void Clear() { Assign(nullptr, 0); }

    private:
        std::uint32_t m_size = 0;
        std::uint32_t m_inline[4] = {0, 0, 0, 0};
        std::vector<std::uint32_t> m_heap;
    };
    Indices m_vertices;
    Indices m_normals;
    Indices m_textureSetIds;
    Indices m_textures;
};

// A polygon with holes that callers fill; it owns its inner loops.
class GVX_API EditablePolygonWithInnerLoops : public IPolygonWithInnerLoops {
public:
    explicit EditablePolygonWithInnerLoops(std::uint32_t cornerCount = 0);
    ~EditablePolygonWithInnerLoops() override;

    std::uint32_t CornerCount() const override { return m_outer.CornerCount(); }
    std::uint32_t const* VertexIndices() const override { return m_outer.VertexIndices(); }
    std::uint32_t const* NormalIndices() const override { return m_outer.NormalIndices(); }
    std::uint32_t TextureSetCount() const override { return m_outer.TextureSetCount(); }
    std::uint32_t const* TextureSetIds() const override { return m_outer.TextureSetIds(); }
    std::uint32_t const* TextureIndices() const override { return m_outer.TextureIndices(); }
    std::uint32_t InnerLoopCount() const override;
    IPolygon const* InnerLoop(std::uint32_t index) const override;

    bool SetVertexIndices(std::uint32_t count, std::uint32_t const* indices) {
        return m_outer.SetVertexIndices(count, indices);
    }
    bool SetNormalIndices(std::uint32_t count, std::uint32_t const* indices) {
        return m_outer.SetNormalIndices(count, indices);
    }
    bool SetTextureIndices(std::uint32_t setCount, std::uint32_t setIdCount, std::uint32_t const* setIds,
                           std::uint32_t indexCount, std::uint32_t const* indices) {
        return m_outer.SetTextureIndices(setCount, setIdCount, setIds, indexCount, indices);
    }
    // Takes ownership; a null loop is kept as a missing loop.
    void AddInnerLoop(IPolygon* loop);
    void AddInnerLoop(std::unique_ptr<IPolygon> loop);

private:
    EditablePolygon m_outer;
    std::vector<std::unique_ptr<IPolygon>> m_inner;
};

class GVX_API PolygonFactory {
public:
    // A new polygon of `cornerCount` corners; the caller owns it (or hands it
    // to a mesh, which then owns it).
    static EditablePolygon* Create(std::uint32_t cornerCount);
    static EditablePolygonWithInnerLoops* CreateWithInnerLoops(std::uint32_t cornerCount);
};

}  // namespace GVX
