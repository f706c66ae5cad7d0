#pragma once
// GVXGradient: a vertical alignment curve: owned sub-curves, placements and the
// tessellated polyline that answers its geometry.

#include <gvxkrv/GVXCurve.h>

#include <memory>
#include <optional>

#include <gvx/Matrix3d.h>

namespace GVX {

class GVXCompositeCurve;
class GVXGradientImpl;
class GVXPolyline;

class GVXKRV_EXPORT GVXGradient : public GVXCurve {
public:
    GVXGradient();
    // Takes over the four curves (the gradient curve may be null). A null
    // tessellated, segment or base curve throws GVX::GeneralException
    // "GVXGradientImpl::GVXGradientImpl: curve is null." and takes over nothing.
    GVXGradient(GVXCurve* gradientCurve, GVXPolyline* tessellated, GVXCompositeCurve* segment, GVXCurve* base,
                std::optional<Matrix3d> const& start, std::optional<Matrix3d> const& end, Matrix3d const& position);
    GVXGradient(GVXGradient const& other);
    GVXGradient& operator=(GVXGradient const& other);
    ~GVXGradient() override;

    // Borrowed; the gradient keeps ownership.
    GVXCurve* GradientCurve() const;
    GVXPolyline* TessellatedGradientCurve() const;
    GVXCompositeCurve* SegmentCurve() const;
    GVXCurve* BaseCurve() const;
    std::optional<Matrix3d> const& StartPointMatrix() const;
    std::optional<Matrix3d> const& EndPointMatrix() const;
    Matrix3d const& Position() const;

    GVXCurve* Clone() const override;
    // Always [0, 0].
    void ParameterRange(double& t0, double& t1) const override;
    bool Closed() const override;
    bool Periodic() const override;
    // Implemented beside its adapter, in curves/GVXAlignmentCurveData.cpp.
    ICurveData* ConvertToDI(IBaseData const* parent) override;
    // Moves the gradient curve, the polyline and the placements; the segment and
    // base curves stay where they are.
    void ApplyTransform(Matrix3d const& m) override;
    bool IsValid() const override;
    GVXPoint StartPoint() const override;
    GVXPoint EndPoint() const override;

private:
    std::unique_ptr<GVXGradientImpl> m_impl;
};

}  // namespace GVX
