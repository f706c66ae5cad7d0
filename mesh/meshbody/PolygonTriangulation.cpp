// PolygonMeshToKRVBodyUtil's triangulation of mesh polygons: polygons with holes or
// more than three corners split into triangles that keep their corners' indices.
#include <gvxkrv/PolygonMeshToKRVBodyUtil.h>

#include <gvx/MeshUtil.h>
#include <gvx/NumericConverter.h>
#include <gvx/Polygon.h>

#include <algorithm>
#include <cstdint>

namespace GVX {

namespace {

// The corners taken for the triangulator, in its order, with what each carries.
class CornerTable {
public:
    CornerTable(IPolygonMesh const& mesh, IPolygon const& outer) : m_mesh(mesh) {
        m_normals = outer.NormalIndices() != nullptr;
        std::uint32_t const sets = outer.TextureSetCount();
        // The ids stay empty unless the outer polygon has a set count, ids and indices together;
        // SetCount() is then 0, OwnTextures() answers false for each loop and no triangle gets
        // texture indices.
        if (sets != 0 && outer.TextureSetIds() != nullptr && outer.TextureIndices() != nullptr) {
            m_setIds.assign(outer.TextureSetIds(), outer.TextureSetIds() + sets);
        }
    }

    // Appends the loop's corners that name a mesh vertex, then the loop's size.
    void TakeLoop(IPolygon const& loop) {
        std::uint32_t const count = loop.CornerCount();
        std::uint32_t const* vertices = loop.VertexIndices();
        std::uint32_t const* normals = loop.NormalIndices();
        std::uint32_t const* textures = OwnTextures(loop) ? loop.TextureIndices() : nullptr;
        std::uint32_t const sets = SetCount();
        std::uint32_t const vertexCount = m_mesh.VertexCount();
        std::size_t taken = 0;
        for (std::uint32_t k = 0; vertices != nullptr && k < count; ++k) {
            std::uint32_t const v = vertices[k];
            // A skipped corner takes no row, but k still moves on, so normals[k] and k * sets keep
            // reading the entries of the corner at hand.
            if (v >= vertexCount) continue;
            PolygonVertex position;
            m_mesh.Vertex(v, position);
            m_vertexSet.Append(position);
            // The triangulator gets the row in m_corners, not v, so its answer leads back to a
            // corner, and two corners on one vertex keep separate normals and textures. This must
            // come before the push_back, while the size is still the row about to be filled.
            m_loopVertices.Append(static_cast<std::uint32_t>(m_corners.size()));
            Corner corner;
            corner.vertex = v;
            corner.hasNormal = m_normals && normals != nullptr;
            corner.normal = corner.hasNormal ? normals[k] : 0;
            corner.hasTextures = textures != nullptr;
            corner.textures = m_textures.size();
            // Texture indices lie corner by corner, one per set: with 2 sets, k = 3 copies entries
            // 6 and 7. corner.textures was read before this insert, so it gives the place of the
            // first of them.
            if (textures != nullptr) m_textures.insert(m_textures.end(), textures + k * sets, textures + (k + 1) * sets);
            m_corners.push_back(corner);
            ++taken;
        }
        // Counts the rows added, not CornerCount(), so the sizes add up to the entries of
        // m_loopVertices: an outer loop of 5 corners with one dropped and a hole of 4 give sizes 4
        // and 4 over rows 0 to 7.
        m_loopSizes.Append(static_cast<std::uint32_t>(NumericConverter::SizeToInt(taken)));
    }

