// KRVStraightData: a kernel straight as framework straight data; an unbounded one is
// bounded by the edge it lies under.
#include <gvxkrv/KRVCurveData.h>
#include <gvxkrv/KRVEdgeData.h>

#include <gvx/MathUtil.h>

#include <cmath>

#include "kernel/readmodel/KRVCurveDataCommon.h"

namespace GVX {

KRVStraightData::KRVStraightData(curve const* c, IBaseData const* owner) : KRVCurveDataBase(c, owner) {
    if (!m_xs.param_range().finite()) m_edge = FindOwnerEdgeData(this);
}

DataReturnCodeEnum KRVStraightData::StartPoint(double& x, double& y, double& z) const {
    return readmodel::Write(m_xs.get_root_point(), x, y, z);
}

DataReturnCodeEnum KRVStraightData::ParameterRange(Interval& range) const {
    if (!m_edge) return KRVCurveDataBase::ParameterRange(range);
    double a = 0.0, b = 0.0;
    m_edge->EdgeRange_ex(a, b);
    range = m_edge->Reversed() ? Interval(Interval::kIntervalFinite, b, a) : Interval(Interval::kIntervalFinite, a, b);
    return kDataSuccess;
}

DataReturnCodeEnum KRVStraightData::CurveEndPoint(bool atStart, double& x, double& y, double& z) const {
    if (!m_edge) return readmodel::RangeEndPoint(m_xs, atStart, x, y, z);
    IVertexData* vertex = nullptr;
    // Owned by the edge adapter's resource chain.
    DataReturnCodeEnum rc = (atStart != m_edge->Reversed()) ? m_edge->StartVertex(vertex) : m_edge->EndVertex(vertex);
    if (rc != kDataSuccess || !vertex) return kDataNotProvided;
    vertex->Point(x, y, z);
    return kDataSuccess;
}

DataReturnCodeEnum KRVStraightData::StartPoint_ex(double& x, double& y, double& z) const {
    return CurveEndPoint(true, x, y, z);
}
DataReturnCodeEnum KRVStraightData::EndPoint_ex(double& x, double& y, double& z) const {
    return CurveEndPoint(false, x, y, z);
}

DataReturnCodeEnum KRVStraightData::Tangent(double& x, double& y, double& z) const {
    KRV::vector d = m_xs.get_direction();
    double length = 0.0, span = 0.0;
    if (m_edge) {
        double s[3] = {0, 0, 0}, e[3] = {0, 0, 0};
        StartPoint_ex(s[0], s[1], s[2]);
        EndPoint_ex(e[0], e[1], e[2]);
        length = std::sqrt((e[0] - s[0]) * (e[0] - s[0]) + (e[1] - s[1]) * (e[1] - s[1]) + (e[2] - s[2]) * (e[2] - s[2]));
        Interval r;
        ParameterRange(r);
        span = r.EndPt() - r.StartPt();
    } else {
        length = m_xs.length();
        span = m_xs.param_range().length();
    }
    // The tangent's length is the parameter's speed; an unbounded line without an edge
    // has no finite length to measure it by (infinity over infinity): the unit direction.
    if (!MathUtil::IsEqual(span, 0.0, MathUtil::kZEROTOLERANCE) && std::isfinite(length) && std::isfinite(span))
        d *= length / span;
    return readmodel::Write(d, x, y, z);
}

DataReturnCodeEnum KRVStraightData::Param_ex(double const* xyz, double& t) const {
    return readmodel::KernelParam(m_xs, xyz, t);
}

}  // namespace GVX
