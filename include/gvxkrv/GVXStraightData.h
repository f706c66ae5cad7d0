#pragma once
// GVXStraightData and GVXRayData: framework straight and ray data over a GVXLine or GVXRay.

#include <memory>

#include <gvx/IRayData.h>
#include <gvxkrv/GVXCurveDataOf.h>

namespace GVX {

class GVXLine;
class GVXRay;
class GVXStraightDataImpl;
class GVXRayDataImpl;

class GVXKRV_EXPORT GVXStraightData : public GVXCurveDataOf<IStraightData> {
public:
    GVXStraightData(GVXLine* curve, IBaseData const* parent);
    ~GVXStraightData() override;

    // The point at parameter 0, so that point + t tangent over ParameterRange is the line.
    DataReturnCodeEnum StartPoint(double& x, double& y, double& z) const override;
    // The line's StartTangent (unit length: the kernel parameter is arc length).
    DataReturnCodeEnum Tangent(double& x, double& y, double& z) const override;
    // Finite ends, or unbounded when the line has none.
    DataReturnCodeEnum ParameterRange(Interval& range) const override;
    // The line's own end points.
    DataReturnCodeEnum StartPoint_ex(double& x, double& y, double& z) const override;
    DataReturnCodeEnum EndPoint_ex(double& x, double& y, double& z) const override;

private:
    std::unique_ptr<GVXStraightDataImpl> m_impl;
};

class GVXKRV_EXPORT GVXRayData : public GVXCurveDataOf<IRayData> {
public:
    GVXRayData(GVXRay* curve, IBaseData const* parent);
    ~GVXRayData() override;

    DataReturnCodeEnum StartPoint(double& x, double& y, double& z) const override;
    DataReturnCodeEnum Tangent(double& x, double& y, double& z) const override;
    // A ray's line is unbounded: always the unbounded interval.
    DataReturnCodeEnum ParameterRange(Interval& range) const override;

private:
    std::unique_ptr<GVXRayDataImpl> m_impl;
};

}  // namespace GVX
