// GVXPoint, GVXVector and the GVXCurve base.
#include <gvxkrv/GVXCurve.h>

#include <krv/values.h>

namespace GVX {

// Converts points and vectors to and from the kernel's types, coordinate by coordinate, and
// defines the curve base's destructor.
GVXPoint::GVXPoint(KRV::position const& p) : x(p.x()), y(p.y()), z(p.z()) {}
KRV::position GVXPoint::ToKRV() const { return KRV::position(x, y, z); }

GVXVector::GVXVector(KRV::vector const& v) : x(v.x()), y(v.y()), z(v.z()) {}
KRV::vector GVXVector::ToKRV() const { return KRV::vector(x, y, z); }

GVXCurve::~GVXCurve() = default;

}  // namespace GVX
