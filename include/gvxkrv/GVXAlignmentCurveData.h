#pragma once
// GVXAlignmentCurveData<Kind, Curve>: what the gradient and segmented-reference data
// adapters share (sub-curve adapters, placements, range and closure), and the two
// adapters GVXGradientData and GVXSegmentedReferenceData.

#include <gvx/ICompositeCurveData.h>
#include <gvx/IGradientData.h>
#include <gvx/IPolyLineData.h>
#include <gvx/ISegmentedReferenceData.h>
#include <gvx/Matrix3d.h>
#include <gvxkrv/GVXCurveDataOf.h>

#include <optional>

namespace GVX {

class GVXCurve;
class GVXGradient;
class GVXSegmentedReferenceCurve;

// Helpers of the template (curves/GVXAlignmentCurveData.cpp).
// A new adapter over `curve` with `parent`, handed out as Out; kDataFailure (out
// untouched) for a null curve, kDataFailure with null for one without an adapter.
template <class Out>
DataReturnCodeEnum HandOutCurveData(GVXCurve* curve, IBaseData const* parent, Out*& out) {
    if (!curve) return kDataFailure;
    ICurveData* made = GVXCurveDataFactory::Create(curve, parent);
    out = dynamic_cast<Out*>(made);
    if (made && !out) delete made;
    return out ? kDataSuccess : kDataFailure;
}
GVXKRV_EXPORT DataReturnCodeEnum HandOutPlacement(std::optional<Matrix3d> const& placement, Matrix3d& out);
GVXKRV_EXPORT DataReturnCodeEnum AlignmentParameterRange(GVXCurve const& curve, Interval& range);

template <class Kind, class Curve>
class GVXAlignmentCurveData : public GVXCurveDataOf<Kind> {
public:
    DataReturnCodeEnum SegmentCurve(ICompositeCurveData*& curve) const override {
        return HandOutCurveData(m_curve->SegmentCurve(), this, curve);
    }
    DataReturnCodeEnum BaseCurve(ICurveData*& curve) const override {
        return HandOutCurveData(m_curve->BaseCurve(), this, curve);
    }
    DataReturnCodeEnum StartPoint(Matrix3d& placement) const override {
        return HandOutPlacement(m_curve->StartPointMatrix(), placement);
    }
    DataReturnCodeEnum EndPoint(Matrix3d& placement) const override {
        return HandOutPlacement(m_curve->EndPointMatrix(), placement);
    }
    // Always kDataUnboundedOrDegenerate: alignment curves report [0, 0].
    DataReturnCodeEnum ParameterRange(Interval& range) const override {
        return AlignmentParameterRange(*m_curve, range);
    }
    DataReturnCodeEnum IsClosed(bool& closed) const override {
        closed = m_curve->Closed();
        return kDataSuccess;
    }
    DataReturnCodeEnum IsPeriodic(bool& periodic) const override {
        periodic = m_curve->Periodic();
        return kDataSuccess;
    }

protected:
    GVXAlignmentCurveData(Curve* curve, IBaseData const* parent, char const* nullMessage)
        : GVXCurveDataOf<Kind>(parent), m_curve(curve) {
        if (!curve) ThrowNullCurve(nullMessage);
    }
    Curve* m_curve;
};

class GVXKRV_EXPORT GVXGradientData : public GVXAlignmentCurveData<IGradientData, GVXGradient> {
public:
    // A null gradient throws "GVXGradientDataImpl::GVXGradientDataImpl: curve is null.".
    GVXGradientData(GVXGradient* curve, IBaseData const* parent);
    ~GVXGradientData() override;
    DataReturnCodeEnum GradientCurve(ICurveData*& curve) const override;
    DataReturnCodeEnum TessellatedGradientCurve(IPolyLineData*& curve) const override;
};

class GVXKRV_EXPORT GVXSegmentedReferenceData
    : public GVXAlignmentCurveData<ISegmentedReferenceData, GVXSegmentedReferenceCurve> {
public:
    // A null curve throws "GVXSegmentedReferenceDataImpl::GVXSegmentedReferenceDataImpl: curve is null.".
    GVXSegmentedReferenceData(GVXSegmentedReferenceCurve* curve, IBaseData const* parent);
    ~GVXSegmentedReferenceData() override;
    DataReturnCodeEnum SegmentedReferenceCurve(ICurveData*& curve) const override;
    DataReturnCodeEnum TessellatedSegmentedReferenceCurve(IPolyLineData*& curve) const override;
};

}  // namespace GVX
