#pragma once
// Kernel operations on topology: delete, copy, queries, bounding box.
//
// Every operation answers an outcome (error numbers: krv/errors.h) and goes through
// the test controls' entry hook under the name written before it, e.g.
// "ZKI_QUERY::get_faces". Null inputs fail with KRV::err::null_argument, deleted
// entities with KRV::err::entity_not_found; output arrays are emptied first.
// Orders are the kernel order of krv/accessors.h. Positions and ranges of sub-entities
// are in body coordinates; boxes are in model space (the body transform applied).

#include "krv/attributes.h"
#include "krv/containers.h"
#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

// Deletes entities with everything they own.
class ZKI_DELETE {
public:
    // A body with all its topology and geometry. Any other entity is first unlinked
    // from its owner; what it owns goes with it except what others still use: an edge
    // still used by a coedge outside, a vertex still used by an edge outside. A curve
    // or surface is taken from its edge or face first. "ZKI_DELETE::delete_all"
    static outcome delete_all(ENTITY* entity);
};

// Copies entities into the current default stream.
class ZKI_COPY {
public:
    // A copy of the entity with everything it owns; attributes per the filter (their
    // copy actions respected). A copied sub-entity has no owner. `deep` copies the
    // geometry's engine data too (a shallow copy shares it; both are safe, the data is
    // never changed in place). "ZKI_COPY::copy"
    static outcome copy(ENTITY* entity, ENTITY*& out, bool deep = true,
                        ZKI_ATTRIB::filter const& filter = ZKI_ATTRIB::all_pass_filter);
    // copy(entity, out, true, filter). "ZKI_COPY::deep_copy"
    static outcome deep_copy(ENTITY* entity, ENTITY*& out,
                             ZKI_ATTRIB::filter const& filter = ZKI_ATTRIB::all_pass_filter);
    // The deep copy with or without the named attributes and the data-exchange ids.
    // "ZKI_COPY::deep_copy"
    static outcome deep_copy(ENTITY* entity, ENTITY*& out, bool copy_named_attributes, bool copy_ids);
    // A copy of the face with its loops, edges and geometry, owned by no shell.
    // "ZKI_COPY::copy_face"
    static outcome copy_face(FACE* face, FACE*& out);
};

namespace ZKI_QUERY {
outcome get_lumps(BODY* body, KRV::krv_array<LUMP*>& out);      // "ZKI_QUERY::get_lumps"
outcome get_shells(BODY* body, KRV::krv_array<SHELL*>& out);    // "ZKI_QUERY::get_shells"
outcome get_shells(LUMP* lump, KRV::krv_array<SHELL*>& out);
outcome get_faces(BODY* body, KRV::krv_array<FACE*>& out);      // "ZKI_QUERY::get_faces"
outcome get_faces(LUMP* lump, KRV::krv_array<FACE*>& out);
outcome get_faces(SHELL* shell, KRV::krv_array<FACE*>& out);
outcome get_loops(FACE* face, KRV::krv_array<LOOP*>& out);      // "ZKI_QUERY::get_loops"
outcome get_loops(BODY* body, KRV::krv_array<LOOP*>& out);
outcome get_coedges(LOOP* loop, KRV::krv_array<COEDGE*>& out);  // "ZKI_QUERY::get_coedges"
outcome get_coedges(WIRE* wire, KRV::krv_array<COEDGE*>& out);
outcome get_coedges(EDGE* edge, KRV::krv_array<COEDGE*>& out);  // the partner ring
outcome get_coedges(FACE* face, KRV::krv_array<COEDGE*>& out);
outcome get_coedges(BODY* body, KRV::krv_array<COEDGE*>& out);
outcome get_edges(BODY* body, KRV::krv_array<EDGE*>& out);      // "ZKI_QUERY::get_edges"
outcome get_edges(SHELL* shell, KRV::krv_array<EDGE*>& out);
outcome get_edges(FACE* face, KRV::krv_array<EDGE*>& out);
outcome get_edges(LOOP* loop, KRV::krv_array<EDGE*>& out);
outcome get_edges(WIRE* wire, KRV::krv_array<EDGE*>& out);
outcome get_vertices(BODY* body, KRV::krv_array<VERTEX*>& out);  // "ZKI_QUERY::get_vertices"
outcome get_vertices(FACE* face, KRV::krv_array<VERTEX*>& out);
outcome get_vertices(EDGE* edge, KRV::krv_array<VERTEX*>& out);
outcome get_wires(BODY* body, KRV::krv_array<WIRE*>& out);      // "ZKI_QUERY::get_wires"
outcome get_wires(SHELL* shell, KRV::krv_array<WIRE*>& out);
outcome get_point(VERTEX* vertex, KRV::position& out);          // "ZKI_QUERY::get_point"

// Whether the loop is an outer loop of its face, from its winding in the surface's
// parameters: a loop that goes round a periodic direction (the two circles of a
// cylinder's side, a cone's base circle) is not external; a loop through poles (a
// sphere's piece) is; any other loop is external when it runs counter-clockwise seen
// from the face's normal (the outer boundary) and not when it runs clockwise (a
// hole). Tests can script the answer per loop. "ZKI_QUERY::is_loop_external"
outcome is_loop_external(LOOP* loop, bool& external);
// By containment: 1 for the outer shell of its lump, 2 for a shell inside another
// closed shell of its lump (a void); 0 for neither (an open
// shell, a shell of wires, a shell outside a lump). Tests can script the answer per
// shell. "ZKI_QUERY::is_shell_external"
outcome is_shell_external(SHELL* shell, int& kind);
// The face's (u, v) range: the bounds of its loops in the surface parameters, or
// the surface's range for a face without loops. "ZKI_QUERY::param_range"
outcome param_range(FACE* face, KRV::par_box& range);
// Whether the edges lie in one plane. kind 2: they do, with a point on the plane and
// its normal; 1: they lie on one line (no plane is fixed); 0: no common plane.
// "ZKI_QUERY::is_planar"
outcome is_planar(int count, EDGE* const* edges, int& kind, KRV::position& point, KRV::unit_vector& normal);
}  // namespace ZKI_QUERY

class ZKI_BBOX {
public:
    // The tight box of the body in model space; an empty body fails with
    // KRV::err::bad_topology and leaves the box as it was. "ZKI_BBOX::get_box"
    static outcome get_box(BODY* body, KRV::box& out);
    // The tight box of the face in model space (its body's transform applied); a face
    // of no body is taken as it is. "ZKI_BBOX::get_box"
    static outcome get_box(FACE* face, KRV::box& out);
    // The tight box of a bounded curve over its range (src/ops/curve_box.cpp); an
    // unbounded curve fails with KRV::err::bad_geometry. "ZKI_BBOX::get_box"
    static outcome get_box(curve const& c, KRV::box& out);
};
