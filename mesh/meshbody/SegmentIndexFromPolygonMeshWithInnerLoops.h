#pragma once
// SegmentIndexFromPolygonMeshWithInnerLoops: a framework polygon mesh as the kernel's
// indexed polygon-with-holes mesh, for one mesh-to-body conversion.

#include <gvx/IPolygonMesh.h>

#include <krv/mesh_body.h>

#include <cstddef>
#include <vector>

namespace GVX {

class EventManager;

class SegmentIndexFromPolygonMeshWithInnerLoops : public polygon_with_holes_index_mesh_interface {
public:
    // Reads every polygon's loops once (outer loop first, then the inner loops in the
    // polygon's order). A polygon the mesh does not give has no loops; a corner naming a
    // vertex outside the mesh becomes vertex 0; a missing inner loop is reported and
    // stays empty. The mesh is borrowed and must outlive this object.
    SegmentIndexFromPolygonMeshWithInnerLoops(IPolygonMesh const* mesh, EventManager const* eventManager);
    ~SegmentIndexFromPolygonMeshWithInnerLoops() override;

    std::size_t get_num_vertices() const override;
    KRV::position get_vertex_position(std::size_t vertex) const override;
    std::size_t get_num_polygons() const override;
    // No range checks: the kernel asks only inside the counts answered.
    std::size_t get_num_loops(std::size_t polygon) const override;
    std::size_t get_num_loop_vertices(std::size_t polygon, std::size_t loop) const override;
    std::size_t get_vertex_index(std::size_t polygon, std::size_t loop, std::size_t corner) const override;
    int size_to_int(std::size_t value) const override;

private:
    IPolygonMesh const* m_mesh;
    std::vector<std::vector<std::vector<std::size_t>>> m_loops;  // polygon -> loop -> vertex indices
};

}  // namespace GVX
