/*
 * Lets framework code read an ellipse or elliptic arc through the framework's ellipse interface,
 * with the answers coming from a borrowed GVXEllipse that must outlive the adapter.
 */
#pragma once
// GVXEllipseData: framework ellipse data over a GVXEllipse.

#include <memory>

#include <gvx/ICurveData.h>
#include <gvxkrv/GVXCurveDataOf.h>

namespace GVX {

class GVXEllipse;
class GVXEllipseDataImpl;

class GVXKRV_EXPORT GVXEllipseData : public GVXCurveDataOf<IEllipseData> {
public:
    GVXEllipseData(GVXEllipse* curve, IBaseData const* parent);
    // Defined out of line because m_impl's type is incomplete here and unique_ptr needs the full
    // type to delete it.
    ~GVXEllipseData() override;

    DataReturnCodeEnum Center(double& x, double& y, double& z) const override;
    DataReturnCodeEnum CenterAxis(double& x, double& y, double& z) const override;
    // GVXEllipse gives this vector the major radius as its length: length 4 with ratio 0.5 means a
    // minor radius of 2.
    DataReturnCodeEnum MajorAxis(double& x, double& y, double& z) const override;
    DataReturnCodeEnum EllipticRatio(double& ratio) const override;
    DataReturnCodeEnum ParameterRange(Interval& range) const override;
    DataReturnCodeEnum IsClosed(bool& closed) const override;
    DataReturnCodeEnum IsPeriodic(bool& periodic) const override;
    DataReturnCodeEnum StartPoint_ex(double& x, double& y, double& z) const override;
    DataReturnCodeEnum EndPoint_ex(double& x, double& y, double& z) const override;

private:
    std::unique_ptr<GVXEllipseDataImpl> m_impl;
};

}  // namespace GVX
