#pragma once
// Private: what a kernel curve or surface keeps of the geometry engine, the mapping
// between kernel and engine parameters, the B-spline definitions, and the factories
// that wrap engine geometry as kernel entities.

#include <cstddef>
#include <optional>
#include <utility>

#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Handle.hxx>

#include "entity_pool.h"
#include "krv/bspline.h"
#include "krv/geometry.h"
#include "krv/topology.h"

struct curve::impl : KRV::detail::pooled {
    Handle(Geom_Curve) geom;              // unbounded basis, never a trimmed curve
    bool negated = false;                 // kernel t is engine -t
    std::optional<KRV::interval> limits;  // kernel parameters
    // A straight's engine root and direction, read by evaluation without an engine
    // call; valid while `line_of` is the engine curve (cache_line() after changing it
    // in place).
    Geom_Curve const* line_of = nullptr;
    double line_root[3] = {0, 0, 0};
    double line_dir[3] = {0, 0, 0};
    void cache_line();

    double to_engine(double t) const { return negated ? -t : t; }
    double to_kernel(double u) const { return negated ? -u : u; }
    // The engine curve's own range, in engine parameters (unbounded ends as kinds).
    KRV::interval engine_natural_range() const;
    // The kernel range: limits, else the natural range mapped to kernel parameters.
    KRV::interval kernel_range() const;
    // The kernel range in engine parameters (low <= high).
    KRV::interval engine_range() const;
};

// A surface entity owned by another surface's data (an offset surface's base): made
// free-standing, copied with it, deleted with it; never shared.
struct owned_surface {
    surface* s = nullptr;
    owned_surface() = default;
    explicit owned_surface(surface* p) : s(p) {}
    owned_surface(owned_surface const& other);
    owned_surface& operator=(owned_surface const&) = delete;
    ~owned_surface();
};

// The engine surface of a kernel surface, with the analytic class it is of exactly
// (plane, cylinder, cone, sphere, torus; none otherwise) found whenever it is set, so
// that evaluation applies the engine's formulas to its frame and radii without a type
// query or a virtual call. The class is trusted only while the held object is the one
// it was found for; the frame and radii are read from the object at each call, so an
// engine surface moved in place stays right.
namespace KRV::detail {
class engine_surface : public Handle(Geom_Surface) {
public:
    enum analytic_kind : unsigned char { none, plane, cylinder, cone, sphere, torus };
    engine_surface() = default;
    engine_surface(Handle(Geom_Surface) const& g) : Handle(Geom_Surface)(g) { classify(); }
    engine_surface(engine_surface const&) = default;
    engine_surface(engine_surface&&) = default;
    engine_surface& operator=(engine_surface const&) = default;
    template <class G>
    engine_surface& operator=(G&& g) {
        Handle(Geom_Surface)::operator=(std::forward<G>(g));
        classify();
        return *this;
    }
    void Nullify() {
        Handle(Geom_Surface)::Nullify();
        classify();
    }
    analytic_kind analytic() const { return of_ == get() ? kind_ : none; }

private:
    void classify();  // src/geometry/surface.cpp
    Geom_Surface const* of_ = nullptr;
    analytic_kind kind_ = none;
};
}  // namespace KRV::detail

// Kernel (u, v) -> engine (U, V): a = u * u_scale, b = v * v_scale, then (U, V) =
// (b, a) when swapped, else (a, b). Limits are kept in engine parameters.
struct surface::impl : KRV::detail::pooled {
    KRV::detail::engine_surface geom;          // never a trimmed surface
    bool left_handed = false;                  // kernel normal is minus the engine normal
    bool swapped = false;                      // kernel u is engine V
    double u_scale = 1.0;
    double v_scale = 1.0;
    bool lemon = false;                        // torus: the inner part of a self-intersecting one
    std::optional<KRV::par_box> limits;        // engine parameters
    std::optional<KRV::par_box> natural_box;   // engine parameters, when narrower than the engine's
    owned_surface offset_base;                 // offset surfaces: the base

    KRV::par_box natural_range() const;        // engine parameters
    KRV::par_box range() const { return limits ? *limits : natural_range(); }  // engine parameters
    KRV::par_box kernel_range() const { return to_kernel(range()); }
    // Kernel handedness: the kernel normal is dv x du.
    bool left_handed_uv() const { return left_handed != swapped; }

    void to_engine(double u, double v, double& U, double& V) const;
    void to_kernel(double U, double V, double& u, double& v) const;
    KRV::par_box to_kernel(KRV::par_box const& engine) const;
    KRV::par_box to_engine(KRV::par_box const& kernel) const;
    // The engine's periodicity and period for a kernel direction (0 u, 1 v).
    bool engine_periodic(int dir) const;
    double kernel_period(int dir) const;
};

