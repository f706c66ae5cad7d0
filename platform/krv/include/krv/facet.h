#pragma once
// ZKI_FACET_ENTITY: the kernel's faceter. Turns the faces of a body into facets and
// hands them to the caller's face_output callbacks.
//
// How it meshes (the stand-in's choice): every edge is discretised once and shared by
// the faces that use it, so neighbouring faces meet at the same points and the mesh
// is watertight. Planar faces become polygons with holes from their loops, cut into
// triangles (and, when quad-dominant output is asked for and four corners are allowed,
// pairs of triangles that make a convex quad are joined). Cylinders and cones bounded
// by circles and rulings become strips, full spheres and tori grids. Every other face
// (spline faces, and analytic faces of other shapes) goes to the engine's mesher,
// which meets its neighbours at the edge points it chose.
//
// Options (each answers an outcome; bad values fail with KRV::err::bad_argument and
// leave the option as it was; the ENTITY argument must be null or one of the bodies):
//   set_tol               chordal deviation of facets from the surface, > 0. Default:
//                         0.2 % of the bodies' box diagonal.
//   set_normal_tol        largest angle in degrees between the surface normals at the
//                         corners of one facet, >= 0; 0 leaves the angle free (the
//                         chordal tolerance alone limits). Default 15.
//   set_max_edge_length   longest facet edge, > 0; longer facet edges are split by
//                         refinement. Default none. Edges met by the engine's mesher
//                         keep its points.
//   set_grid_aspect_ratio largest length-to-width ratio of strip cells, >= 1 or 0
//                         (none). Default 0.
//   set_index_mode        accepted for 0 .. 2; vertex indices always run over all faces
//                         in delivery order (the meaning of mode 2).
//   set_smoothing         accepted (0 off, 1 on) and kept; normals are always the
//                         surface's own, so it changes nothing here.
//   set_quad_dominant     join triangle pairs of planar faces into convex quads when
//                         the edge count allows 4.
//   set_max_facet_edge_count  3 or 4 (default 3).
// compute() meshes every face; a face that no method can mesh fails it with
// KRV::err::faceting_failed. Results stay until the next compute() or destruction.
//
// Results: get_face_results(face or null, output) calls, for each face in kernel order
// (or the one face): start_face, one output_facet_vertices with the face's own
// vertices, then output_facet per facet with its corners counter-clockwise seen from
// outside (from the side the face normal points to). Vertex indices count over all
// faces in kernel order, each face numbering its own vertices (a point on an edge has
// one vertex in each of its faces, at exactly the same position). A callback that
// answers abort stops the delivery; the call then fails with KRV::err::faceting_failed.
// get_coedge_results(coedge, vertices) lists the vertices of the coedge's face along
// the coedge in its direction (a closed coedge ends at its first vertex again).
//
// Positions and normals are in model space (the body transform applied); surface
// parameters are those of the face's surface.

#include <memory>
#include <vector>

#include "krv/containers.h"
#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

namespace KRV::detail {
struct facet_face;
struct facet_state;
}  // namespace KRV::detail

class ZKI_FACET_ENTITY {
public:
    enum callback_outcome : int { go_on = 0, abort = 2 };

    // One mesh vertex of a face, as the callbacks see it.
    class facet_vertex {
    public:
        facet_vertex() = default;
        facet_vertex(KRV::detail::facet_face const* face, int local) : face_(face), local_(local) {}
        KRV::position const& point() const;
        double x() const { return point().x(); }
        double y() const { return point().y(); }
        double z() const { return point().z(); }
        // Global index (see above).
        int index() const;
        // The face's outward unit normal there (model space).
        outcome get_normal(double& x, double& y, double& z) const;
        // The surface parameters there.
        outcome get_uv(double& u, double& v) const;

    private:
        KRV::detail::facet_face const* face_ = nullptr;
        int local_ = 0;
    };

    class face_output {
    public:
        virtual ~face_output();
        virtual callback_outcome start_face(FACE* face);
        virtual callback_outcome output_facet_vertices(int count, facet_vertex* const* vertices);
        virtual callback_outcome output_facet(int count, facet_vertex** corners);
    };

