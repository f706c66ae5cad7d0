// SegmentIndexFromPolygonMeshWithInnerLoops: the index table of a polygon mesh for the
// kernel's mesh-to-body operation.
#include "mesh/meshbody/SegmentIndexFromPolygonMeshWithInnerLoops.h"

#include "kernel/KRVWarnings.h"

#include <gvx/NumericConverter.h>

namespace GVX {

namespace {

// The loop's corners; an index not below the vertex count is replaced by vertex 0.
std::vector<std::size_t> LoopIndices(IPolygon const& loop, std::uint32_t vertexCount) {
    std::uint32_t const count = loop.CornerCount();
    // Sized and zeroed first, so the loop keeps its corner count whatever the indices are: {5, 9,
    // 2} with 8 vertices becomes {5, 0, 2}, and a loop without an index array is all zeros.
    std::vector<std::size_t> indices(count, 0);
    std::uint32_t const* corners = loop.VertexIndices();
    if (corners == nullptr) return indices;
    for (std::uint32_t k = 0; k < count; ++k)
        if (corners[k] < vertexCount) indices[k] = NumericConverter::ULongToSize(corners[k]);
    return indices;
}

}  // namespace

SegmentIndexFromPolygonMeshWithInnerLoops::SegmentIndexFromPolygonMeshWithInnerLoops(IPolygonMesh const* mesh,
                                                                                     EventManager const* eventManager)
    : m_mesh(mesh) {
    std::uint32_t const vertexCount = mesh->VertexCount();
    std::uint32_t const polygonCount = mesh->PolygonCount();
    // One entry per polygon from the start, so a polygon skipped below keeps its number and
    // answers zero loops instead of shifting those after it. The mesh must not be null.
    m_loops.resize(polygonCount);
    for (std::uint32_t i = 0; i < polygonCount; ++i) {
        IPolygon const* polygon = nullptr;
        if (!mesh->Polygon(i, polygon) || polygon == nullptr) continue;
        auto const* withHoles = dynamic_cast<IPolygonWithInnerLoops const*>(polygon);
        std::uint32_t const inner = withHoles ? withHoles->InnerLoopCount() : 0;
        std::vector<std::vector<std::size_t>>& loops = m_loops[i];
        // Slot 0 is the outer loop and hole j is slot j + 1, so two holes make three slots. The
        // cast comes before adding 1, so the sum is made in std::size_t. A hole that is skipped
        // leaves its slot empty and the later ones in place.
        loops.resize(static_cast<std::size_t>(inner) + 1);
        loops[0] = LoopIndices(*polygon, vertexCount);
        for (std::uint32_t j = 0; j < inner; ++j) {
            IPolygon const* loop = withHoles->InnerLoop(j);
            if (loop == nullptr) {
                ReportWarning("PolygonMeshToKRVBodyUtil::SegmentIndexFromPolygonMeshWithInnerLoops inner loop is nullptr!",
                              eventManager, kComponentRoleUnspecified);
                continue;
            }
            loops[j + 1] = LoopIndices(*loop, vertexCount);
        }
    }
}

SegmentIndexFromPolygonMeshWithInnerLoops::~SegmentIndexFromPolygonMeshWithInnerLoops() = default;

// This count, the positions and the polygon count are asked from the mesh at each call, while the
// loops were copied in the constructor, so the mesh must not change while this object is in use.
std::size_t SegmentIndexFromPolygonMeshWithInnerLoops::get_num_vertices() const {
    return m_mesh->VertexCount();
}

KRV::position SegmentIndexFromPolygonMeshWithInnerLoops::get_vertex_position(std::size_t vertex) const {
    PolygonVertex v;
    m_mesh->Vertex(static_cast<std::uint32_t>(vertex), v);
    return KRV::position(v[0], v[1], v[2]);
}

std::size_t SegmentIndexFromPolygonMeshWithInnerLoops::get_num_polygons() const {
    return m_mesh->PolygonCount();
}

std::size_t SegmentIndexFromPolygonMeshWithInnerLoops::get_num_loops(std::size_t polygon) const {
    return m_loops[polygon].size();
}

// Answers 0 for an inner loop that was null, so no corner of it is then in range for
// get_vertex_index.
std::size_t SegmentIndexFromPolygonMeshWithInnerLoops::get_num_loop_vertices(std::size_t polygon,
                                                                            std::size_t loop) const {
    return m_loops[polygon][loop].size();
}

std::size_t SegmentIndexFromPolygonMeshWithInnerLoops::get_vertex_index(std::size_t polygon, std::size_t loop,
                                                                       std::size_t corner) const {
    return m_loops[polygon][loop][corner];
}

int SegmentIndexFromPolygonMeshWithInnerLoops::size_to_int(std::size_t value) const {
    return NumericConverter::SizeToInt(value);
}

}  // namespace GVX
