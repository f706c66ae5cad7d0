#pragma once
// External geometry: the callback interfaces curve_evaluator_interface and
// surface_evaluator_interface a host implements, and the makers of kernel curves and
// surfaces that evaluate by calling them back (ZKI_MAKE_CURVE::make_external_curve,
// ZKI_MAKE_SURFACE::make_external_surface). Implemented in src/geometry/external.cpp.
//
// An external curve is an intcurve (type 2), an external surface a spline (type 4),
// both over the evaluator's parameter domain, in the evaluator's own parameters.
// Every point, derivative, projection, approximation and facet of them is computed
// from the evaluator's answers; nothing is sampled ahead. The evaluator must outlive
// every curve or surface made over it; the kernel never deletes one. Copies (make_copy,
// and the copies topology takes, such as ZKI_BREP::set_curve and set_surface) are
// B-splines fitted to the evaluator within 1e-6 in the same parameters when the copy is
// made, so that they may outlive it (a copy for which no such fit is found still calls
// back).
//
// Evaluation: the kernel asks for at most three curve derivatives and two surface
// levels; an evaluator answering fewer than asked makes the kernel evaluation answer
// the number it got, and -1 makes it fail (curve_const_xs::evaluate and
// surface_const_xs::evaluate answer -1). Sides: a curve is asked with side -1 for
// the span below t, 1 above and 0 either; a surface with the kernel quadrant (1 u
// and v above, 2 u below, 3 both below, 4 v below, 0 either).

#include "krv/values.h"

class curve;
class surface;

class curve_evaluator_interface {
public:
    virtual ~curve_evaluator_interface();
    // The finite parameter domain.
    virtual KRV::interval param_range() const = 0;
    virtual bool periodic() const = 0;
    // Writes the `count` parameters where derivative `order` is discontinuous; false when
    // they cannot be given.
    virtual bool discontinuities(int order, int count, double* values) const = 0;
    // How many parameters derivative `order` is discontinuous at; false when unknown.
    virtual bool discontinuities(int order, int& count) const = 0;
    // The point at t and up to nd derivatives into derivs[0 .. nd-1]; answers the number
    // of derivatives written, -1 on failure.
    virtual int evaluate(double t, KRV::position& pos, KRV::vector* derivs, int nd, int side) const = 0;
};

class surface_evaluator_interface {
public:
    virtual ~surface_evaluator_interface();
    // The finite parameter box.
    virtual KRV::par_box param_range() const = 0;
    virtual bool periodic_u() const = 0;
    virtual bool periodic_v() const = 0;
    virtual bool discontinuities(int order, int u_count, int v_count, double* u_values, double* v_values) const = 0;
    virtual bool discontinuities(int order, int& u_count, int& v_count) const = 0;
    // The point at uv (two doubles) and nd derivative levels into derivs: [du, dv] for
    // level 1, then [duu, duv, dvv] for level 2; answers the levels written, -1 on failure.
    virtual int evaluate(double const* uv, KRV::position& pos, KRV::vector* derivs, int nd, int quadrant) const = 0;
};

namespace ZKI_MAKE_CURVE {
// A free-standing intcurve calling back `evaluator` (borrowed; the caller destroys the
// curve with curve_xs::destroy before the evaluator). Null for a null evaluator or a
// domain that is not finite and non-empty. "ZKI_MAKE_CURVE::make_external_curve"
curve* make_external_curve(curve_evaluator_interface* evaluator);
}  // namespace ZKI_MAKE_CURVE

namespace ZKI_MAKE_SURFACE {
// A free-standing spline surface calling back `evaluator`, as make_external_curve.
// "ZKI_MAKE_SURFACE::make_external_surface"
surface* make_external_surface(surface_evaluator_interface* evaluator);
}  // namespace ZKI_MAKE_SURFACE
