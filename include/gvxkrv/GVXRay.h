#pragma once
// GVXRay: a half-line held as an unbounded GVXLine.

#include <gvxkrv/GVXCurve.h>

#include <memory>

namespace GVX {

class GVXRayImpl;
class GVXLine;

class GVXKRV_EXPORT GVXRay : public GVXCurve {
public:
    GVXRay();
    // Holds no line when the kernel makes none (a zero direction).
    GVXRay(GVXPoint const& point, GVXVector const& direction);
    GVXRay(GVXRay const& other);
    GVXRay& operator=(GVXRay const& other);
    ~GVXRay() override;

    // The line's StartTangent; zero without a line.
    GVXVector StartTangent() const;

    GVXCurve* Clone() const override;
    void ParameterRange(double& t0, double& t1) const override;
    bool Closed() const override;
    bool Periodic() const override;
    // Implemented beside its adapter, in curves/GVXStraightData.cpp.
    ICurveData* ConvertToDI(IBaseData const* parent) override;
    void ApplyTransform(Matrix3d const& m) override;
    bool IsValid() const override;
    GVXPoint StartPoint() const override;
    GVXPoint EndPoint() const override;

private:
    std::unique_ptr<GVXRayImpl> m_impl;
};

}  // namespace GVX
