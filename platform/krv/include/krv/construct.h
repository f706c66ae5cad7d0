#pragma once
// Primitive solids, built by the geometry engine and rebuilt as kernel bodies in the
// current default stream (krv/topology.h describes the result's kernel style: a
// sphere has one face without loops, a cylinder's side face two circular loops).
// Every call goes through the test controls' entry hook under its name.
// Dimensions below get_resabs() fail with KRV::err::bad_argument; body is null on
// any failure.

#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

class curve;

namespace ZKI_CONSTRUCT {

// The axis-aligned block between two opposite corners (given in any order).
// 6 planar faces, 12 edges, 8 vertices. "ZKI_CONSTRUCT::solid_block"
outcome solid_block(KRV::position const& corner1, KRV::position const& corner2, BODY*& body);

// The full sphere about the centre: one face without loops. "ZKI_CONSTRUCT::solid_sphere"
outcome solid_sphere(KRV::position const& centre, double radius, BODY*& body);

// A cylinder, cone or frustum along the axis from bottom to top. The bottom section
// is an ellipse with major_radius along the major axis and minor_radius across it
// (a circle when they are equal); the top section has top_radius along the major
// axis and the same ratio. top_radius 0 makes a cone with its apex at top. The major
// axis points from the axis towards major_axis_point (projected onto the bottom
// plane); without it (null) it is some direction perpendicular to the axis.
// Circular solids have a planar face at each end and a conical (cylindrical) side
// face bounded by circles; elliptic ones have spline faces.
// "ZKI_CONSTRUCT::solid_cylinder_cone"
outcome solid_cylinder_cone(KRV::position const& bottom, KRV::position const& top, double major_radius,
                            double minor_radius, double top_radius, KRV::position const* major_axis_point,
                            BODY*& body);

// An edge over the curve's range, or over `range` (kernel parameters, inside the
// curve's), with vertices at its ends (one vertex for a closed curve's full range),
// in the default stream. The edge gets its own copy of the curve: the caller keeps
// (and destroys) the given one. An unbounded range fails with KRV::err::bad_argument.
// `policy` is accepted and not used. "ZKI_CONSTRUCT::edge_from_curve"
outcome edge_from_curve(curve const* geometry, EDGE*& edge, KRV::interval const* range = nullptr, int policy = 0);

// A new sheet body in the default stream: one lump, one shell holding a copy of each
// face in order (with its loops, edges, geometry and attributes; the given faces stay
// where they are, and copies of faces that share an edge each get their own), with
// the body transform of the first face's body.
// A count below 1 fails with KRV::err::bad_argument, a null face with null_argument,
// a deleted one with entity_not_found; sheet is null on failure.
// "ZKI_CONSTRUCT::sheet_from_faces" (src/ops/sheet_from_faces.cpp)
outcome sheet_from_faces(int count, FACE* const* faces, BODY*& sheet);

}  // namespace ZKI_CONSTRUCT
