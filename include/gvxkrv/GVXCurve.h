#pragma once
// GVXPoint, GVXVector and GVXCurve, the abstract base of the library's own curves.

#include <gvxkrv/Export.h>

namespace KRV {
class position;
class vector;
}  // namespace KRV

namespace GVX {

class IBaseData;
class ICurveData;
class Matrix3d;

// A plain 3D point.
struct GVXKRV_EXPORT GVXPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    GVXPoint() = default;
    GVXPoint(double px, double py, double pz) : x(px), y(py), z(pz) {}
    explicit GVXPoint(KRV::position const& p);
    KRV::position ToKRV() const;
};

// A plain 3D vector, the same shape as GVXPoint.
struct GVXKRV_EXPORT GVXVector {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    GVXVector() = default;
    GVXVector(double px, double py, double pz) : x(px), y(py), z(pz) {}
    explicit GVXVector(KRV::vector const& v);
    KRV::vector ToKRV() const;
};

// Every curve kind of the library derives from this. A curve owns its geometry:
// copies never share it. Clone and ConvertToDI answer null for an invalid curve.
class GVXKRV_EXPORT GVXCurve {
public:
    virtual ~GVXCurve();

    // A new copy owned by the caller; null when the curve is not valid.
    virtual GVXCurve* Clone() const = 0;
    virtual void ParameterRange(double& t0, double& t1) const = 0;
    virtual bool Closed() const = 0;
    virtual bool Periodic() const = 0;
    // A new framework data adapter over this curve (owned by the caller; it does
    // not own the curve); null when the curve is not valid.
    virtual ICurveData* ConvertToDI(IBaseData const* parent) = 0;
    virtual void ApplyTransform(Matrix3d const& m) = 0;
    virtual bool IsValid() const = 0;
    virtual GVXPoint StartPoint() const = 0;
    virtual GVXPoint EndPoint() const = 0;

protected:
    GVXCurve() = default;
    GVXCurve(GVXCurve const&) {}
    GVXCurve(GVXCurve&&) noexcept {}
    GVXCurve& operator=(GVXCurve const&) { return *this; }
    GVXCurve& operator=(GVXCurve&&) noexcept { return *this; }
};

}  // namespace GVX
