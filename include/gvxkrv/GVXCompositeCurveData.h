#pragma once
// GVXCompositeCurveData: framework composite curve data over a GVXCompositeCurve.

#include <memory>

#include <gvx/ICompositeCurveData.h>
#include <gvxkrv/GVXCurveDataOf.h>

namespace GVX {

class GVXCompositeCurve;
class GVXCompositeCurveDataImpl;

class GVXKRV_EXPORT GVXCompositeCurveData : public GVXCurveDataOf<ICompositeCurveData> {
public:
    GVXCompositeCurveData(GVXCompositeCurve* curve, IBaseData const* parent);
    ~GVXCompositeCurveData() override;

    DataReturnCodeEnum NumComponents(int& count) const override;
    // A new adapter on every call with this adapter as its parent (released through
    // its resource chain); kDataFailure for a null or invalid component.
    DataReturnCodeEnum ComponentCurve(int i, ICurveData*& curve) const override;
    DataReturnCodeEnum ComponentNegated(int i, bool& negated) const override;
    // kDataUnboundedOrDegenerate when the two ends are exactly equal.
    DataReturnCodeEnum ComponentRange(int i, double& start, double& end) const override;
    DataReturnCodeEnum TransitionContinuity(int i, int& continuity) const override;
    // Always kDataUnboundedOrDegenerate: a composite's own range is [0, 0].
    DataReturnCodeEnum ParameterRange(Interval& range) const override;

private:
    std::unique_ptr<GVXCompositeCurveDataImpl> m_impl;
};

}  // namespace GVX