    // Callback base of get_edge_results.
    class edge_output {
    public:
        virtual ~edge_output();
        // Before the first edge: how many output_edge calls follow (abort stops the delivery).
        virtual callback_outcome start_edges(int count);
        // One edge: the coedge whose face's vertices follow (null when the edge has no
        // coedge, with none), their global indices along that coedge, and whether that
        // coedge runs against the edge with no partner (a caller that wants the list
        // along the edge turns it then, without reading the coedge again).
        virtual callback_outcome output_edge(EDGE* edge, COEDGE* coedge, int count, int const* indices,
                                             bool against_alone);
        // One edge of a batch: what output_edge gets, its indices as the coedge's face
        // numbers its vertices (ids[i] + offset is the global index).
        struct edge_result {
            EDGE* edge;
            COEDGE* coedge;
            int const* ids;
            int offset;
            int count;
            bool against_alone;
        };
        // The next `count` edges in order (the delivery's only call per batch). By
        // default each goes to output_edge with global indices; a caller that takes a
        // batch at once overrides this instead.
        virtual callback_outcome output_edges(int count, edge_result const* edges);
    };

    // The bodies to facet (count >= 1; every body non-null and alive when computing).
    ZKI_FACET_ENTITY(int count, BODY** bodies);
    ~ZKI_FACET_ENTITY();
    ZKI_FACET_ENTITY(ZKI_FACET_ENTITY const&) = delete;
    ZKI_FACET_ENTITY& operator=(ZKI_FACET_ENTITY const&) = delete;

    outcome set_tol(double tol, ENTITY* entity = nullptr);                        // "ZKI_FACET_ENTITY::set_tol"
    outcome set_normal_tol(double degrees, ENTITY* entity = nullptr);             // "ZKI_FACET_ENTITY::set_normal_tol"
    outcome set_max_edge_length(double length, ENTITY* entity = nullptr);         // "ZKI_FACET_ENTITY::set_max_edge_length"
    outcome set_grid_aspect_ratio(double ratio, ENTITY* entity = nullptr);        // "ZKI_FACET_ENTITY::set_grid_aspect_ratio"
    outcome set_index_mode(int mode);                                             // "ZKI_FACET_ENTITY::set_index_mode"
    outcome set_smoothing(int smoothing);                                         // "ZKI_FACET_ENTITY::set_smoothing"
    outcome set_quad_dominant(bool quad_dominant);                                // "ZKI_FACET_ENTITY::set_quad_dominant"
    outcome set_max_facet_edge_count(int count);                                  // "ZKI_FACET_ENTITY::set_max_facet_edge_count"

    outcome compute();                                                            // "ZKI_FACET_ENTITY::compute"
    outcome get_face_results(FACE* face, face_output& output);                    // "ZKI_FACET_ENTITY::get_face_results"
    outcome get_coedge_results(COEDGE* coedge, KRV::krv_array<facet_vertex>& vertices);  // "ZKI_FACET_ENTITY::get_coedge_results"

    // Every edge's vertices in one pass, for callers that want them all: start_edges with
    // the number of edges, then for each edge of the bodies in kernel order (per body, the
    // edges of its faces loop by loop, then of its wires; each edge where first met)
    // output_edge with what get_coedge_results answers for the edge's first coedge, or
    // for that coedge's partner when the first runs against the edge and has one (the
    // edges go in batches through output_edges). Fails as get_coedge_results would for
    // that coedge (after the edges before it), and with KRV::err::faceting_failed when a
    // callback answers abort.
    outcome get_edge_results(edge_output& output);  // "ZKI_FACET_ENTITY::get_edge_results"

    // Sizes of the last compute()'s results over all faces: vertices, facets and facet
    // corners (all 0 before a successful compute), for callers that size their storage
    // once.
    void get_result_counts(int& vertices, int& facets, int& corners) const;

    // What the faceter did (for tests and benchmarks): faces meshed directly and by
    // the engine's mesher in the last compute().
    int direct_face_count() const;
    int engine_face_count() const;
    // Edges the last compute() recorded for get_edge_results (0 when that call walks the
    // topology instead: small bodies, bodies with wires, or a record not complete).
    int recorded_edge_count() const;
    // Forces every face through the engine's mesher (the reference path).
    void set_engine_only(bool engine_only);

private:
    std::unique_ptr<KRV::detail::facet_state> state_;
};
