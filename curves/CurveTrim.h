#pragma once
// Trimming and reversing the library's curves, for the curve factory's trimmed branch.

#include <cmath>
#include <memory>

#include <gvxkrv/GVXCurve.h>

namespace GVX {

class ITrimmedCurveData;

// The basis curve of the data with its trim applied: the finite ParameterRange in
// basis parameters, else the two trim points, then reversed when the sense is
// opposed. Null when the trim cannot be applied to the basis kind (the whole basis
// would misstate the curve). Without any trim the whole basis.
GVXCurve* CreateTrimmedCurve(ITrimmedCurveData const& data);

// The part of the curve over [t0, t1] (its own parameters); null for kinds that
// cannot be trimmed so.
std::unique_ptr<GVXCurve> TrimByParameters(GVXCurve const& curve, double t0, double t1);
// The part from `start` to `end` (points on the curve); null where not supported.
std::unique_ptr<GVXCurve> TrimByPoints(GVXCurve const& curve, GVXPoint const& start, GVXPoint const& end);
// The same curve run the other way; null where not supported.
std::unique_ptr<GVXCurve> Reversed(GVXCurve const& curve);

// The point at parameter t of a polyline whose point i (from `point(i)`) sits at
// parameter i, each segment spanning 1.
template <class PointAt>
GVXPoint PolylinePointAt(PointAt const& point, double t) {
    int i = static_cast<int>(std::floor(t));
    int j = static_cast<int>(std::ceil(t));
    GVXPoint a = point(i);
    if (i == j) return a;
    GVXPoint b = point(j);
    return {(j - t) * a.x + (t - i) * b.x, (j - t) * a.y + (t - i) * b.y, (j - t) * a.z + (t - i) * b.z};
}

}  // namespace GVX
