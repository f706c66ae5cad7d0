#pragma once
// The rules the curve data adapters share: the common and the line range rule, and
// writing points and vectors as three doubles.

#include <gvx/Enums.h>
#include <gvx/Interval.h>
#include <gvxkrv/GVXCurve.h>

namespace GVX {

// Ends equal within kPARAMTOLERANCE: kDataUnboundedOrDegenerate and `range`
// untouched; else a finite interval and kDataSuccess.
DataReturnCodeEnum CommonRangeRule(GVXCurve const& curve, Interval& range);
// As the common rule, but equal ends give an unbounded interval and kDataSuccess.
DataReturnCodeEnum LineRangeRule(GVXCurve const& curve, Interval& range);

template <class V>
DataReturnCodeEnum WriteXYZ(V const& v, double& x, double& y, double& z) {
    x = v.x;
    y = v.y;
    z = v.z;
    return kDataSuccess;
}

}  // namespace GVX
