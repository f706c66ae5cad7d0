#pragma once
// OwnedKernelCurve: the kernel curve a line or ellipse owns, deep-copied with it and
// destroyed with it, and its transform rule.

#include <krv/geometry.h>
#include <krv/values.h>

namespace GVX {

class Matrix3d;

class OwnedKernelCurve {
public:
    OwnedKernelCurve() = default;
    explicit OwnedKernelCurve(curve* owned) : m_curve(owned) {}
    // A copy holds its own kernel curve (none when the source has none).
    OwnedKernelCurve(OwnedKernelCurve const& other);
    OwnedKernelCurve& operator=(OwnedKernelCurve const& other);
    ~OwnedKernelCurve();

    curve* get() const { return m_curve; }
    explicit operator bool() const { return m_curve != nullptr; }
    // Destroys the held curve and holds `owned` instead.
    void Reset(curve* owned = nullptr);

    // The finite kernel range, or false.
    bool FiniteRange(double& t0, double& t1) const;
    KRV::position PointAt(double t) const;

    // A shearing transform makes a new curve (the old one stays when that fails,
    // after the assertion hook); any other transforms the curve in place.
    void ApplyTransform(Matrix3d const& m);

private:
    curve* m_curve = nullptr;
};

}  // namespace GVX
