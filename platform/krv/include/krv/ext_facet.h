#pragma once
// ZKI_EXT_FACET_ENTITY: the kernel's faceter for solid definitions (krv/soliddef.h).
// Facets a host's boundary model without a kernel BODY and hands the facets to the
// caller's ext_face_output callbacks, in the conventions of ZKI_FACET_ENTITY
// (krv/facet.h): the same facet_vertex handles, vertices numbered over all faces in
// delivery order, each face numbering its own vertices; normals outward and surface
// parameters per vertex; facets counter-clockwise seen from outside (a face whose sense
// is true has its outward normal opposite to its surface's).
//
// How it meshes (the stand-in's choice): compute() copies the solid definition into a
// private entity graph (in no history stream: the default stream is neither used nor
// switched) and runs the body faceter over it, so the same edge sharing makes the
// mesh watertight: each edge is discretised once and every face using it meets its
// neighbours at those points. Faces without a surface (or whose surface has no
// geometry) are left out; a coedge on an edge without curve is left out when its
// vertices coincide (a degenerate side), and fails compute() with
// KRV::err::bad_geometry otherwise. The host's objects are only read, and only while
// compute() runs; the results stay until the next compute() or destruction.
//
// Options (each answers an outcome; bad values fail with KRV::err::bad_argument and
// leave the option as it was; the stopology argument must be null or one of the bodies):
//   set_tol                   chordal deviation, >= 0; 0 (the default) lets the faceter
//                             derive it from the bodies' box as ZKI_FACET_ENTITY does.
//   set_normal_tol            largest angle in degrees between the normals at the
//                             corners of one facet, 0 .. 180 (0: free). Default 15.
//   set_max_facet_edge_count  3 or 4 (default 3); facets are triangles either way.
//   set_index_mode            accepted for 0 .. 2; indices always run over all faces
//                             in delivery order.
//
// Results: get_face_results(face or null, output) calls, for each meshed face in the
// bodies' face order (or the one face): start_face, one output_facet_vertices with the
// face's own vertices, then output_facet per facet. A callback answering abort stops
// the delivery and the call fails with KRV::err::faceting_failed; so does the test
// controls' failure point points::ext_facet_face_fails, which is asked before each
// face. An unknown face fails with entity_not_found, and so does a coedge of
// get_coedge_results that is not in a meshed face; that call lists the vertices of the
// coedge's face along the coedge in its direction (a closed coedge ends at its first
// vertex again), the same vertices that face's facets use.

#include <memory>

#include "krv/containers.h"
#include "krv/facet.h"
#include "krv/outcome.h"
#include "krv/soliddef.h"

namespace KRV::detail {
struct ext_facet_state;
}

class ZKI_EXT_FACET_ENTITY {
public:
    using callback_outcome = ZKI_FACET_ENTITY::callback_outcome;
    static constexpr callback_outcome go_on = ZKI_FACET_ENTITY::go_on;
    static constexpr callback_outcome abort = ZKI_FACET_ENTITY::abort;
    using facet_vertex = ZKI_FACET_ENTITY::facet_vertex;

    class ext_face_output {
    public:
        virtual ~ext_face_output();
        virtual callback_outcome start_face(KRV::soliddef::sface* face);
        virtual callback_outcome output_facet_vertices(int count, facet_vertex* const* vertices);
        virtual callback_outcome output_facet(int count, facet_vertex** corners);
    };

    // The solid definitions to facet (count >= 1, each non-null; the host keeps them
    // alive and unchanged while compute() runs).
    ZKI_EXT_FACET_ENTITY(int count, KRV::soliddef::sbody const* const* bodies);
    ~ZKI_EXT_FACET_ENTITY();
    ZKI_EXT_FACET_ENTITY(ZKI_EXT_FACET_ENTITY const&) = delete;
    ZKI_EXT_FACET_ENTITY& operator=(ZKI_EXT_FACET_ENTITY const&) = delete;

    outcome set_tol(double tol, KRV::soliddef::stopology const* entity = nullptr);             // "ZKI_EXT_FACET_ENTITY::set_tol"
    outcome set_normal_tol(double degrees, KRV::soliddef::stopology const* entity = nullptr);  // "ZKI_EXT_FACET_ENTITY::set_normal_tol"
    outcome set_max_facet_edge_count(int count);  // "ZKI_EXT_FACET_ENTITY::set_max_facet_edge_count"
    outcome set_index_mode(int mode);             // "ZKI_EXT_FACET_ENTITY::set_index_mode"

    outcome compute();  // "ZKI_EXT_FACET_ENTITY::compute"
    outcome get_face_results(KRV::soliddef::sface* face, ext_face_output& output);  // "ZKI_EXT_FACET_ENTITY::get_face_results"
    outcome get_coedge_results(KRV::soliddef::scoedge* coedge,
                               KRV::krv_array<facet_vertex>& vertices);  // "ZKI_EXT_FACET_ENTITY::get_coedge_results"

    // Sizes of the last compute()'s results (0 before a successful one), for callers
    // that size their storage once.
    void get_result_counts(int& vertices, int& facets, int& corners) const;

private:
    std::unique_ptr<KRV::detail::ext_facet_state> state_;
};
