#pragma once
// VertexSet (a list of mesh vertices), TriangulatePolygonMeshOptionEnum (which polygons
// of a mesh to split) and MeshUtil (the polygon triangulator).

#include <gvx/Export.h>
#include <gvx/IPolygonMesh.h>
#include <gvx/MeshSegments.h>

#include <cstddef>
#include <vector>

namespace GVX {

// An ordered list of vertex positions.
class GVX_API VertexSet {
public:
    void Append(PolygonVertex const& vertex) { m_vertices.push_back(vertex); }
    std::size_t Size() const { return m_vertices.size(); }
    bool IsEmpty() const { return m_vertices.empty(); }
    // The vertex at `i`; outside the set the origin.
    PolygonVertex operator[](std::size_t i) const { return i < m_vertices.size() ? m_vertices[i] : PolygonVertex(); }
    void Clear() { m_vertices.clear(); }
    void Reserve(std::size_t count) { m_vertices.reserve(count); }

private:
    std::vector<PolygonVertex> m_vertices;
};

// Which polygons of a mesh are split into triangles.
enum TriangulatePolygonMeshOptionEnum : int {
    kTriangulateAllPolygons = 0,
    kTriangulatePolygonsWithInnerLoops = 1,
    kTriangulateNoPolygons = 2
};

class GVX_API MeshUtil {
public:
    // Splits a planar polygon with holes into triangles by ear clipping, the holes
    // first joined to the outer loop by bridges.
    //   vertices:     the corner positions;
    //   loopVertices: for every corner, loop after loop, its position in `vertices`;
    //   loopSizes:    the corner count of each loop, the outer loop first.
    // Loops may run either way and repeat a corner; holes of fewer than three corners
    // are ignored. `triangles` is emptied and receives three positions in `vertices`
    // per triangle, each running as the outer loop runs, so the triangles face where
    // the polygon faces whatever `orientation` the mesh declares (the winding is taken
    // from the outer loop itself). Answers false, with `triangles` empty, for an outer
    // loop of fewer than three corners or without area, sizes that do not fit
    // `loopVertices`, a position outside `vertices`, or a loop set it cannot split
    // (crossing loops, a hole outside the outer loop).
    static bool TriangulatePolygon(VertexSet const& vertices, VertexIndexSet const& loopVertices,
                                   VertexIndexSet const& loopSizes,
                                   IPolygonMesh::PolygonMeshOrientationEnum orientation, VertexIndexSet& triangles);
};

}  // namespace GVX
