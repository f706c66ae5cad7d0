#pragma once
// KRVBsplineCurveFitUtil: a B-spline of a given degree through points, handed back as
// plain framework values. Implemented in curves/KRVBsplineCurveFitUtil.cpp.

#include <gvxkrv/Export.h>

#include <gvx/Vector.h>

#include <vector>

namespace GVX {

class GVXKRV_EXPORT KRVBsplineCurveFitUtil {
public:
    // Fits with the kernel's curve fit. On success the outputs describe the fitted curve
    // alone: its control points, flat knots, weights (empty for a non-rational curve)
    // and closedness. False, and every output untouched, when no curve came back.
    static bool Fit(std::vector<Position> const& points, int degree, std::vector<Position>& controlPoints,
                    std::vector<double>& knots, std::vector<double>& weights, bool& closed);
};

}  // namespace GVX
