#pragma once
// Transforming kernel curves: in place through the accessor, or as a new curve.
//
// Any affine transform is exact for every kind: a straight stays a straight, an
// ellipse an ellipse (a shear makes new principal axes), a B-spline moves its
// control points. Parameters: a straight's parameter stays arc length (limits scale
// with the transform), an ellipse's stays its angle from the (new) major axis, a
// B-spline's is unchanged. A singular transform fails with KRV::err::bad_argument.

#include "krv/geometry.h"
#include "krv/outcome.h"
#include "krv/values.h"

namespace KRV {

// Transforms the held curve in place; a null curve or a singular transform leaves
// everything unchanged. "curve_xs::transform"
curve_xs& operator*=(curve_xs& xs, transf const& t);

}  // namespace KRV

namespace ZKI_MAKE_CURVE {
// A new free-standing curve, the transformed copy of c (null on failure).
// "ZKI_MAKE_CURVE::transform"
outcome transform(curve const* c, KRV::transf const& t, curve*& out);
}  // namespace ZKI_MAKE_CURVE
