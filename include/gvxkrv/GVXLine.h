#pragma once
// GVXLine: a straight over a kernel straight, bounded or not.

#include <gvxkrv/GVXCurve.h>

#include <memory>

namespace GVX {

class GVXLineImpl;

class GVXKRV_EXPORT GVXLine : public GVXCurve {
public:
    // No geometry: not valid.
    GVXLine();
    // The kernel straight from p1 to p2 (the kernel's bounds and parameters).
    GVXLine(GVXPoint const& p1, GVXPoint const& p2);
    // Through the point along the direction; bounded to [t0 * L, t1 * L] (L the
    // direction's length), so that t0 and t1 are parameters of the given direction.
    GVXLine(GVXPoint const& point, GVXVector const& direction, bool bounded, double t0, double t1);
    GVXLine(GVXLine const& other);
    GVXLine& operator=(GVXLine const& other);
    ~GVXLine() override;

    // The first derivative at the start of a finite range, else the unit direction.
    GVXVector StartTangent() const;
    // The unit direction (zero without geometry).
    GVXVector StartDirection() const;

    GVXCurve* Clone() const override;
    // The finite kernel range, else [0, 0].
    void ParameterRange(double& t0, double& t1) const override;
    bool Closed() const override;
    bool Periodic() const override;
    // Implemented beside its adapter, in curves/GVXStraightData.cpp.
    ICurveData* ConvertToDI(IBaseData const* parent) override;
    void ApplyTransform(Matrix3d const& m) override;
    bool IsValid() const override;
    // Ends of a finite range; an unbounded line answers its root point and the
    // point one parameter unit further.
    GVXPoint StartPoint() const override;
    GVXPoint EndPoint() const override;

private:
    std::unique_ptr<GVXLineImpl> m_impl;
};

}  // namespace GVX