// B-spline definitions: engine B-splines, in kernel parameters.
class bs3_curve_def {
public:
    Handle(Geom_BSplineCurve) geom;
};
class bs2_curve_def {
public:
    Handle(Geom2d_BSplineCurve) geom;
};
class bs3_surf_def {
public:
    Handle(Geom_BSplineSurface) geom;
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

// Engine geometry the kernel makes by the thousand (the lines and planes of an imported
// body) in the entity pools rather than one heap block each. It is the engine class
// itself to every caller: its type, copies and transformations are the engine's.
template <class G>
class pooled_engine final : public G {
public:
    using G::G;
    static void* operator new(std::size_t size) { return allocate_entity(size); }
    static void operator delete(void* p, std::size_t size) noexcept { free_entity(p, size); }
};

// A 2-D B-spline turned to run the other way with its parameter negated (s -> -s),
// in place: the kernel's convention between a coedge and an edge it runs against
// (src/geometry/pcurve.cpp).
void negate_parameter(Handle(Geom2d_BSplineCurve) const& bs);

// The kind of engine geometry; asked once, when a kernel entity is made for it.
int curve_kind(Handle(Geom_Curve) const& g);
int surface_kind(Handle(Geom_Surface) const& g);

// Wraps engine geometry as a kernel curve of the matching kind. A trimmed engine
// curve gives its basis with the trim as limits (in kernel parameters). Registered
// in the default stream, or free-standing. Null for null geometry.
curve* new_curve(Handle(Geom_Curve) g, bool negated, bool free_standing);
// Surfaces: the analytic kinds get the kernel parameterisation (swapped for cone,
// sphere and torus); an engine offset surface gets a base entity.
surface* new_surface(Handle(Geom_Surface) const& g, bool left_handed, bool free_standing);
// The same with a prepared description (parameter map, natural box, base).
surface* new_surface(surface::impl_ptr data, bool free_standing);
// A copy sharing nothing mutable with the source (registered or free-standing).
curve* copy_curve(curve const& source, bool free_standing);
surface* copy_surface(surface const& source, bool free_standing);

// The span (from, to) of knot indices for one-sided evaluation at a parameter that
// LocateU placed between knots i1 and i2 (i1 == i2: on that knot) of first..last.
void knot_span(int i1, int i2, int first, int last, int side, int& from, int& to);
// One-sided evaluation of engine B-splines at knots of reduced continuity: the span
// index pair (from, to) for OCCT's LocalD*, chosen below (side < 0) or above t.
void bspline_span(Handle(Geom_BSplineCurve) const& g, double u, int side, int& from, int& to);
void bspline_span(Handle(Geom2d_BSplineCurve) const& g, double u, int side, int& from, int& to);
void bspline_span_u(Handle(Geom_BSplineSurface) const& g, double u, int side, int& from, int& to);
void bspline_span_v(Handle(Geom_BSplineSurface) const& g, double v, int side, int& from, int& to);
// Engine D0..D3 of a curve with the side honoured for B-splines; answers the levels.
int engine_curve_derivs(Handle(Geom_Curve) const& g, double u, int levels, int side, gp_Pnt& p, gp_Vec* v);
// A plane kind's kernel normal (plane_const_xs::get_normal); zero when the engine surface
// is no plane (src/geometry/surface.cpp).
KRV::unit_vector plane_normal(surface::impl const& d);
// Engine D0..D2 of an analytic engine surface (engine_surface::analytic() not none)
// through the engine's own formulas, levels above 2 as 2 (d: U, V, UU, UV, VV; none
// for level 0); answers the levels, -1 for a surface that is not analytic
// (src/geometry/surface.cpp).
int analytic_surface_derivs(engine_surface const& g, double U, double V, int levels, gp_Pnt& p, gp_Vec* d);
// Engine D0..D2 of a surface with the quadrant honoured for B-splines (engine
// directions: below in U when ubelow, in V when vbelow).
int engine_surface_derivs(Handle(Geom_Surface) const& g, double U, double V, int levels, bool ubelow, bool vbelow,
                          gp_Pnt& p, gp_Vec* d);
// Whether a boundary of an engine surface shrinks to a point: dir 0 the U boundary at
// U = at (V varies over [lo, hi]), dir 1 the V boundary at V = at.
bool engine_boundary_degenerate(Handle(Geom_Surface) const& g, int dir, double at, double lo, double hi);

}  // namespace KRV::detail
