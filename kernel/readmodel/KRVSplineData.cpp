// KRVSplineData: a kernel B-spline surface as framework NURBS surface data, with its
// control net and weights cached.
#include <gvxkrv/KRVSurfaceData.h>

#include <krv/containers.h>

namespace GVX {

// Presents a B-spline surface as NURBS data, copying the control net and weights once at
// construction and reading degrees, counts and knots from the kernel surface on each call. The
// cached arrays follow the surface's own layout, so ControlPoint must index them the same way. The
// box passed in is kept apart from the surface's full parameter range, and each has its own query.
KRVSplineData::KRVSplineData(bs3_surf_def* bspline, IBaseData const* owner, KRV::par_box const& box)
    : KRVSurfaceData(bspline, owner), m_box(box) {
    int n = m_xs.num_control_points_u() * m_xs.num_control_points_v();
    if (n < 1) return;
    m_points = KRV::krv_alloc_array<KRV::position>(static_cast<std::size_t>(n));
    if (m_points) m_xs.control_points(m_points);
    // Weights are stored only for a rational surface; otherwise ControlPoint reports w as 1.
    if (m_xs.rational()) {
        m_weights = KRV::krv_alloc_array<double>(static_cast<std::size_t>(n));
        if (m_weights) m_xs.weights(m_weights);
    }
}

// Releases both arrays through the kernel's allocator and destroys the surface behind m_xs, so the
// surface must not be used after this adapter.
KRVSplineData::~KRVSplineData() {
    KRV::krv_free_array(m_points);
    KRV::krv_free_array(m_weights);
    m_xs.destroy();
}

DataReturnCodeEnum KRVSplineData::UDegree(int& degree) const {
    degree = m_xs.degree_u();
    return kDataSuccess;
}
DataReturnCodeEnum KRVSplineData::VDegree(int& degree) const {
    degree = m_xs.degree_v();
    return kDataSuccess;
}
DataReturnCodeEnum KRVSplineData::NumberOfUKnots(int& count) const {
    count = m_xs.num_knots_u();
    return kDataSuccess;
}
DataReturnCodeEnum KRVSplineData::NumberOfVKnots(int& count) const {
    count = m_xs.num_knots_v();
    return kDataSuccess;
}
DataReturnCodeEnum KRVSplineData::NumberOfUControlPts(int& count) const {
    count = m_xs.num_control_points_u();
    return kDataSuccess;
}
DataReturnCodeEnum KRVSplineData::NumberOfVControlPts(int& count) const {
    count = m_xs.num_control_points_v();
    return kDataSuccess;
}
DataReturnCodeEnum KRVSplineData::IsRational(bool& rational) const {
    rational = m_xs.rational();
    return kDataSuccess;
}

DataReturnCodeEnum KRVSplineData::UKnot(int i, double& value) const {
    // The index is checked here, before the kernel is asked; on failure value keeps its old
    // content.
    if (i < 0 || i >= m_xs.num_knots_u()) return kDataFailure;
    value = m_xs.knot_u(i);
    return kDataSuccess;
}

DataReturnCodeEnum KRVSplineData::VKnot(int i, double& value) const {
    if (i < 0 || i >= m_xs.num_knots_v()) return kDataFailure;
    value = m_xs.knot_v(i);
    return kDataSuccess;
}

DataReturnCodeEnum KRVSplineData::ControlPoint(int iu, int iv, double& x, double& y, double& z, double& w) const {
    int nu = m_xs.num_control_points_u(), nv = m_xs.num_control_points_v();
    if (iu < 0 || iu >= nu || iv < 0 || iv >= nv || !m_points) return kDataFailure;
    // The net is stored with v running fastest. With nv = 4, the point iu = 2, iv = 1 is at 2 * 4
    // + 1 = 9; swapping the roles would return wrong points without any error.
    int k = iu * nv + iv;
    x = m_points[k].x();
    y = m_points[k].y();
    z = m_points[k].z();
    w = m_weights ? m_weights[k] : 1.0;
    return kDataSuccess;
}

DataReturnCodeEnum KRVSplineData::KnotTolerance(double& tolerance) const {
    tolerance = 0.0;
    return kDataSuccess;
}

// Reports the box given at construction, which can be narrower than the surface;
// SplineParameterBounds reports the range of the B-spline itself.
DataReturnCodeEnum KRVSplineData::ParameterRange(ParameterBox& box) const {
    box = ParameterBox(KRVUtil::ConvertKRVInvertalToGVXInvertal(m_box.u_range()),
                       KRVUtil::ConvertKRVInvertalToGVXInvertal(m_box.v_range()));
    return kDataSuccess;
}

DataReturnCodeEnum KRVSplineData::SplineParameterBounds(double& uStart, double& uEnd, double& vStart,
                                                        double& vEnd) const {
    return BoundsOf(m_xs.param_range(), uStart, uEnd, vStart, vEnd);
}

}  // namespace GVX
