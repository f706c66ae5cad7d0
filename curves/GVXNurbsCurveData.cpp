// GVXNurbsCurveData, and the ConvertToDI of NURBS curves.
#include <gvxkrv/GVXNurbsCurveData.h>

#include <vector>

#include <gvx/MathUtil.h>
#include <gvxkrv/GVXNurbsCurve.h>

#include "curves/CheckedIndex.h"
#include "curves/CurveDataRules.h"

namespace GVX {

// Serves a NURBS curve through the data interface, partly from the live curve and partly from
// copies of its points, weights and knots. The copies are taken at construction and again after a
// reversal, and indexed queries read them after testing the index against the curve's current
// counts. The curve is not owned and must outlive this object. Reversal acts on that curve itself,
// so other holders of the same pointer see it too.
class GVXNurbsCurveDataImpl {
public:
    explicit GVXNurbsCurveDataImpl(GVXNurbsCurve* nurbs) : curve(nurbs) {
        if (!curve) FailWithGeneralException("GVXNurbsCurveDataImpl::GVXNurbsCurveDataImpl: curve is null.");
        TakeCopies();
    }
    // Has to run after any change this class makes to the curve, otherwise Knot and ControlPoint
    // would answer with the earlier values.
    void TakeCopies() {
        curve->ControlPoints(points);
        curve->Weights(weights);
        curve->Knots(knots);
    }
    // The point at the start or end of the curve's range (the parameter 0 for a
    // degenerate range).
    DataReturnCodeEnum End(bool atStart, double& x, double& y, double& z) const {
        double t0 = 0.0, t1 = 0.0;
        curve->ParameterRange(t0, t1);
        double t = 0.0;
        // For a range of 2 to 5 the start is taken at 2 and the end at 5; ends equal within
        // tolerance leave t at 0.
        if (!MathUtil::IsEqual(t0, t1, MathUtil::kPARAMTOLERANCE)) t = atStart ? t0 : t1;
        GVXPoint p;
        curve->Evaluate(t, p);
        return WriteXYZ(p, x, y, z);
    }

    GVXNurbsCurve* curve;
    bool negated = false;
    std::vector<GVXPoint> points;
    std::vector<double> weights;
    std::vector<double> knots;
};

ICurveData* GVXNurbsCurve::ConvertToDI(IBaseData const* parent) {
    // An invalid curve gives null, so no copies are taken from an empty spline.
    return IsValid() ? static_cast<INurbsCurveData*>(new GVXNurbsCurveData(this, parent)) : nullptr;
}

GVXNurbsCurveData::GVXNurbsCurveData(GVXNurbsCurve* curve, IBaseData const* parent)
    : GVXCurveDataOf(parent), m_impl(std::make_unique<GVXNurbsCurveDataImpl>(curve)) {}
GVXNurbsCurveData::~GVXNurbsCurveData() = default;

DataReturnCodeEnum GVXNurbsCurveData::Degree(int& degree) const {
    degree = m_impl->curve->Degree();
    return kDataSuccess;
}
DataReturnCodeEnum GVXNurbsCurveData::NumberOfKnots(int& count) const {
    count = m_impl->curve->NumberOfKnots();
    return kDataSuccess;
}
DataReturnCodeEnum GVXNurbsCurveData::NumberOfControlPts(int& count) const {
    count = m_impl->curve->NumberOfcontrolPoints();
    return kDataSuccess;
}
DataReturnCodeEnum GVXNurbsCurveData::IsRational(bool& rational) const {
    rational = m_impl->curve->Rational();
    return kDataSuccess;
}

DataReturnCodeEnum GVXNurbsCurveData::Knot(int i, double& value) const {
    // Indices run from 0 to count - 1; for 8 knots, index 8 fails and value is left untouched.
    if (i < 0 || i >= m_impl->curve->NumberOfKnots()) return kDataFailure;
    value = CheckedAt(m_impl->knots, i);
    return kDataSuccess;
}

DataReturnCodeEnum GVXNurbsCurveData::ControlPoint(int i, double& x, double& y, double& z, double& w) const {
    if (i < 0 || i >= m_impl->curve->NumberOfcontrolPoints()) return kDataFailure;
    WriteXYZ(CheckedAt(m_impl->points, i), x, y, z);
    // A non-rational curve reports a weight of 1.0 without reading the copied list.
    w = m_impl->curve->Rational() ? CheckedAt(m_impl->weights, i) : 1.0;
    return kDataSuccess;
}

DataReturnCodeEnum GVXNurbsCurveData::KnotTolerance(double& tolerance) const {
    // A fixed 0.0 is reported; the curve is not consulted.
    tolerance = 0.0;
    return kDataSuccess;
}

DataReturnCodeEnum GVXNurbsCurveData::Negate_ex() {
    // The flag lets the reversal happen once: a second call changes nothing and does not turn the
    // curve back. It belongs to this data object, so another one on the same curve starts with its
    // own flag unset.
    if (!m_impl->negated) {
        m_impl->curve->Reverse();
        m_impl->negated = true;
        // The reversal reorders the spline, so the copies are refreshed after it and not before.
        m_impl->TakeCopies();
    }
    return kDataSuccess;
}

bool GVXNurbsCurveData::IsNegated_ex() const { return m_impl->negated; }

DataReturnCodeEnum GVXNurbsCurveData::ParameterRange(Interval& range) const {
    return CommonRangeRule(*m_impl->curve, range);
}
DataReturnCodeEnum GVXNurbsCurveData::IsClosed(bool& closed) const {
    closed = m_impl->curve->Closed();
    return kDataSuccess;
}
DataReturnCodeEnum GVXNurbsCurveData::IsPeriodic(bool& periodic) const {
    periodic = m_impl->curve->Periodic();
    return kDataSuccess;
}
DataReturnCodeEnum GVXNurbsCurveData::StartPoint_ex(double& x, double& y, double& z) const {
    // Both ends go through End, so they follow a stored range and a reversal alike.
    return m_impl->End(true, x, y, z);
}
DataReturnCodeEnum GVXNurbsCurveData::EndPoint_ex(double& x, double& y, double& z) const {
    return m_impl->End(false, x, y, z);
}

}  // namespace GVX
