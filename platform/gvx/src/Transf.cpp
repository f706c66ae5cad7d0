/*
 * Implements an affine transform kept as a matrix, a separate uniform scaling and a translation,
 * applied to row vectors as p * A * s + t. Products therefore read left to right: the left operand
 * acts first. Three flags describe the matrix; the constructor stores them as given, while
 * operations that compute a new matrix derive them again through UpdateFlags.
 */
#include <gvx/MathUtil.h>
#include <gvx/Transf.h>

#include <cmath>

namespace GVX {

Transf::Transf() = default;

Transf::Transf(Matrix const& affine, Vector const& translation, double scaling, bool rotate, bool reflect, bool shear)
    : m_affine(affine), m_translation(translation), m_scaling(scaling), m_rotate(rotate), m_reflect(reflect),
      m_shear(shear) {}

// The flags are stored as passed and not derived from the matrix, so the caller must supply ones
// that agree with it.
Transf Transf::RestoreTransf(Matrix const& affine, Vector const& translation, double scaling, bool rotate,
                             bool reflect, bool shear) {
    return Transf(affine, translation, scaling, rotate, reflect, shear);
}

Transf Transf::MakeTranslation(Vector const& translation) {
    return Transf(Matrix(), translation, 1.0, false, false, false);
}

Transf Transf::MakeScaling(double factor) { return Transf(Matrix(), Vector(), factor, false, false, false); }

Transf Transf::MakeRotation(Vector const& axis, double angle) {
    Transf t(Matrix::Rotation(axis, angle), Vector(), 1.0, false, false, false);
    // The constructor got false for every flag; this sets them from the actual matrix, so a
    // rotation by angle 0 still counts as unrotated.
    t.UpdateFlags();
    return t;
}

Transf Transf::CoordinateTransf(Position const& origin, UnitVector const& xAxis, UnitVector const& yAxis) {
    Vector const x = xAxis.AsVector();
    // Removes the part of yAxis along x. For x (1,0,0) and yAxis (0.6,0.8,0) this leaves
    // (0,0.8,0), later normalised to (0,1,0). For unit axes the remaining length is the sine of
    // the angle between them.
    Vector y = yAxis.AsVector() - x * x.Dot(yAxis.AsVector());
    Transf t;
    t.m_translation = origin.AsVector();
    // Axes closer to parallel than this give no frame.
    constexpr double kMinSine = 1.0e-6;
    // The translation is already set, so unusable axes still give a transform that moves to the
    // origin point. A zero yAxis leaves a zero remainder and is caught by the length test.
    if (xAxis.IsZero() || y.Length() < kMinSine || !MathUtil::Normalize(y)) return t;
    t.m_affine = Matrix(x, y, x.Cross(y));
    t.UpdateFlags();
    return t;
}

bool Transf::IsIdentity() const {
    return m_affine.IsIdentity(MathUtil::kANGULARTOLERANCE) &&
           MathUtil::IsEqual(m_scaling, 1.0, MathUtil::kZEROTOLERANCE) &&
           m_translation.Length() <= MathUtil::kLINEARTOLERANCE;
}

Position Transf::Apply(Position const& p) const {
    Vector const v = (p.AsVector() * m_affine) * m_scaling + m_translation;
    return Position(v.X(), v.Y(), v.Z());
}

// Vectors are directions, so they are turned and scaled but not translated.
Vector Transf::Apply(Vector const& v) const { return (v * m_affine) * m_scaling; }

Transf Transf::Inverse(bool& ok) const {
    bool invertible = false;
    Matrix const inv = m_affine.Inverse(invertible);
    if (!invertible || m_scaling == 0.0 || !std::isfinite(m_scaling)) {
        ok = false;
        return Transf();
    }
    // p = ((q - t) * A^-1) / s  =  q * A^-1 / s  -  t * A^-1 / s
    double const s = 1.0 / m_scaling;
    // With A the identity, scaling 2 and translation (4,0,0), the inverse has scaling 0.5 and
    // translation (-2,0,0): (1,0,0) maps to (6,0,0) and back to (1,0,0).
    Transf r(inv, -(m_translation * inv) * s, s, false, false, false);
    r.UpdateFlags();
    ok = true;
    return r;
}

Transf& Transf::operator*=(Transf const& next) {
    // ((p A1 s1 + t1) A2 s2 + t2) = p (A1 A2) (s1 s2) + (t1 A2 s2 + t2)
    m_translation = (m_translation * next.m_affine) * next.m_scaling + next.m_translation;
    // The translation had to come first: in t *= t, next is this same object, and its matrix and
    // scaling must still be unchanged when the translation is computed.
    m_affine = m_affine * next.m_affine;
    m_scaling *= next.m_scaling;
    UpdateFlags();
    return *this;
}

void Transf::UpdateFlags() {
    double const tol = MathUtil::kANGULARTOLERANCE;
    // Set whenever the matrix differs from the identity, so a mirror or a shear sets it too. The
    // scaling factor plays no part in the three flags.
    m_rotate = !m_affine.IsIdentity(tol);
    m_reflect = m_affine.Determinant() < 0.0;
    m_shear = !m_affine.IsOrthogonal(tol);
}

Transf operator*(Transf const& first, Transf const& second) {
    Transf r(first);
    r *= second;
    return r;
}

Position operator*(Position const& p, Transf const& t) { return t.Apply(p); }

Vector operator*(Vector const& v, Transf const& t) { return t.Apply(v); }

Position& operator*=(Position& p, Transf const& t) { return p = t.Apply(p); }

Vector& operator*=(Vector& v, Transf const& t) { return v = t.Apply(v); }

}  // namespace GVX
