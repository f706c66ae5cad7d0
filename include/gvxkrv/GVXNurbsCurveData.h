#pragma once
// GVXNurbsCurveData: framework NURBS data over a GVXNurbsCurve, with copies of its
// control points, weights and knots and a one-time reversal.

#include <memory>

#include <gvx/ICurveData.h>
#include <gvxkrv/GVXCurveDataOf.h>

namespace GVX {

class GVXNurbsCurve;
class GVXNurbsCurveDataImpl;

class GVXKRV_EXPORT GVXNurbsCurveData : public GVXCurveDataOf<INurbsCurveData> {
public:
    // A null curve throws GVX::GeneralException
    // "GVXNurbsCurveDataImpl::GVXNurbsCurveDataImpl: curve is null." (after the assertion hook).
    GVXNurbsCurveData(GVXNurbsCurve* curve, IBaseData const* parent);
    ~GVXNurbsCurveData() override;

    DataReturnCodeEnum Degree(int& degree) const override;
    DataReturnCodeEnum NumberOfKnots(int& count) const override;
    DataReturnCodeEnum NumberOfControlPts(int& count) const override;
    DataReturnCodeEnum IsRational(bool& rational) const override;
    // kDataFailure outside the lists.
    DataReturnCodeEnum Knot(int i, double& value) const override;
    // w is 1 while the curve is not rational.
    DataReturnCodeEnum ControlPoint(int i, double& x, double& y, double& z, double& w) const override;
    DataReturnCodeEnum KnotTolerance(double& tolerance) const override;
    // Reverses the shared curve on the first call only; always kDataSuccess.
    DataReturnCodeEnum Negate_ex() override;
    bool IsNegated_ex() const;
    DataReturnCodeEnum ParameterRange(Interval& range) const override;
    DataReturnCodeEnum IsClosed(bool& closed) const override;
    DataReturnCodeEnum IsPeriodic(bool& periodic) const override;
    DataReturnCodeEnum StartPoint_ex(double& x, double& y, double& z) const override;
    DataReturnCodeEnum EndPoint_ex(double& x, double& y, double& z) const override;

private:
    std::unique_ptr<GVXNurbsCurveDataImpl> m_impl;
};

}  // namespace GVX