    std::vector<IPolygon*> Triangles(IPolygonMesh::PolygonMeshOrientationEnum orientation) const {
        std::vector<IPolygon*> result;
        VertexIndexSet triangles;
        MeshUtil::TriangulatePolygon(m_vertexSet, m_loopVertices, m_loopSizes, orientation, triangles);
        std::uint32_t const sets = SetCount();
        for (std::size_t t = 0; t + 2 < triangles.Size(); t += 3) {
            Corner const* c[3] = {&m_corners[triangles[t]], &m_corners[triangles[t + 1]], &m_corners[triangles[t + 2]]};
            // The triangles are handed out as raw pointers; whoever receives the vector must
            // delete them.
            EditablePolygon* triangle = PolygonFactory::Create(3);
            std::uint32_t vertices[3] = {c[0]->vertex, c[1]->vertex, c[2]->vertex};
            triangle->SetVertexIndices(3, vertices);
            // One corner without a normal, such as one from a hole that has none, leaves the whole
            // triangle without normals rather than with the placeholder 0.
            if (c[0]->hasNormal && c[1]->hasNormal && c[2]->hasNormal) {
                std::uint32_t normals[3] = {c[0]->normal, c[1]->normal, c[2]->normal};
                triangle->SetNormalIndices(3, normals);
            }
            if (sets != 0 && c[0]->hasTextures && c[1]->hasTextures && c[2]->hasTextures) {
                std::vector<std::uint32_t> textures;
                for (Corner const* corner : c)
                    textures.insert(textures.end(), m_textures.begin() + static_cast<std::ptrdiff_t>(corner->textures),
                                    m_textures.begin() + static_cast<std::ptrdiff_t>(corner->textures + sets));
                triangle->SetTextureIndices(sets, sets, m_setIds.data(), 3 * sets, textures.data());
            }
            result.push_back(triangle);
        }
        return result;
    }

private:
    struct Corner {
        std::uint32_t vertex = 0;
        std::uint32_t normal = 0;
        bool hasNormal = false;
        bool hasTextures = false;
        std::size_t textures = 0;  // first of its SetCount() entries in m_textures
    };

    std::uint32_t SetCount() const { return static_cast<std::uint32_t>(m_setIds.size()); }
    // Whether the loop has texture indices for the outer polygon's sets, in their order.
    bool OwnTextures(IPolygon const& loop) const {
        // The equal counts are checked first because std::equal reads SetCount() ids from the
        // loop. The same ids in another order do not match, since the triangles are written with
        // m_setIds.
        return SetCount() != 0 && loop.TextureSetCount() == SetCount() && loop.TextureIndices() != nullptr &&
               loop.TextureSetIds() != nullptr && std::equal(m_setIds.begin(), m_setIds.end(), loop.TextureSetIds());
    }

    IPolygonMesh const& m_mesh;
    bool m_normals = false;
    std::vector<std::uint32_t> m_setIds;
    VertexSet m_vertexSet;
    VertexIndexSet m_loopVertices;
    VertexIndexSet m_loopSizes;
    std::vector<Corner> m_corners;
    std::vector<std::uint32_t> m_textures;
};

}  // namespace

std::vector<IPolygon*> PolygonMeshToKRVBodyUtil::DoTriangulationForPolygon(IPolygon const* polygon,
                                                                           IPolygonMesh const* mesh) {
    if (polygon == nullptr || mesh == nullptr) return {};
    auto const* withHoles = dynamic_cast<IPolygonWithInnerLoops const*>(polygon);
    // A polygon of the inner-loop type goes on even with three corners, as a hole still has to be
    // cut; a plain one of up to three needs no split and answers empty.
    if (withHoles == nullptr && polygon->CornerCount() <= 3) return {};
    CornerTable table(*mesh, *polygon);
    table.TakeLoop(*polygon);
    if (withHoles != nullptr) {
        std::uint32_t const inner = withHoles->InnerLoopCount();
        for (std::uint32_t j = 0; j < inner; ++j)
            if (IPolygon const* loop = withHoles->InnerLoop(j)) table.TakeLoop(*loop);
    }
    return table.Triangles(mesh->MeshOrientation());
}

void PolygonMeshToKRVBodyUtil::DoTriangulationForPolygonMesh(
    IPolygonMesh const* mesh, TriangulatePolygonMeshOptionEnum const& option,
    std::unordered_map<unsigned long, std::vector<IPolygon*>>& triangles) {
    if (mesh == nullptr || option == kTriangulateNoPolygons) return;
    std::uint32_t const count = mesh->PolygonCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        IPolygon const* polygon = nullptr;
        mesh->Polygon(i, polygon);
        if (polygon == nullptr) continue;
        bool const holes = dynamic_cast<IPolygonWithInnerLoops const*>(polygon) != nullptr;
        if (!holes && option == kTriangulatePolygonsWithInnerLoops) continue;
        std::vector<IPolygon*> made = DoTriangulationForPolygon(polygon, mesh);
        if (made.empty()) continue;
        // try_emplace leaves made untouched when key i is taken, so the loop below still finds the
        // pointers to delete; emplace could have moved them away already.
        auto [at, inserted] = triangles.try_emplace(i, std::move(made));
        // An entry already there stays; the new triangles would be lost otherwise.
        if (!inserted)
            for (IPolygon* triangle : made) delete triangle;
    }
}

}  // namespace GVX
