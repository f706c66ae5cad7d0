// GVXGradientData and GVXSegmentedReferenceData with their shared helpers; the
// ConvertToDI of gradient and segmented reference curves.
#include <gvxkrv/GVXAlignmentCurveData.h>

#include <gvxkrv/GVXCalculatedCurveDataWithProceduralData.h>
#include <gvxkrv/GVXCompositeCurve.h>
#include <gvxkrv/GVXGradient.h>
#include <gvxkrv/GVXPolyline.h>
#include <gvxkrv/GVXPolylineData.h>
#include <gvxkrv/GVXSegmentedReferenceCurve.h>

#include "curves/CurveDataRules.h"

namespace GVX {

// Presents gradient and segmented reference curves as framework curve data. The two data classes
// hand their curve to a shared base, and their getters wrap a member curve through
// HandOutCurveData with the adapter as parent. ConvertToDI instead builds calculated data from the
// curve together with its tessellated polyline. HandOutPlacement leaves its output untouched when
// the optional placement is empty.
DataReturnCodeEnum HandOutPlacement(std::optional<Matrix3d> const& placement, Matrix3d& out) {
    if (!placement) return kDataNotProvided;
    out = *placement;
    return kDataSuccess;
}

// Puts the alignment kinds under the common rule and not the line rule, so equal ends are reported
// as kDataUnboundedOrDegenerate and not as an unbounded interval.
DataReturnCodeEnum AlignmentParameterRange(GVXCurve const& curve, Interval& range) {
    return CommonRangeRule(curve, range);
}

GVXGradientData::GVXGradientData(GVXGradient* curve, IBaseData const* parent)
    : GVXAlignmentCurveData(curve, parent, "GVXGradientDataImpl::GVXGradientDataImpl: curve is null.") {}
GVXGradientData::~GVXGradientData() = default;

DataReturnCodeEnum GVXGradientData::GradientCurve(ICurveData*& curve) const {
    return HandOutCurveData(m_curve->GradientCurve(), this, curve);
}
DataReturnCodeEnum GVXGradientData::TessellatedGradientCurve(IPolyLineData*& curve) const {
    return HandOutCurveData(m_curve->TessellatedGradientCurve(), this, curve);
}

GVXSegmentedReferenceData::GVXSegmentedReferenceData(GVXSegmentedReferenceCurve* curve, IBaseData const* parent)
    : GVXAlignmentCurveData(curve, parent,
                            "GVXSegmentedReferenceDataImpl::GVXSegmentedReferenceDataImpl: curve is null.") {}
GVXSegmentedReferenceData::~GVXSegmentedReferenceData() = default;

DataReturnCodeEnum GVXSegmentedReferenceData::SegmentedReferenceCurve(ICurveData*& curve) const {
    return HandOutCurveData(m_curve->SegmentedReferenceCurve(), this, curve);
}
DataReturnCodeEnum GVXSegmentedReferenceData::TessellatedSegmentedReferenceCurve(IPolyLineData*& curve) const {
    return HandOutCurveData(m_curve->TessellatedSegmentedReferenceCurve(), this, curve);
}

// An invalid curve gives null. The cast fixes the base through which the object becomes an
// ICurveData: its polyline side, which goes with the tessellated curve passed in.
ICurveData* GVXGradient::ConvertToDI(IBaseData const* parent) {
    if (!IsValid()) return nullptr;
    return static_cast<IPolyLineData*>(new GVXCalculatedGradientData(this, TessellatedGradientCurve(), parent));
}

// Works as for the gradient, with the segmented reference curve's own tessellation.
ICurveData* GVXSegmentedReferenceCurve::ConvertToDI(IBaseData const* parent) {
    if (!IsValid()) return nullptr;
    return static_cast<IPolyLineData*>(
        new GVXCalculatedSegmentedReferenceData(this, TessellatedSegmentedReferenceCurve(), parent));
}

}  // namespace GVX
