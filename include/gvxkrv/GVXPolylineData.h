#pragma once
// GVXPolylineData: framework polyline data over a GVXPolyline.

#include <memory>

#include <gvx/IPolyLineData.h>
#include <gvxkrv/GVXCurveDataOf.h>

namespace GVX {

class GVXPolyline;
class GVXPolylineDataImpl;

class GVXKRV_EXPORT GVXPolylineData : public GVXCurveDataOf<IPolyLineData> {
public:
    // A null curve throws GVX::GeneralException
    // "GVXPolylineDataImpl::GVXPolylineDataImpl: curve is null." (after the assertion hook).
    GVXPolylineData(GVXPolyline* curve, IBaseData const* parent);
    ~GVXPolylineData() override;

    DataReturnCodeEnum NumberOfPoints(int& count) const override;
    // An index outside the points throws std::out_of_range (the polyline's check).
    DataReturnCodeEnum Point(int i, double& x, double& y, double& z) const override;
    bool IsPlanar_ex(Matrix3d& plane) const override;
    bool IsSelfIntersect_ex() const override;
    // Always kDataUnboundedOrDegenerate: a polyline's range is [0, 0].
    DataReturnCodeEnum ParameterRange(Interval& range) const override;
    // The polyline's test on its points.
    DataReturnCodeEnum IsClosed(bool& closed) const override;

private:
    std::unique_ptr<GVXPolylineDataImpl> m_impl;
};

}  // namespace GVX
