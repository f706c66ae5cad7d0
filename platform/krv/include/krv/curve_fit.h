#pragma once
// ZKI_BS3_CURVE_FIT: a B-spline of a chosen degree through a list of points.

#include <vector>

#include "krv/outcome.h"
#include "krv/values.h"

class bs3_curve_def;

// Interpolates the points exactly with a non-rational B-spline (platform's choice):
// parameters by chord length over [0, 1], interior knots by averaging the parameters,
// end knots clamped. Degree 1 gives the polyline: the points are its control points and
// the parameters its knots. Consecutive points that coincide within get_resabs() count
// once; with fewer distinct points than degree + 1 the degree drops to their count - 1.
// A closed point list (last point on the first) gives a closed curve.
// fit() fails, leaving no B-spline, for a degree below 1 (KRV::err::bad_argument), for
// fewer than two distinct points or missing points (KRV::err::bad_geometry) and when
// the engine cannot solve the system (KRV::err::approximation_failed).
// "ZKI_BS3_CURVE_FIT::fit" (logged with the degree and the point count)
class ZKI_BS3_CURVE_FIT {
public:
    ZKI_BS3_CURVE_FIT() = default;
    ~ZKI_BS3_CURVE_FIT();
    ZKI_BS3_CURVE_FIT(ZKI_BS3_CURVE_FIT const&) = delete;
    ZKI_BS3_CURVE_FIT& operator=(ZKI_BS3_CURVE_FIT const&) = delete;

    void set_degree(int degree) { degree_ = degree; }
    // Copies the points.
    void set_point_array(int count, KRV::position const* points);
    outcome fit();
    // A new copy of the fitted B-spline for the caller to destroy (bs3_curve_xs::destroy);
    // null when no fit succeeded.
    void get_bs3_curve(bs3_curve_def*& out) const;

private:
    int degree_ = 3;
    std::vector<KRV::position> points_;
    bs3_curve_def* result_ = nullptr;
};
