// KRVPlaneData: a kernel plane as framework plane data.
#include <gvxkrv/KRVSurfaceData.h>

#include "kernel/readmodel/KRVCurveDataCommon.h"

namespace GVX {

// Describes a plane by its root point and normal, read directly from the kernel surface, and by
// two axes obtained by evaluating the surface. Param_ex goes the other way, from a space point to
// u and v.
KRVPlaneData::KRVPlaneData(surface const* s, IBaseData const* owner) : KRVSurfaceDataBase(s, owner) {}

DataReturnCodeEnum KRVPlaneData::Center(double& x, double& y, double& z) const {
    return readmodel::Write(m_xs.get_root_point(), x, y, z);
}
DataReturnCodeEnum KRVPlaneData::Normal(double& x, double& y, double& z) const {
    return readmodel::Write(m_xs.get_normal(), x, y, z);
}
DataReturnCodeEnum KRVPlaneData::UAxis(double& x, double& y, double& z) const {
    return EvaluatedDirection(1.0, 0.0, 1, false, x, y, z);
}
// Differs from UAxis only in the third argument, 2 in place of 1; the two calls should otherwise
// stay alike.
DataReturnCodeEnum KRVPlaneData::VAxis_ex(double& x, double& y, double& z) const {
    return EvaluatedDirection(1.0, 0.0, 2, false, x, y, z);
}
DataReturnCodeEnum KRVPlaneData::Param_ex(double const* xyz, double* uv) const {
    return readmodel::KernelParam(m_xs, xyz, uv);
}

}  // namespace GVX
