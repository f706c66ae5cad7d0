// KRVIntCurveData: any kernel curve as framework intersection-curve data.
#include <gvxkrv/KRVCurveData.h>

namespace GVX {

KRVIntCurveData::KRVIntCurveData(curve const* c, IBaseData const* owner) : KRVCurveData(c, owner) {}

DataReturnCodeEnum KRVIntCurveData::ModelSpaceCurve(ICurveData*& curve) const {
    curve = KRVCurveDataFactory::Make(m_xs.get(), this);
    return curve ? kDataSuccess : kDataFailure;
}

// The kernel keeps no parameter-space curves or owning surfaces on an edge curve.
DataReturnCodeEnum KRVIntCurveData::ParameterSpaceCurves(ICurveData*&, ICurveData*&) const { return kDataNotProvided; }
DataReturnCodeEnum KRVIntCurveData::FirstOwningSurface(ISurfaceData*&) const { return kDataNotProvided; }
DataReturnCodeEnum KRVIntCurveData::SecondOwningSurface(ISurfaceData*&) const { return kDataNotProvided; }
std::uint32_t KRVIntCurveData::FirstOwningSurfaceId() const { return 0; }
std::uint32_t KRVIntCurveData::SecondOwningSurfaceId() const { return 0; }
DataReturnCodeEnum KRVIntCurveData::ParameterSpaceCurvesReversed(bool&, bool&) const { return kDataNotProvided; }

}  // namespace GVX
