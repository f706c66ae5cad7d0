// ZKI_BS3_CURVE_FIT: exact B-spline interpolation of points on the engine's solver.
#include <algorithm>
#include <cmath>
#include <vector>

#include <BSplCLib.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/bspline.h"
#include "krv/curve_fit.h"
#include "krv/testing.h"

using namespace KRV;
using namespace KRV::detail;

// Interpolates points with a clamped B-spline: fit derives parameters and knots from the stored
// points, solves for the poles and keeps the curve in result_. Points must be set before fit, and
// fit must succeed before get_bs3_curve has anything to give. The object owns result_ and hands
// out copies, so a curve obtained from it outlives the object.
ZKI_BS3_CURVE_FIT::~ZKI_BS3_CURVE_FIT() { bs3_curve_xs::destroy(result_); }

// A null array or a count below 1 leaves no points, and the next fit then reports bad geometry. An
// earlier result stays available until that fit.
void ZKI_BS3_CURVE_FIT::set_point_array(int count, position const* points) {
    points_.clear();
    if (count > 0 && points) points_.assign(points, points + count);
}

outcome ZKI_BS3_CURVE_FIT::fit() {
    KRV_ENTRY("ZKI_BS3_CURVE_FIT::fit", degree_, static_cast<int>(points_.size()));
    // The old curve goes before any check, so a failed fit leaves no result rather than a stale
    // one.
    bs3_curve_xs::destroy(result_);
    result_ = nullptr;
    if (degree_ < 1) return outcome(err::bad_argument);
    std::vector<position> pts;
    pts.reserve(points_.size());
    // Repeated neighbours would get equal parameters and make the system singular. Only neighbours
    // are compared, so a closed run keeps its matching first and last points.
    for (position const& p : points_)
        if (pts.empty() || !same_point(pts.back(), p)) pts.push_back(p);
    int const n = static_cast<int>(pts.size());
    if (n < 2) return outcome(err::bad_geometry);
    // Degree d needs at least d + 1 points: three points with degree 3 are fitted with degree 2.
    int const degree = std::min(degree_, n - 1);

    // Chord-length parameters over [0, 1].
    std::vector<double> t(static_cast<std::size_t>(n), 0.0);
    // Points at 0, 3 and 4 on a line get the parameters 0, 0.75 and 1.
    for (int i = 1; i < n; ++i) t[i] = t[i - 1] + std::sqrt((pts[i] - pts[i - 1]).len_sq());
    double const total = t.back();
    for (double& v : t) v /= total;
    t.back() = 1.0;

    // Clamped knots; interior ones average degree consecutive parameters.
    std::vector<double> knots(static_cast<std::size_t>(n + degree + 1), 0.0);
    // With 5 points and degree 3 there are 9 knots: four zeros, one interior knot (t[1] + t[2] +
    // t[3]) / 3 at index 4, and four ones.
    for (int j = 1; j < n - degree; ++j) {
        double sum = 0.0;
        for (int i = j; i < j + degree; ++i) sum += t[i];
        knots[j + degree] = sum / degree;
    }
    for (int j = n; j < n + degree + 1; ++j) knots[j] = 1.0;

    return occt_guarded([&]() -> outcome {
        std::vector<position> poles(pts);
        // At degree 1 the points are already the poles, so nothing is solved.
        if (degree > 1) {
            TColStd_Array1OfReal flat(1, n + degree + 1);
            for (int i = 0; i < n + degree + 1; ++i) flat(i + 1) = knots[i];
            TColStd_Array1OfReal params(1, n);
            TColStd_Array1OfInteger contact(1, n);
            TColgp_Array1OfPnt solved(1, n);
            for (int i = 0; i < n; ++i) {
                params(i + 1) = t[i];
                // Order 0 asks for the point itself at each parameter, not a derivative.
                contact(i + 1) = 0;
                solved(i + 1) = to_gp(pts[i]);
            }
            int problem = 0;
            // The array is both input and output: it goes in holding the points and comes back
            // holding the poles.
            BSplCLib::Interpolate(degree, flat, params, contact, solved, problem);
            if (problem != 0) return outcome(err::approximation_failed);
            for (int i = 0; i < n; ++i) poles[i] = to_krv(solved(i + 1));
        }
        result_ = bs3_curve_xs::make(degree, false, n, poles.data(), nullptr, n + degree + 1, knots.data());
        return result_ ? outcome() : outcome(err::approximation_failed);
    });
}

void ZKI_BS3_CURVE_FIT::get_bs3_curve(bs3_curve_def*& out) const {
    out = result_ ? bs3_curve_const_xs(result_).make_copy() : nullptr;
}
