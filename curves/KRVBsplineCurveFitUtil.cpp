// KRVBsplineCurveFitUtil: ZKI_BS3_CURVE_FIT's B-spline as control points, knots and weights.
#include <gvxkrv/KRVBsplineCurveFitUtil.h>

#include <krv/bspline.h>
#include <krv/curve_fit.h>

namespace GVX {

bool KRVBsplineCurveFitUtil::Fit(std::vector<Position> const& points, int degree,
                                 std::vector<Position>& controlPoints, std::vector<double>& knots,
                                 std::vector<double>& weights, bool& closed) {
    std::vector<KRV::position> positions;
    positions.reserve(points.size());
    for (Position const& p : points) positions.emplace_back(p.X(), p.Y(), p.Z());
    ZKI_BS3_CURVE_FIT fit;
    fit.set_degree(degree);
    fit.set_point_array(static_cast<int>(positions.size()), positions.data());
    fit.fit().set_checked();
    bs3_curve_def* bspline = nullptr;
    fit.get_bs3_curve(bspline);
    if (!bspline) return false;
    KRV::bs3_curve_xs bs(bspline);

    // The outputs are replaced as a whole, so they always describe one curve.
    int const n = bs.num_control_points();
    std::vector<KRV::position> poles(static_cast<std::size_t>(n));
    if (n > 0) bs.control_points(poles.data());
    controlPoints.clear();
    controlPoints.reserve(poles.size());
    for (KRV::position const& p : poles) controlPoints.emplace_back(p.x(), p.y(), p.z());
    knots.assign(static_cast<std::size_t>(bs.num_knots()), 0.0);
    if (!knots.empty()) bs.knots(knots.data());
    // Weights only for a rational curve, as the kernel keeps them.
    weights.clear();
    if (bs.rational() && n > 0) {
        weights.resize(static_cast<std::size_t>(n));
        bs.weights(weights.data());
    }
    closed = bs.closed();
    bs.destroy();
    return true;
}

}  // namespace GVX
