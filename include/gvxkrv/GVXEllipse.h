#pragma once
// GVXEllipse: a full ellipse or an elliptic arc over a kernel ellipse.

#include <gvxkrv/GVXCurve.h>

#include <memory>

namespace GVX {

class GVXEllipseImpl;

class GVXKRV_EXPORT GVXEllipse : public GVXCurve {
public:
    GVXEllipse();
    // The kernel's ellipse through three points (a circular arc from p1 through p2 to p3).
    GVXEllipse(GVXPoint const& p1, GVXPoint const& p2, GVXPoint const& p3);
    // The full ellipse.
    GVXEllipse(GVXPoint const& centre, GVXVector const& normal, GVXVector const& majorAxis, double ratio);
    // The arc from `start` to `end` (one period added to the end when it lies below the
    // start); the full ellipse when they coincide.
    GVXEllipse(GVXPoint const& centre, GVXVector const& normal, GVXVector const& majorAxis, double ratio,
               GVXPoint const& start, GVXPoint const& end);
    // The arc over [t0, t1], or [t1, t0] when t0 is not below t1.
    GVXEllipse(GVXPoint const& centre, GVXVector const& normal, GVXVector const& majorAxis, double ratio,
               double t0, double t1);
    // The kernel's circular arc about the centre with radius `value` from p1 to p2.
    GVXEllipse(GVXPoint const& centre, GVXVector const& normal, double value, GVXPoint const& p1,
               GVXPoint const& p2);
    GVXEllipse(GVXEllipse const& other);
    GVXEllipse& operator=(GVXEllipse const& other);
    ~GVXEllipse() override;

    // Without geometry: the zero point, zero vectors and the ratio 1.
    GVXPoint Center() const;
    GVXVector CenterAxis() const;
    // With the major radius as its length.
    GVXVector MajorAxis() const;
    double EllipticRatio() const;

    GVXCurve* Clone() const override;
    // The finite kernel range, else [0, 2 pi].
    void ParameterRange(double& t0, double& t1) const override;
    bool Closed() const override;
    bool Periodic() const override;
    // Implemented beside its adapter, in curves/GVXEllipseData.cpp.
    ICurveData* ConvertToDI(IBaseData const* parent) override;
    void ApplyTransform(Matrix3d const& m) override;
    bool IsValid() const override;
    GVXPoint StartPoint() const override;
    GVXPoint EndPoint() const override;

private:
    std::unique_ptr<GVXEllipseImpl> m_impl;
};

}  // namespace GVX
