// The adapter base, GVXCurveDataFactory and the range rules the adapters share.
#include <gvxkrv/GVXCurveData.h>

#include <gvx/MathUtil.h>

#include <gvxkrv/GVXCurveDataOf.h>

#include "curves/CheckedIndex.h"
#include "curves/CurveDataRules.h"

namespace GVX {

// Turns curves into framework data and decides how a parameter range is reported. The factory
// leaves the choice of data type to the curve's own ConvertToDI, and both range rules read the
// ends through EqualEnds, differing only in what equal ends mean.
GVXCurveData::~GVXCurveData() = default;

void ThrowNullCurve(char const* text) { FailWithGeneralException(text); }

ICurveData* GVXCurveDataFactory::Create(GVXCurve* curve, IBaseData const* parent) {
    return curve ? curve->ConvertToDI(parent) : nullptr;
}

namespace {
bool EqualEnds(GVXCurve const& curve, double& t0, double& t1) {
    // Zeroed first, so a curve that writes no range counts as having equal ends.
    t0 = t1 = 0.0;
    curve.ParameterRange(t0, t1);
    return MathUtil::IsEqual(t0, t1, MathUtil::kPARAMTOLERANCE);
}
}  // namespace

DataReturnCodeEnum CommonRangeRule(GVXCurve const& curve, Interval& range) {
    double t0, t1;
    if (EqualEnds(curve, t0, t1)) return kDataUnboundedOrDegenerate;
    range = Interval(Interval::kIntervalFinite, t0, t1);
    return kDataSuccess;
}

DataReturnCodeEnum LineRangeRule(GVXCurve const& curve, Interval& range) {
    double t0, t1;
    // A line that reports 0 to 0 is unbounded, not degenerate, so this rule has no failing
    // outcome.
    range = EqualEnds(curve, t0, t1) ? Interval(Interval::kIntervalUnbounded) : Interval(Interval::kIntervalFinite, t0, t1);
    return kDataSuccess;
}

}  // namespace GVX
