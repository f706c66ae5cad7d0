#pragma once
// GVXNurbsCurve: a NURBS curve over a kernel B-spline, with an optional stored range.

#include <gvxkrv/GVXCurve.h>

#include <memory>
#include <vector>

namespace KRV {
class bs3_curve_xs;
}

namespace GVX {

class GVXNurbsCurveImpl;
class INurbsCurveData;

class GVXKRV_EXPORT GVXNurbsCurve : public GVXCurve {
public:
    GVXNurbsCurve();
    // The rational quadratic through p0 and p2 with p1 as middle control point.
    GVXNurbsCurve(GVXPoint const& p0, GVXPoint const& p1, GVXPoint const& p2, double weight);
    // A copy of the B-spline; the source stays the caller's.
    explicit GVXNurbsCurve(KRV::bs3_curve_xs const& source);
    // No B-spline (not valid) unless there are control points, knots = control points +
    // degree + 1 and weights are empty or one per control point.
    GVXNurbsCurve(int degree, std::vector<GVXPoint> const& controlPoints, std::vector<double> const& weights,
                  std::vector<double> const& knots);
    // Read from framework data; null throws GVX::GeneralException
    // "GVXNurbsCurveImpl::GVXNurbsCurveImpl: pCurveDI is null." (after the assertion hook).
    explicit GVXNurbsCurve(INurbsCurveData* data);
    GVXNurbsCurve(GVXNurbsCurve const& other);
    GVXNurbsCurve& operator=(GVXNurbsCurve const& other);
    ~GVXNurbsCurve() override;

    int Degree() const;
    int NumberOfKnots() const;
    int NumberOfcontrolPoints() const;  // spelled so
    bool Rational() const;
    // How often t occurs in the knots (within kKNOTTOLERANCE).
    int KnotMultiplicity(double t);
    void Knots(std::vector<double>& knots) const;
    void ControlPoints(std::vector<GVXPoint>& points) const;
    // One per control point: the weight, or 1 when not rational.
    void Weights(std::vector<double>& weights) const;
    void Evaluate(double t, GVXPoint& point) const;
    // The point and the first n derivatives at t.
    void Evaluate(double t, GVXPoint& point, int n, std::vector<GVXVector>& derivatives) const;
    // Reverses the curve (t -> -t); a stored range is mapped with it.
    void Reverse();
    // Stores [t0, t1] when t1 > t0; otherwise nothing changes.
    void SetParameterRange(double t0, double t1);

    GVXCurve* Clone() const override;
    // The kernel range, narrowed by the stored range where it lies strictly inside.
    void ParameterRange(double& t0, double& t1) const override;
    bool Closed() const override;
    bool Periodic() const override;
    // Implemented beside its adapter, in curves/GVXNurbsCurveData.cpp.
    ICurveData* ConvertToDI(IBaseData const* parent) override;
    void ApplyTransform(Matrix3d const& m) override;
    bool IsValid() const override;
    GVXPoint StartPoint() const override;
    GVXPoint EndPoint() const override;

private:
    std::unique_ptr<GVXNurbsCurveImpl> m_impl;
};

}  // namespace GVX
