// KRVEllipseData: a kernel ellipse as framework ellipse data.
#include <gvxkrv/KRVCurveData.h>

#include "kernel/readmodel/KRVCurveDataCommon.h"

namespace GVX {

// Answers questions about an ellipse by reading the kernel curve through m_xs at the time of each
// call, so no copied values have to be kept in step. Centre, normal and major axis go out through
// the shared Write helper, and both end point methods go through CurveEndPoint, which leaves the
// choice of end to RangeEndPoint.
KRVEllipseData::KRVEllipseData(curve const* c, IBaseData const* owner) : KRVCurveData(c, owner) {}

DataReturnCodeEnum KRVEllipseData::Center(double& x, double& y, double& z) const {
    return readmodel::Write(m_xs.get_centre(), x, y, z);
}
DataReturnCodeEnum KRVEllipseData::CenterAxis(double& x, double& y, double& z) const {
    return readmodel::Write(m_xs.get_normal(), x, y, z);
}
DataReturnCodeEnum KRVEllipseData::MajorAxis(double& x, double& y, double& z) const {
    return readmodel::Write(m_xs.get_major_axis(), x, y, z);
}
// A quotient of two radii says nothing about size, so a caller cannot rebuild the ellipse from
// this value alone.
DataReturnCodeEnum KRVEllipseData::EllipticRatio(double& ratio) const {
    ratio = m_xs.get_radius_ratio();
    return kDataSuccess;
}

DataReturnCodeEnum KRVEllipseData::CurveEndPoint(bool atStart, double& x, double& y, double& z) const {
    return readmodel::RangeEndPoint(m_xs, atStart, x, y, z);
}
DataReturnCodeEnum KRVEllipseData::StartPoint_ex(double& x, double& y, double& z) const {
    return CurveEndPoint(true, x, y, z);
}
DataReturnCodeEnum KRVEllipseData::EndPoint_ex(double& x, double& y, double& z) const {
    return CurveEndPoint(false, x, y, z);
}
DataReturnCodeEnum KRVEllipseData::Param_ex(double const* xyz, double& t) const {
    return readmodel::KernelParam(m_xs, xyz, t);
}

}  // namespace GVX
