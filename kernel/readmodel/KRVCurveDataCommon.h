#pragma once
// Private helpers of the curve and surface adapters: writing kernel values to the
// framework's outputs, end points over a range, and the kernel parameter of a point.

#include <gvx/Enums.h>

#include <krv/bspline.h>
#include <krv/geometry.h>

namespace GVX::readmodel {

inline DataReturnCodeEnum Write(KRV::position const& p, double& x, double& y, double& z) {
    x = p.x();
    y = p.y();
    z = p.z();
    return kDataSuccess;
}

inline DataReturnCodeEnum Write(KRV::vector const& v, double& x, double& y, double& z) {
    x = v.x();
    y = v.y();
    z = v.z();
    return kDataSuccess;
}

// The curve point at the start or end of its range (x, y, z start at 0); answers 0
// whatever the evaluation gave.
template <class XS>
DataReturnCodeEnum RangeEndPoint(XS const& xs, bool atStart, double& x, double& y, double& z) {
    x = y = z = 0.0;
    KRV::interval r = xs.param_range();
    KRV::position p;
    if (xs.evaluate(atStart ? r.start_pt() : r.end_pt(), p) >= 0) Write(p, x, y, z);
    return kDataSuccess;
}

// The kernel parameter of the point xyz on the curve; 1 when none is found.
inline DataReturnCodeEnum KernelParam(KRV::curve_const_xs const& xs, double const* xyz, double& t) {
    double found = 0.0;
    if (!xs.param(KRV::position(xyz[0], xyz[1], xyz[2]), found)) return kDataFailure;
    t = found;
    return kDataSuccess;
}

// The kernel (u, v) of the point xyz on the surface; 1 when none is found.
inline DataReturnCodeEnum KernelParam(KRV::surface_const_xs const& xs, double const* xyz, double* uv) {
    KRV::par_pos found;
    if (!xs.param(KRV::position(xyz[0], xyz[1], xyz[2]), found)) return kDataFailure;
    uv[0] = found.u();
    uv[1] = found.v();
    return kDataSuccess;
}

// The unit vector from the centre to the surface point at (u, v); 1 unless the kernel
// evaluates exactly one level there.
template <class XS>
DataReturnCodeEnum FromCentre(XS const& xs, KRV::position const& centre, double u, double v, double& x, double& y,
                              double& z) {
    KRV::position p;
    KRV::vector d[2];
    if (xs.evaluate(KRV::par_pos(u, v), p, d, 1, 4) != 1) return kDataFailure;
    return Write(KRV::normalise(p - centre), x, y, z);
}

}  // namespace GVX::readmodel
