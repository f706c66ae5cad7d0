#pragma once
// GVXPolyline: a list of points with optional per-point tangents, and its closure,
// planarity and self-intersection tests.

#include <gvxkrv/GVXCurve.h>

#include <memory>
#include <vector>

namespace GVX {

class GVXPolylineImpl;

class GVXKRV_EXPORT GVXPolyline : public GVXCurve {
public:
    GVXPolyline();
    explicit GVXPolyline(std::vector<GVXPoint>&& points);
    GVXPolyline(std::vector<GVXPoint>&& points, std::vector<GVXVector>&& tangents);
    GVXPolyline(GVXPolyline const& other);
    GVXPolyline& operator=(GVXPolyline const& other);
    ~GVXPolyline() override;

    int NumberOfPoints() const;
    // Checked: std::out_of_range outside the lists.
    GVXPoint PointAt(int i) const;
    bool HasTangents() const;
    GVXVector TangentAt(int i) const;
    void SetTangents(std::vector<GVXVector>& tangents);
    // Stored and copied; the curve's own Closed() tests the points instead.
    void SetClosed(bool closed);

    // True when every point lies in one plane; then `frame` receives that plane's
    // placement: origin the first point, x-axis the first direction, z-axis the normal.
    bool IsPlanar(Matrix3d& frame) const;
    // True when two segments that are not neighbours meet or cross (the closing
    // segment of a closed polyline included).
    bool IsSelfIntersect() const;

    GVXCurve* Clone() const override;
    // Always [0, 0].
    void ParameterRange(double& t0, double& t1) const override;
    // At least 4 points, the last equal to the first, and some point between
    // them (index 2 to n - 2) away from the first.
    bool Closed() const override;
    bool Periodic() const override;
    // Implemented beside its adapter, in curves/GVXPolylineData.cpp.
    ICurveData* ConvertToDI(IBaseData const* parent) override;
    void ApplyTransform(Matrix3d const& m) override;
    // At least two points.
    bool IsValid() const override;
    // Checked: std::out_of_range for a polyline without points.
    GVXPoint StartPoint() const override;
    GVXPoint EndPoint() const override;

private:
    std::unique_ptr<GVXPolylineImpl> m_impl;
};

}  // namespace GVX
