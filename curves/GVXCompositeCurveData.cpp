// GVXCompositeCurveData, and the ConvertToDI of composite curves.
#include <gvxkrv/GVXCompositeCurveData.h>

#include <gvxkrv/GVXCompositeCurve.h>

#include "curves/CurveDataRules.h"

namespace GVX {

// Presents a GVXCompositeCurve as composite curve data by forwarding queries to the curve and
// turning the outcome into return codes. The curve's ConvertToDI creates the adapter, which
// deletes neither of the pointers held here, so the curve must outlive it. Components are wrapped
// on request with the adapter as their parent.
class GVXCompositeCurveDataImpl {
public:
    GVXCompositeCurveData const* self;
    GVXCompositeCurve* curve;
};

ICurveData* GVXCompositeCurve::ConvertToDI(IBaseData const* parent) {
    return IsValid() ? static_cast<ICompositeCurveData*>(new GVXCompositeCurveData(this, parent)) : nullptr;
}

GVXCompositeCurveData::GVXCompositeCurveData(GVXCompositeCurve* curve, IBaseData const* parent)
    : GVXCurveDataOf(parent), m_impl(new GVXCompositeCurveDataImpl{this, curve}) {}
GVXCompositeCurveData::~GVXCompositeCurveData() = default;

DataReturnCodeEnum GVXCompositeCurveData::NumComponents(int& count) const {
    count = m_impl->curve->NumComponents();
    return kDataSuccess;
}

// A null component fails with the output untouched; one that cannot be converted fails with the
// output set to null.
DataReturnCodeEnum GVXCompositeCurveData::ComponentCurve(int i, ICurveData*& curve) const {
    GVXCurve* component = m_impl->curve->ComponentCurveAt(i);
    if (!component) return kDataFailure;
    curve = GVXCurveDataFactory::Create(component, m_impl->self);
    return curve ? kDataSuccess : kDataFailure;
}

DataReturnCodeEnum GVXCompositeCurveData::ComponentNegated(int i, bool& negated) const {
    // Negative indexes become a failure code here, while too large ones are left to the curve's
    // own check.
    if (i < 0) return kDataFailure;
    negated = m_impl->curve->ComponentNegated(i);
    return kDataSuccess;
}

DataReturnCodeEnum GVXCompositeCurveData::ComponentRange(int i, double& start, double& end) const {
    m_impl->curve->ComponentRange(i, start, end);
    // Compares exactly, without the tolerance of CommonRangeRule. Both outputs are written in
    // either case.
    return start == end ? kDataUnboundedOrDegenerate : kDataSuccess;
}

DataReturnCodeEnum GVXCompositeCurveData::TransitionContinuity(int i, int& continuity) const {
    if (i < 0) return kDataFailure;
    continuity = m_impl->curve->TransitionContinuity(i);
    return kDataSuccess;
}

// A composite reports 0 to 0, so this answers kDataUnboundedOrDegenerate and leaves the range
// untouched.
DataReturnCodeEnum GVXCompositeCurveData::ParameterRange(Interval& range) const {
    return CommonRangeRule(*m_impl->curve, range);
}

}  // namespace GVX
