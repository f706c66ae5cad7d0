#pragma once
// Private: a loop of a face laid out in the surface's parameter space (uv_loop.cpp).
// Each coedge gets its p-curve (the stored one, else the projection of its edge's
// curve) shifted by whole periods so that the loop runs on without jumps; what is
// left at the end is the loop's winding around a periodic or closed direction.
// Jumps between uv points on one 3-D point are poles (sphere poles, cone apexes).
// Used by the materialiser to build seams and poles explicitly, and by the loop
// classification.

#include <vector>

#include <Geom2d_Curve.hxx>
#include <Geom_Surface.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>

#include "krv/topology.h"

namespace KRV::bridge {

// How close two points of the surface are to count as one (a pole, an apex).
inline constexpr double pole_tolerance = 1e-6;

struct uv_use {
    COEDGE const* coedge = nullptr;
    Handle(Geom2d_Curve) c2d;  // along the engine edge's parameter (null: no curve)
    double first = 0.0, last = 0.0;
    bool along = true;  // the coedge runs along its engine edge
    gp_Vec2d shift;     // whole periods added to c2d
    gp_Pnt2d start() const;
    gp_Pnt2d end() const;
};

struct uv_loop {
    std::vector<uv_use> uses;        // loop order
    std::vector<std::size_t> poles;  // i: a pole lies between use i-1 (or the last) and use i
    gp_Vec2d winding;                // end minus start: whole periods
    double area = 0.0;               // signed, in the engine's (u, v) orientation
    bool complete = true;            // every use has a curve and the uses join up
    bool wraps() const { return winding.Magnitude() > 1e-9; }
};

// How far a direction (0: u, 1: v) runs before the surface meets itself again: its
// period, or its whole range where it is closed without being periodic (a B-spline
// closed round an axis); 0 where it stays open. Loops wind round either kind alike.
double closing_period(Handle(Geom_Surface) const& s, int dir);

// The engine parameters of an edge and whether it runs against its engine curve.
bool engine_range(EDGE const* e, double& first, double& last, bool& flipped);

// The base p-curves of a loop's coedges on the surface (no shifts yet).
std::vector<uv_use> uv_uses(LOOP const* loop, Handle(Geom_Surface) const& s);
// Lays the uses out continuously from the first one.
uv_loop walk(std::vector<uv_use> uses, Handle(Geom_Surface) const& s);
// The signed area the uses enclose as laid out (positive counter-clockwise).
double signed_area(std::vector<uv_use> const& uses);
// A loop that runs along the line where a closed direction meets itself and back, pole
// to pole (a sphere's natural loop: its seam up and down), encloses nothing as walked.
// Such a loop is laid out again with its two runs a period apart and poles at the
// jumps, bounding the whole surface with the sign of area `sense` asks for; false (the
// loop untouched) for any other loop.
bool lay_out_along_seam(uv_loop& l, Handle(Geom_Surface) const& s, double sense);

}  // namespace KRV::bridge
