#pragma once
// Test controls for geometry (test-only API, beside krv/testing.h): direct builders
// of bodies in a chosen shape and kernel order, geometry measures computed by the
// engine, and scripted answers of the loop and shell classification.
//
// Everything built here lands in the current default stream like any entity; the
// geometry makers answer geometry registered there too, to be handed to a face or
// edge of a builder (which then owns it).

#include <vector>

#include "krv/geometry.h"
#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

namespace KRV::testing {

// ---- geometry for the builders -------------------------------------------------------
curve* make_straight_curve(position const& a, position const& b);  // unbounded; t = 0 at a, |b - a| at b
curve* make_circle_curve(position const& centre, unit_vector const& normal, vector const& radius_axis);
surface* make_plane_surface(position const& root, unit_vector const& normal);
surface* make_cylinder_surface(position const& base, unit_vector const& axis, double radius);
surface* make_sphere_surface(position const& centre, double radius);
// A torus about the axis through the centre (major radius > minor radius).
surface* make_torus_surface(position const& centre, unit_vector const& axis, double major_radius,
                            double minor_radius);
// Makes the surface's parameterisation left-handed (normal dv x du) or right-handed,
// keeping its parameters (the normal turns over).
void set_left_handed(surface* s, bool left_handed);
// A copy of free-standing geometry registered in the default stream, to be handed to
// a face or edge of a builder.
curve* registered_copy(curve const* c);
surface* registered_copy(surface const* s);

// ---- scripted approximation results ------------------------------------------------
// Queries of set_scripted_answer (krv/testing.h) read by ZKI_APPROX_SURFACE.
namespace scripts {
inline constexpr char const* approx_u_start = "ZKI_APPROX_SURFACE:u_start";
inline constexpr char const* approx_u_end = "ZKI_APPROX_SURFACE:u_end";
}  // namespace scripts
// The approximation of this surface answers a B-spline whose u range is [start, end]
// (its u knots mapped linearly). Cleared by reset().
void script_approx_u_range(surface const* s, int start, int end);

// ---- topology in the order it is added -------------------------------------------------
class body_builder {
public:
    body_builder();  // makes the body
    BODY* body() const { return body_; }
    LUMP* lump();
    SHELL* shell(LUMP* lump);
    FACE* face(SHELL* shell, surface* geometry, bool reversed = false);
    LOOP* loop(FACE* face);
    WIRE* wire(SHELL* shell, bool closed = false);
    VERTEX* vertex(position const& p);
    // An edge between the vertices on the curve (null for an edge without geometry).
    // Its bounds are the vertices' parameters on the curve (the full period for a
    // closed curve with one vertex), taken in the edge's direction.
    EDGE* edge(VERTEX* start, VERTEX* end, curve* geometry, bool reversed = false);
    // The same with explicit bounds (curve parameters, low <= high).
    EDGE* edge(VERTEX* start, VERTEX* end, curve* geometry, interval const& bounds, bool reversed = false);
    COEDGE* coedge(LOOP* loop, EDGE* edge, bool reversed = false);
    COEDGE* coedge(WIRE* wire, EDGE* edge, bool reversed = false);

private:
    BODY* body_;
};

// ---- ready-made bodies ------------------------------------------------------------------
// A closed solid: one lump, one shell, one sphere face without loops.
BODY* build_sphere_without_loops(position const& centre, double radius);
// The same for a full torus.
BODY* build_torus_without_loops(position const& centre, unit_vector const& axis, double major_radius,
                                double minor_radius);
// A sheet: one cylinder face of radius r about the z axis from z = 0 to z = h, as
// the engine makes it: one loop of four coedges, the two circles and the seam twice
// in opposite senses (the two seam coedges are partners on the same face).
BODY* build_seam_sheet(double radius, double height);
// A wire body through the points (one lump, shell and wire; straight edges).
BODY* build_wire_body(std::vector<position> const& points, bool closed);
// A wire body of one edge without geometry, both ends at the point.
BODY* build_curveless_edge_body(position const& at);
// A wire body of one edge on an unbounded straight, with vertices at root and
// root + direction but no bounds of its own (its range is infinite).
BODY* build_unbounded_straight_edge(position const& root, unit_vector const& direction);
// A closed solid of one lump with two shells: the block outer_low..outer_high and a
// void inner_low..inner_high inside it (shell order: outer, void).
BODY* build_solid_with_void(position const& outer_low, position const& outer_high, position const& inner_low,
                            position const& inner_high);
// A closed solid with a spline side: the profile in z = 0 bounded by the segment from
// (0, 0) to (4, 0) and a B-spline arc back through (2, 1.5), extruded to z = height.
// Faces: two planar caps (each with a spline edge), a planar side, a spline side.
BODY* build_spline_sided_prism(double height);
// The block low..high whose top face holds an edge inside it (from a quarter to three
// quarters of the way across in x, half way in y), as splitting leaves one: the top
// face gets a loop of that edge there and back.
BODY* build_block_with_residue_edge(position const& low, position const& high);
// A closed solid torus about the z axis through the centre, as the engine makes it in
// the kernel style: one lump, one shell, one torus face without loops.
BODY* build_torus(position const& centre, double major_radius, double minor_radius);
// A body of `count` unit cubes in a row along x (cube i spans [2i, 2i + 1] x [0, 1] x
// [0, 1]), each a lump of its own: 6 faces, 12 edges and 8 vertices per cube.
BODY* build_block_row(int count);
// A planar sheet (z = 0): the square [0, size]^2 with two square holes, its loops in
// the order [hole, hole, outer].
BODY* build_plate_with_holes(double size);

// ---- through the engine ------------------------------------------------------------------
// Materialises the body and rebuilds it as a new body in the default stream, the
// attributes carried across as by any operation that leaves the shape unchanged.
outcome round_trip(BODY const* body, BODY*& out);

// ---- measures (computed by the engine; NaN when the entity cannot be materialised) ---
double volume(BODY const* body);
// The engine's validity check of the materialised body (false when it cannot be made).
bool is_valid(BODY const* body);
double area(FACE const* face);
double area(BODY const* body);

// ---- scripted classification (cleared by reset()) -----------------------------------
void script_loop_external(LOOP const* loop, bool external);
void script_shell_external(SHELL const* shell, int kind);

}  // namespace KRV::testing
