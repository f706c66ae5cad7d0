#pragma once
// Intersections: ZKI_INTERSECT_TEST (where a point lies with respect to a face), ZKI_ICC
// (curve-curve intersection of two kernel curves within their ranges) and ZKI_ICS
// (curve-surface intersection).

#include "krv/containers.h"
#include "krv/outcome.h"
#include "krv/topology.h"
#include "krv/values.h"

class curve;
class surface;

namespace KRV {
// point_on: on the face's surface (within get_resabs()) and inside its boundary or on
// it; point_off: anywhere else.
enum point_containment : int { point_unknown = -1, point_off = 0, point_on = 1 };

// One hit of ZKI_ICC: the point (midway between the two curves' points) and the kernel
// parameters on the first and the second curve.
struct curve_curve_int {
    position point;
    double param1 = 0.0;
    double param2 = 0.0;
};
// One hit of ZKI_ICS: the point on the curve and its kernel parameter there.
struct curve_surface_int {
    position point;
    double param = 0.0;
};
}  // namespace KRV

namespace ZKI_INTERSECT_TEST {
// Null or deleted faces fail (KRV::err::null_argument, entity_not_found), a face
// without surface with KRV::err::bad_geometry. "ZKI_INTERSECT_TEST::point_test"
outcome point_test(KRV::position const& point, FACE* face, KRV::point_containment& containment);
}  // namespace ZKI_INTERSECT_TEST

// Intersects two curves over their kernel ranges (unbounded straights over their
// whole length). Points closer than the tolerance (default get_resabs()) count as
// hits; curves that touch at an end count too. Curves that run together over a
// stretch (straights along one line, arcs of one circle, a spline on another) answer
// the ends of the overlap (one hit when it is a single point); parallel straights
// apart answer none. Bounded curves other than lines and conics are also intersected
// as edges, so that every crossing is found. Hits come ordered along the first curve.
class ZKI_ICC {
public:
    ZKI_ICC(curve const* first, curve const* second) : first_(first), second_(second) {}
    void set_tolerance(double tol) { tol_ = tol; }
    // Null curves fail with KRV::err::null_argument, curves without geometry with
    // KRV::err::bad_geometry; the hits of an earlier compute are dropped first.
    // "ZKI_ICC::compute"
    outcome compute();
    // The number of hits; `out` receives them.
    int get_intersections(KRV::krv_array<KRV::curve_curve_int>& out) const;
    int get_intersections() const { return hits_.count(); }

private:
    curve const* first_;
    curve const* second_;
    double tol_ = KRV::get_resabs();
    KRV::krv_array<KRV::curve_curve_int> hits_;
};

// Intersects a curve, over its whole extent (a straight as an endless line), with a
// surface; hits come ordered along the curve, and the caller tests them against the
// range it cares about.
class ZKI_ICS {
public:
    ZKI_ICS(curve const* c, surface const* s) : curve_(c), surface_(s) {}
    void set_tolerance(double tol) { tol_ = tol; }
    // Null input fails with KRV::err::null_argument; a curve lying in the surface
    // with algorithm_not_done. "ZKI_ICS::compute"
    outcome compute();
    int get_intersections(KRV::krv_array<KRV::curve_surface_int>& out) const;

private:
    curve const* curve_;
    surface const* surface_;
    double tol_ = KRV::get_resabs();
    KRV::krv_array<KRV::curve_surface_int> hits_;
};
