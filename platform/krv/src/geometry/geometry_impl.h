#pragma once
// Private: what a kernel curve or surface keeps of the geometry engine, and the
// factories that wrap engine geometry as kernel entities.

#include <optional>

#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Handle.hxx>

#include "krv/geometry.h"
#include "krv/topology.h"

struct curve::impl {
    Handle(Geom_Curve) geom;              // unbounded basis, never a trimmed curve
    bool negated = false;                 // kernel t is engine -t
    std::optional<KRV::interval> limits;  // kernel parameters

    double to_engine(double t) const { return negated ? -t : t; }
    double to_kernel(double u) const { return negated ? -u : u; }
    // The engine curve's own range, in engine parameters (unbounded ends as kinds).
    KRV::interval engine_natural_range() const;
    // The kernel range: limits, else the natural range mapped to kernel parameters.
    KRV::interval kernel_range() const;
    // The kernel range in engine parameters (low <= high).
    KRV::interval engine_range() const;
};

struct surface::impl {
    Handle(Geom_Surface) geom;             // never a trimmed surface
    bool left_handed = false;              // kernel normal is dv x du
    std::optional<KRV::par_box> limits;

    KRV::par_box natural_range() const;
    KRV::par_box range() const { return limits ? *limits : natural_range(); }
};

namespace KRV::detail {

// Parameter-space curve of one coedge, kept as the engine keeps it: along the
// engine parameters of its edge's curve, for the edge as it lies in the face's own
// (unoriented) shape; `forward_in_face` tells which of a seam's two curves it is.
struct pcurve_data {
    Handle(Geom2d_Curve) c2d;
    double first = 0.0;
    double last = 0.0;
    bool forward_in_face = true;
};

int curve_kind(Handle(Geom_Curve) const& g);
int surface_kind(Handle(Geom_Surface) const& g);

// Wraps engine geometry as a kernel curve of the matching kind. A trimmed engine
// curve gives its basis with the trim as limits (in kernel parameters). Registered
// in the default stream, or free-standing. Null for null geometry.
curve* new_curve(Handle(Geom_Curve) const& g, bool negated, bool free_standing);
surface* new_surface(Handle(Geom_Surface) const& g, bool left_handed, bool free_standing);
// A copy sharing nothing mutable with the source (registered or free-standing).
curve* copy_curve(curve const& source, bool free_standing);
surface* copy_surface(surface const& source, bool free_standing);

}  // namespace KRV::detail
