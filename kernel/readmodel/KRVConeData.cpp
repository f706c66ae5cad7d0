// KRVConeData: a kernel cone (cylinders and elliptic cylinders included) as framework
// cone data, with its approximation over a box.
#include <gvxkrv/KRVSurfaceData.h>

#include <cmath>

#include "kernel/readmodel/KRVCurveDataCommon.h"

namespace GVX {

// Answers the framework's cone queries directly from the kernel surface, and builds a B-spline
// copy when a caller asks for one over a parameter box. The simple readers write kernel values to
// their outputs, while the two derivative directions are evaluated at the parameter origin.
// Approximated_ex works on a limited copy, so the cone itself is unchanged.
KRVConeData::KRVConeData(surface const* s, IBaseData const* owner) : KRVSurfaceData(s, owner) {}

DataReturnCodeEnum KRVConeData::Center(double& x, double& y, double& z) const {
    return readmodel::Write(m_xs.get_centre(), x, y, z);
}
DataReturnCodeEnum KRVConeData::CenterAxis(double& x, double& y, double& z) const {
    return readmodel::Write(m_xs.get_axis(), x, y, z);
}
DataReturnCodeEnum KRVConeData::MajorAxis(double& x, double& y, double& z) const {
    return readmodel::Write(m_xs.get_major_axis(), x, y, z);
}
DataReturnCodeEnum KRVConeData::EllipticRatio(double& ratio) const {
    ratio = m_xs.get_radius_ratio();
    return kDataSuccess;
}
DataReturnCodeEnum KRVConeData::ConeAngle(double& angle) const {
    // The result is in radians, with its sign taken from the expanding flag: a sine of 0.5 gives
    // about 0.524, or -0.524 when the cone is not expanding. A cylinder, with sine 0, gives 0.
    angle = std::asin(m_xs.get_sine_angle());
    if (!m_xs.expanding()) angle = -angle;
    return kDataSuccess;
}
DataReturnCodeEnum KRVConeData::Expanding_ex(bool& expanding) const {
    expanding = m_xs.expanding();
    return kDataSuccess;
}
DataReturnCodeEnum KRVConeData::Hollow_ex(bool& hollow) const {
    hollow = m_xs.hollow();
    return kDataSuccess;
}
DataReturnCodeEnum KRVConeData::OriginUDerivativeDirection_ex(double& x, double& y, double& z) const {
    return EvaluatedDirection(0.0, 0.0, 1, true, x, y, z);
}
DataReturnCodeEnum KRVConeData::OriginVDerivativeDirection_ex(double& x, double& y, double& z) const {
    return EvaluatedDirection(0.0, 0.0, 2, true, x, y, z);
}
DataReturnCodeEnum KRVConeData::Param_ex(double const* xyz, double* uv) const {
    // uv is written only when the kernel finds a parameter; otherwise it keeps the caller's
    // values.
    return readmodel::KernelParam(m_xs, xyz, uv);
}

DataReturnCodeEnum KRVConeData::Approximated_ex(INurbsSurfaceData*& nurbs, double uStart, double uEnd, double vStart,
                                                double vEnd) const {
    KRV::par_box box(KRV::interval(uStart, uEnd), KRV::interval(vStart, vEnd));
    // Refused before the copy is made, so nothing has to be released on this path.
    if (box.empty()) return kDataUnboundedOrDegenerate;
    // The cone itself is left alone: a limited copy is approximated.
    KRV::surface_xs copy(m_xs.make_copy());
    // The copy has to be limited first, because the approximation takes its extent from the
    // surface it is given.
    copy.limit(box).set_checked();
    bs3_surf_def* bspline = nullptr;
    double achieved = 0.0;
    ZKI_APPROX_SURFACE(copy.get()).get_approx(bspline, achieved).set_checked();
    // Destroyed ahead of the null test so that both the failing and the successful path release
    // it.
    copy.destroy().set_checked();
    if (!bspline) return kDataFailure;
    KRV::bs3_surface_xs bs(bspline);
    // A left-handed cone has its u direction flipped in the spline. This comes before
    // param_range() is read below, so the range passed on is that of the reversed spline.
    if (m_xs.left_handed_uv()) bs.reverse_u();
    nurbs = new KRVSplineData(bspline, this, bs.param_range());
    return kDataSuccess;
}

}  // namespace GVX
