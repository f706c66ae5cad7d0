/*
 * Supplies the polygon mesh destructors and defaults. A mesh without texture sets reports zero and
 * null, and VertexPosition goes through Vertex, leaving the position untouched when that fails.
 */
#include <gvx/IPolygonMesh.h>

namespace GVX {

IPolygon::~IPolygon() = default;

IPolygonWithInnerLoops::~IPolygonWithInnerLoops() = default;

IPolygonMesh::~IPolygonMesh() = default;

bool IPolygonMesh::VertexPosition(std::uint32_t index, Position& position) const {
    PolygonVertex v;
    if (!Vertex(index, v)) return false;
    position = v.ToPosition();
    return true;
}

std::uint32_t IPolygonMesh::TextureVertexSetCount() const { return 0; }

TextureVertexSet const* IPolygonMesh::TextureVertexSetAt(std::uint32_t) const { return nullptr; }

ISubdivMesh::~ISubdivMesh() = default;

}  // namespace GVX
