// KRVSphereData: a kernel sphere as framework sphere data.
#include <gvxkrv/KRVSurfaceData.h>

#include "kernel/readmodel/KRVCurveDataCommon.h"

namespace GVX {

namespace {
// Reads a sphere's radius, centre and orientation from the kernel surface on demand. Its two
// reference directions are derived from the centre and a parameter pair, u = 0 for the origin
// direction and this constant for the pole, both with v = 0.
constexpr double kHalfPi = 1.5707963267948966;  // u of the pole
}

KRVSphereData::KRVSphereData(surface const* s, IBaseData const* owner) : KRVSurfaceData(s, owner) {}

DataReturnCodeEnum KRVSphereData::Radius(double& radius) const {
    radius = m_xs.get_radius();
    return kDataSuccess;
}
DataReturnCodeEnum KRVSphereData::Center(double& x, double& y, double& z) const {
    return readmodel::Write(m_xs.get_centre(), x, y, z);
}

DataReturnCodeEnum KRVSphereData::OriginDirection(double& x, double& y, double& z) const {
    return readmodel::FromCentre(m_xs, m_xs.get_centre(), 0.0, 0.0, x, y, z);
}
// At the pole the lines of constant v meet in one point, so v does not affect the result and 0
// serves as well as any value.
DataReturnCodeEnum KRVSphereData::PoleDirection(double& x, double& y, double& z) const {
    return readmodel::FromCentre(m_xs, m_xs.get_centre(), kHalfPi, 0.0, x, y, z);
}
// Hollow tells which side of the sphere is outside, which the centre and radius alone do not
// settle.
DataReturnCodeEnum KRVSphereData::Hollow_ex(bool& hollow) const {
    hollow = m_xs.hollow();
    return kDataSuccess;
}
DataReturnCodeEnum KRVSphereData::VAxis_ex(double& x, double& y, double& z) const {
    return EvaluatedDirection(0.0, 0.0, 2, true, x, y, z);
}
DataReturnCodeEnum KRVSphereData::Param_ex(double const* xyz, double* uv) const {
    return readmodel::KernelParam(m_xs, xyz, uv);
}

}  // namespace GVX
