// KRVSurfOfRevData and KRVOffsetSurfData: revolved and offset kernel spline surfaces
// as framework revolved and offset surface data.
#include <gvxkrv/KRVCurveData.h>
#include <gvxkrv/KRVSurfaceData.h>

#include "kernel/readmodel/KRVCurveDataCommon.h"
#include "kernel/readmodel/KRVSurfaceDataFactoryInternal.h"

namespace GVX {

KRVSurfOfRevData::KRVSurfOfRevData(surface const* s, IBaseData const* owner) : KRVSurfaceData(s, owner) {
    bool revolvesInU = false;
    if (!m_xs.is_revolved(m_axisPoint, m_axisDirection, revolvesInU)) return;
    m_profile = readmodel::MakeProfileLine(s, revolvesInU);
    // The profile runs as the revolved surface's own u on a left-handed one.
    if (m_profile && m_xs.left_handed_uv()) m_profile = KRV::curve_xs(m_profile).negate();
}

KRVSurfOfRevData::~KRVSurfOfRevData() {
    if (m_profile) KRV::curve_xs::destroy(m_profile).set_checked();
}

DataReturnCodeEnum KRVSurfOfRevData::Curve(ICurveData*& profile) const {
    profile = KRVCurveDataFactory::Make(m_profile, this);
    // No profile is a failure, not a success with nothing.
    return profile ? kDataSuccess : kDataFailure;
}

DataReturnCodeEnum KRVSurfOfRevData::Center(double& x, double& y, double& z) const {
    return readmodel::Write(m_axisPoint, x, y, z);
}

DataReturnCodeEnum KRVSurfOfRevData::CenterAxis(double& x, double& y, double& z) const {
    return readmodel::Write(m_axisDirection, x, y, z);
}

KRVOffsetSurfData::KRVOffsetSurfData(surface const* s, IBaseData const* owner) : KRVSurfaceData(s, owner) {
    if (!m_xs.is_offset(m_base, m_distance)) {
        m_base = nullptr;
        m_distance = 0.0;
    }
}

DataReturnCodeEnum KRVOffsetSurfData::Surface(ISurfaceData*& base) const {
    base = KRVSurfaceDataFactory(m_base, this, nullptr);
    return base ? kDataSuccess : kDataFailure;
}

DataReturnCodeEnum KRVOffsetSurfData::OffsetDist(double& distance) const {
    distance = m_distance;
    return kDataSuccess;
}

}  // namespace GVX
