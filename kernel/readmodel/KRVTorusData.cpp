// KRVTorusData: a kernel torus as framework torus data.
#include <gvxkrv/KRVSurfaceData.h>

#include "kernel/readmodel/KRVCurveDataCommon.h"

namespace GVX {

KRVTorusData::KRVTorusData(surface const* s, IBaseData const* owner) : KRVSurfaceData(s, owner) {}

DataReturnCodeEnum KRVTorusData::Center(double& x, double& y, double& z) const {
    return readmodel::Write(m_xs.get_centre(), x, y, z);
}
DataReturnCodeEnum KRVTorusData::CenterAxis(double& x, double& y, double& z) const {
    return readmodel::Write(m_xs.get_normal(), x, y, z);
}
// Both radii are the kernel's values as they stand: no sign is dropped and no unit is converted
// here.
DataReturnCodeEnum KRVTorusData::MajorRadius(double& radius) const {
    radius = m_xs.get_major_radius();
    return kDataSuccess;
}
DataReturnCodeEnum KRVTorusData::MinorRadius(double& radius) const {
    radius = m_xs.get_minor_radius();
    return kDataSuccess;
}
// Works from the centre and the parameters u = 0, v = 0, so the answer follows the torus's own
// parametrisation and not a fixed world direction.
DataReturnCodeEnum KRVTorusData::OriginDirection(double& x, double& y, double& z) const {
    return readmodel::FromCentre(m_xs, m_xs.get_centre(), 0.0, 0.0, x, y, z);
}
DataReturnCodeEnum KRVTorusData::Hollow_ex(bool& hollow) const {
    hollow = m_xs.hollow();
    return kDataSuccess;
}
DataReturnCodeEnum KRVTorusData::IsLemon(bool& lemon) const {
    lemon = m_xs.lemon();
    return kDataSuccess;
}
// Evaluated at the same parameters, u = 0 and v = 0, as OriginDirection; the two have to stay on
// the same point to describe one frame.
DataReturnCodeEnum KRVTorusData::VAxis_ex(double& x, double& y, double& z) const {
    return EvaluatedDirection(0.0, 0.0, 2, true, x, y, z);
}
DataReturnCodeEnum KRVTorusData::Param_ex(double const* xyz, double* uv) const {
    return readmodel::KernelParam(m_xs, xyz, uv);
}

}  // namespace GVX
