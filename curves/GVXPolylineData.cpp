// GVXPolylineData, and the ConvertToDI of polylines.
#include <gvxkrv/GVXPolylineData.h>

#include <gvxkrv/GVXPolyline.h>

#include "curves/CheckedIndex.h"
#include "curves/CurveDataRules.h"

namespace GVX {

// Answers curve-data queries on a polyline by passing each one to the GVXPolyline it was built on.
// ConvertToDI creates this view for a valid polyline. The impl holds a bare pointer and copies no
// points, so later changes to the polyline show through the view, and the polyline has to outlive
// it.
class GVXPolylineDataImpl {
public:
    explicit GVXPolylineDataImpl(GVXPolyline* polyline) : curve(polyline) {
        // Tested once here, because the queries below dereference curve with no test of their own.
        if (!curve) FailWithGeneralException("GVXPolylineDataImpl::GVXPolylineDataImpl: curve is null.");
    }
    GVXPolyline* curve;
};

// The caller receives a new object that nothing here keeps track of. An invalid polyline gives
// null, so test the result.
ICurveData* GVXPolyline::ConvertToDI(IBaseData const* parent) {
    return IsValid() ? static_cast<IPolyLineData*>(new GVXPolylineData(this, parent)) : nullptr;
}

GVXPolylineData::GVXPolylineData(GVXPolyline* curve, IBaseData const* parent)
    : GVXCurveDataOf(parent), m_impl(std::make_unique<GVXPolylineDataImpl>(curve)) {}
GVXPolylineData::~GVXPolylineData() = default;

DataReturnCodeEnum GVXPolylineData::NumberOfPoints(int& count) const {
    count = m_impl->curve->NumberOfPoints();
    return kDataSuccess;
}
DataReturnCodeEnum GVXPolylineData::Point(int i, double& x, double& y, double& z) const {
    return WriteXYZ(m_impl->curve->PointAt(i), x, y, z);
}
bool GVXPolylineData::IsPlanar_ex(Matrix3d& plane) const { return m_impl->curve->IsPlanar(plane); }
bool GVXPolylineData::IsSelfIntersect_ex() const { return m_impl->curve->IsSelfIntersect(); }
DataReturnCodeEnum GVXPolylineData::ParameterRange(Interval& range) const {
    return CommonRangeRule(*m_impl->curve, range);
}
DataReturnCodeEnum GVXPolylineData::IsClosed(bool& closed) const {
    closed = m_impl->curve->Closed();
    return kDataSuccess;
}

}  // namespace GVX
