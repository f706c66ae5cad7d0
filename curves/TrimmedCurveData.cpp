// TrimmedCurveData: the trim interval and, over a polyline basis, the trim points.
#include "curves/TrimmedCurveData.h"

#include <optional>

#include <gvx/IPolyLineData.h>
#include <gvx/Vector.h>

#include "curves/CurveTrim.h"

namespace GVX {

class TrimmedCurveDataImpl {
public:
    // Not owned, yet read again by IsClosed and IsPeriodic, so it must outlive this object.
    ICurveData* basis;
    std::optional<Interval> trim;
    std::optional<GVXPoint> start;
    std::optional<GVXPoint> end;
};

namespace {

// The point at a trim parameter of a polyline basis; none outside its points.
std::optional<GVXPoint> PointAt(IPolyLineData const& polyline, int count, double t) {
    // Parameters count points from 0: with 5 points, 0 to 4 is accepted and 4.5 is not. With no
    // points the upper bound is -1, so nothing passes.
    if (t < 0.0 || t > count - 1) return std::nullopt;
    auto point = [&](int i) {
        GVXPoint p;
        polyline.Point(i, p.x, p.y, p.z);
        return p;
    };
    return PolylinePointAt(point, t);
}

// An interval open at either end is not empty, nor is one with equal ends: 2 to 2 passes, 3 to 2
// is empty.
bool EmptyInterval(Interval const& i) { return i.HasStart() && i.HasEnd() && i.StartPt() > i.EndPt(); }

DataReturnCodeEnum WritePoint(std::optional<GVXPoint> const& p, double& x, double& y, double& z) {
    // Without a point the caller's x, y and z stay as they were.
    if (!p) return kDataNotProvided;
    x = p->x;
    y = p->y;
    z = p->z;
    return kDataSuccess;
}

}  // namespace

TrimmedCurveData::TrimmedCurveData(ICurveData* basis, Interval const& trim, IBaseData const* parent)
    : GVXCurveDataOf(parent), m_impl(new TrimmedCurveDataImpl{basis, trim, std::nullopt, std::nullopt}) {
    // The cast also gives null for a null basis, so both cases leave here with no trim points.
    auto* polyline = dynamic_cast<IPolyLineData*>(basis);
    if (!polyline) return;
    int n = 0;
    polyline->NumberOfPoints(n);
    // An open start counts as the first point. A start outside the points leaves the end unset
    // too.
    m_impl->start = PointAt(*polyline, n, trim.HasStart() ? trim.StartPt() : 0.0);
    if (m_impl->start) m_impl->end = PointAt(*polyline, n, trim.HasEnd() ? trim.EndPt() : 0.0);
}

// Defined here because unique_ptr needs the complete TrimmedCurveDataImpl to delete it, and the
// header only declares it.
TrimmedCurveData::~TrimmedCurveData() = default;

DataReturnCodeEnum TrimmedCurveData::BasisCurve(ICurveData*& curve) const {
    curve = m_impl->basis;
    return curve ? kDataSuccess : kDataFailure;
}

DataReturnCodeEnum TrimmedCurveData::TrimStartPoint(double& x, double& y, double& z) const {
    return WritePoint(m_impl->start, x, y, z);
}

DataReturnCodeEnum TrimmedCurveData::TrimEndPoint(double& x, double& y, double& z) const {
    return WritePoint(m_impl->end, x, y, z);
}

DataReturnCodeEnum TrimmedCurveData::SenseOpposed(bool& opposed) const {
    opposed = false;
    return kDataSuccess;
}

DataReturnCodeEnum TrimmedCurveData::ParameterRange(Interval& range) const {
    if (!m_impl->trim || EmptyInterval(*m_impl->trim)) return kDataNotProvided;
    range = *m_impl->trim;
    return kDataSuccess;
}

DataReturnCodeEnum TrimmedCurveData::IsClosed(bool& closed) const {
    return m_impl->basis ? m_impl->basis->IsClosed(closed) : kDataNotProvided;
}

DataReturnCodeEnum TrimmedCurveData::IsPeriodic(bool& periodic) const {
    return m_impl->basis ? m_impl->basis->IsPeriodic(periodic) : kDataNotProvided;
}

}  // namespace GVX
