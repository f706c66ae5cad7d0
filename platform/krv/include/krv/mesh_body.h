#pragma once
// Bodies from indexed polygon meshes: the mesh interface the caller implements
// (polygon_with_holes_index_mesh_interface) and the operation that reads it
// (ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH).

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "krv/containers.h"
#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

// An indexed mesh of planar polygons, each an outer loop and any number of holes.
// The operation asks only for indices inside the counts the interface answers.
class polygon_with_holes_index_mesh_interface {
public:
    virtual ~polygon_with_holes_index_mesh_interface();
    virtual std::size_t get_num_vertices() const = 0;
    virtual KRV::position get_vertex_position(std::size_t vertex) const = 0;
    virtual std::size_t get_num_polygons() const = 0;
    // Loop 0 is the outer loop, the others are holes.
    virtual std::size_t get_num_loops(std::size_t polygon) const = 0;
    virtual std::size_t get_num_loop_vertices(std::size_t polygon, std::size_t loop) const = 0;
    virtual std::size_t get_vertex_index(std::size_t polygon, std::size_t loop, std::size_t corner) const = 0;
    // How the caller narrows a count or index to int (polygon indices are answered as int).
    virtual int size_to_int(std::size_t value) const = 0;
};

// One planar face per polygon, its holes as inner loops, the faces joined along the
// edges they share. Vertices closer than get_resabs() are one vertex, so meshes whose
// faces repeat their boundary vertices still join. The corners of a polygon must lie
// in its plane within 1e-6 of its size (and at least get_resabs()); a polygon without
// area adds nothing and is left out.
//
// Polygons are made consistently oriented across their shared edges (the first
// polygon of each connected piece sets the sense). A piece whose every edge is shared
// by exactly two polygons is closed: it becomes a solid lump, turned outwards when
// its polygons enclose a negative volume, and a closed piece inside another one is a
// void of that lump. Other pieces become sheets, their faces facing the way the first
// polygon's corners run counter-clockwise. Polygons of fewer than three distinct
// corners (and empty holes) are left out.
//
// The result is one new body in the current default stream; its faces keep the source
// polygons they were made from (get_polygon_indices).
class ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH {
public:
    // The mesh is borrowed and must outlive compute().
    explicit ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH(polygon_with_holes_index_mesh_interface const& mesh);
    ~ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH();
    ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH(ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH const&) = delete;
    ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH& operator=(ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH const&) =
        delete;

    // Merging after the build (default: neither). `merge_faces` joins adjacent faces on
    // one plane into one face (it then keeps all their polygons); `merge_edges` joins
    // edges that meet in a line at a vertex no third edge uses.
    // "ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::enable_face_merging"
    outcome enable_face_merging(bool merge_edges, bool merge_faces);
    // With checking on (the default) compute() fails with KRV::err::self_intersection
    // when faces of the result cross each other.
    // "ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::set_check_for_intersections"
    outcome set_check_for_intersections(bool check);
    // Builds the body. Fails with KRV::err::bad_argument for a mesh without usable
    // polygons or a vertex index outside the mesh, bad_geometry for a polygon that is
    // not planar, and with the engine's failures; no body is made then.
    // A second call fails with bad_argument. "ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::compute"
    outcome compute();
    // The body made by compute() (null before or after a failure); it belongs to the
    // default stream of the time of compute().
    BODY* get_body() const;
    // The polygons (mesh order) a face of the body was made from, narrowed by the mesh's
    // size_to_int. Fails with KRV::err::null_argument for null and bad_argument for a
    // face this operation did not make. Faces changed by later operations keep the
    // answer of the time they were made.
    // "ZKI_MAKE_BODY_FROM_POLYGON_WITH_HOLES_MESH::get_polygon_indices"
    outcome get_polygon_indices(FACE const* face, KRV::krv_array<int>& polygons) const;

private:
    polygon_with_holes_index_mesh_interface const& mesh_;
    bool merge_edges_ = false;
    bool merge_faces_ = false;
    bool check_intersections_ = true;
    bool computed_ = false;
    BODY* body_ = nullptr;
    std::unordered_map<FACE const*, std::size_t> face_index_;  // faces of body_ -> face_polygons_
    std::vector<std::vector<std::size_t>> face_polygons_;
};
