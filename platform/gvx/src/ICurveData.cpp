// The curve data interfaces' framework defaults and the curve data visitor.
#include <gvx/ICurveData.h>

#include <cmath>

#include "CheckSumHash.h"

namespace GVX {

namespace {
// The point at the start or end of the range, when the range has that end.
DataReturnCodeEnum RangeEndPoint(ICurveData const& curve, bool start, double& x, double& y, double& z) {
    // The range is asked for first, because an end's parameter means something only if the range
    // has that end. A failed range call and a missing end both give kDataNotProvided, while a
    // failed evaluation passes its own code on.
    Interval range;
    if (curve.ParameterRange(range) != kDataSuccess || !(start ? range.HasStart() : range.HasEnd()))
        return kDataNotProvided;
    double p[3];
    DataReturnCodeEnum rc = curve.Evaluate_ex(start ? range.StartPt() : range.EndPt(), p);
    if (rc != kDataSuccess) return rc;
    // Copied only after the evaluation succeeded, so on failure the caller's x, y and z keep their
    // old values.
    x = p[0];
    y = p[1];
    z = p[2];
    return kDataSuccess;
}
}  // namespace

ICurveData::~ICurveData() = default;

// These defaults leave their output arguments unwritten, so callers must test the return code
// before reading a result.
DataReturnCodeEnum ICurveData::ParameterRange(Interval&) const { return kDataNotProvided; }
DataReturnCodeEnum ICurveData::IsClosed(bool&) const { return kDataNotProvided; }
DataReturnCodeEnum ICurveData::IsPeriodic(bool&) const { return kDataNotProvided; }
DataReturnCodeEnum ICurveData::Evaluate_ex(double, double*) const { return kDataNotProvided; }
DataReturnCodeEnum ICurveData::Param_ex(double const*, double&) const { return kDataNotProvided; }

// Works for a curve that supplies ParameterRange and Evaluate_ex; with the defaults above it
// reports kDataNotProvided.
DataReturnCodeEnum ICurveData::StartPoint_ex(double& x, double& y, double& z) const {
    return RangeEndPoint(*this, true, x, y, z);
}

DataReturnCodeEnum ICurveData::EndPoint_ex(double& x, double& y, double& z) const {
    return RangeEndPoint(*this, false, x, y, z);
}

// Hashes the kind name, the range type and, for a bounded range, its ends and sampled points. It
// returns success even when the range or the points are not provided, so equal sums do not prove
// equal curves.
DataReturnCodeEnum ICurveData::CheckSum(std::uint64_t& sum) const {
    detail::CheckSumHash h;
    h.Add(CurveKindName());
    Interval range;
    if (ParameterRange(range) == kDataSuccess) {
        h.Add(static_cast<int>(range.Type()));
        // Without this test an infinite end would reach Evaluate_ex as a parameter.
        if (range.HasStart() && range.HasEnd() && std::isfinite(range.Length())) {
            h.Add(range.StartPt());
            h.Add(range.EndPt());
            // Five samples at quarter steps, both ends included: a range from 2 to 10 is evaluated
            // at 2, 4, 6, 8 and 10. A sample that fails is skipped and adds nothing to the hash.
            for (int i = 0; i <= 4; ++i) {
                double p[3];
                if (Evaluate_ex(range.StartPt() + range.Length() * i / 4.0, p) != kDataSuccess) continue;
                for (double c : p) h.Add(c);
            }
        }
    }
    sum = h.Value();
    return kDataSuccess;
}

IStraightData::IStraightData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
IStraightData::~IStraightData() = default;
DataReturnCodeEnum IStraightData::IsClosed(bool& closed) const {
    closed = false;
    // The answer is written in any case, but the code returned is the stored m_closureStatus, so a
    // caller can receive false together with a code other than success.
    return m_closureStatus;
}
DataReturnCodeEnum IStraightData::IsPeriodic(bool& periodic) const {
    periodic = false;
    return m_closureStatus;
}
void IStraightData::AcceptVisitor(CurveDataVisitor* visitor) {
    // The type of this selects the Visit overload for straight curves; a null visitor is ignored.
    if (visitor) visitor->Visit(this);
}

IEllipseData::IEllipseData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
IEllipseData::~IEllipseData() = default;
void IEllipseData::AcceptVisitor(CurveDataVisitor* visitor) {
    if (visitor) visitor->Visit(this);
}

INurbsCurveData::INurbsCurveData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
INurbsCurveData::~INurbsCurveData() = default;
DataReturnCodeEnum INurbsCurveData::CurveContinuity(int&) const { return kDataNotProvided; }
DataReturnCodeEnum INurbsCurveData::Negate_ex() { return kDataNotProvided; }
void INurbsCurveData::AcceptVisitor(CurveDataVisitor* visitor) {
    if (visitor) visitor->Visit(this);
}

IIntCurveData::IIntCurveData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
IIntCurveData::~IIntCurveData() = default;
void IIntCurveData::AcceptVisitor(CurveDataVisitor* visitor) {
    if (visitor) visitor->Visit(this);
}

CurveDataVisitor::~CurveDataVisitor() = default;
// Empty bodies let a visitor override just the kinds it handles; the others pass without effect.
void CurveDataVisitor::Visit(IStraightData*) {}
void CurveDataVisitor::Visit(IEllipseData*) {}
void CurveDataVisitor::Visit(INurbsCurveData*) {}
void CurveDataVisitor::Visit(IIntCurveData*) {}

}  // namespace GVX
