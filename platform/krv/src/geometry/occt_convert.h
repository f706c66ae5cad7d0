#pragma once
// Private: conversions between kernel values and the geometry engine's, and the
// guard that turns engine exceptions into failed outcomes.

#include <cmath>
#include <exception>
#include <new>

#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>

#include "krv/errors.h"
#include "krv/outcome.h"
#include "krv/values.h"

namespace KRV::detail {

inline gp_Pnt to_gp(position const& p) { return gp_Pnt(p.x(), p.y(), p.z()); }
inline gp_Vec to_gp(vector const& v) { return gp_Vec(v.x(), v.y(), v.z()); }
inline position to_krv(gp_Pnt const& p) { return position(p.X(), p.Y(), p.Z()); }
inline vector to_krv(gp_Vec const& v) { return vector(v.X(), v.Y(), v.Z()); }
inline unit_vector to_krv(gp_Dir const& d) { return unit_vector(d.X(), d.Y(), d.Z()); }
// unit_vector(x, y, z) written out where a call per normal counts: the same operations
// in the same order, so the same numbers.
inline unit_vector unit_of(double x, double y, double z) {
    double const l = std::sqrt(x * x + y * y + z * z);
    if (l > 0.0) {
        x /= l;
        y /= l;
        z /= l;
    }
    unit_vector u;
    u.set_x(x);
    u.set_y(y);
    u.set_z(z);
    return u;
}
// The engine direction as a kernel unit vector, negated when `negated` (the kernel's
// unit_vector(-k) of to_krv(d), normalised again as that does).
inline unit_vector unit_of(gp_Dir const& d, bool negated) {
    unit_vector k = unit_of(d.X(), d.Y(), d.Z());
    return negated ? unit_of(-k.x(), -k.y(), -k.z()) : k;
}

// Tolerance the engine gets for entities that carry none of their own.
inline double engine_tolerance(double own) { return own > Precision::Confusion() ? own : Precision::Confusion(); }

// An interval of engine bounds: infinite ends become the unbounded kinds.
inline interval engine_interval(double lo, double hi) {
    bool lo_inf = Precision::IsNegativeInfinite(lo) || Precision::IsInfinite(lo);
    bool hi_inf = Precision::IsPositiveInfinite(hi) || Precision::IsInfinite(hi);
    if (lo_inf && hi_inf) return interval(interval_infinite);
    if (lo_inf) return interval(interval_finite_above, hi);
    if (hi_inf) return interval(interval_finite_below, lo);
    return interval(lo, hi);
}

// Runs body (answering outcome); engine exceptions and allocation failures become
// failed outcomes instead of leaving the kernel.
template <class Body>
outcome occt_guarded(Body&& body) {
    try {
        return body();
    } catch (Standard_Failure const&) {
        return outcome(err::occt_exception);
    } catch (std::bad_alloc const&) {
        return outcome(err::out_of_memory);
    } catch (std::exception const&) {
        return outcome(err::failed);
    }
}

}  // namespace KRV::detail
