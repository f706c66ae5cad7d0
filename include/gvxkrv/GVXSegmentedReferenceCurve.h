#pragma once
// GVXSegmentedReferenceCurve: a horizontal alignment curve: owned sub-curves,
// placements and the tessellated polyline that answers its geometry.

#include <gvxkrv/GVXCurve.h>

#include <memory>
#include <optional>

#include <gvx/Matrix3d.h>

namespace GVX {

class GVXCompositeCurve;
class GVXSegmentedReferenceCurveImpl;
class GVXPolyline;

class GVXKRV_EXPORT GVXSegmentedReferenceCurve : public GVXCurve {
public:
    GVXSegmentedReferenceCurve();
    // Takes over the four curves (the reference curve may be null). A null
    // tessellated, segment or base curve throws GVX::GeneralException
    // "GVXSegmentedReferenceCurveImpl::GVXSegmentedReferenceCurveImpl: curve is null."
    // and takes over nothing.
    GVXSegmentedReferenceCurve(GVXCurve* referenceCurve, GVXPolyline* tessellated, GVXCompositeCurve* segment,
                               GVXCurve* base, std::optional<Matrix3d> const& start,
                               std::optional<Matrix3d> const& end, Matrix3d const& position);
    GVXSegmentedReferenceCurve(GVXSegmentedReferenceCurve const& other);
    GVXSegmentedReferenceCurve& operator=(GVXSegmentedReferenceCurve const& other);
    ~GVXSegmentedReferenceCurve() override;

    // Borrowed; the curve keeps ownership.
    GVXCurve* SegmentedReferenceCurve() const;
    GVXPolyline* TessellatedSegmentedReferenceCurve() const;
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
    // Moves the reference curve, the polyline and the placements; the segment and
    // base curves stay where they are.
    void ApplyTransform(Matrix3d const& m) override;
    bool IsValid() const override;
    GVXPoint StartPoint() const override;
    GVXPoint EndPoint() const override;

private:
    std::unique_ptr<GVXSegmentedReferenceCurveImpl> m_impl;
};

}  // namespace GVX
