#pragma once

#include <gvx/Export.h>
#include <gvx/Matrix.h>
#include <gvx/Vector.h>

namespace GVX {

// An affine transform in parts: p' = (p * Affine()) * Scaling() + Translation(),
// with points as row vectors (row i of the matrix is the image of axis i).
// The flags describe the affine part: Rotate() it is not the identity,
// Reflect() it reverses handedness, Shear() it is not orthogonal. A transform
// made from parts keeps the flags it was given; composites and the factories
// below compute them from the resulting matrix.
class GVX_API Transf {
public:
    // The identity.
    Transf();
    Transf(Matrix const& affine, Vector const& translation, double scaling, bool rotate, bool reflect,
           bool shear);

    // The same as the constructor from parts (the name the persistence code uses).
    static Transf RestoreTransf(Matrix const& affine, Vector const& translation, double scaling, bool rotate,
                                bool reflect, bool shear);
    static Transf MakeTranslation(Vector const& translation);
    // Uniform scaling about the origin; the factor is taken as given.
    static Transf MakeScaling(double factor);
    static Transf MakeRotation(Vector const& axis, double angle);
    // Local frame to world: the local x axis goes to `xAxis`, the local y axis to
    // `yAxis` made orthogonal to `xAxis` (Gram-Schmidt), z to x cross y, and the
    // origin to `origin`. Parallel or zero axes give a translation only.
    static Transf CoordinateTransf(Position const& origin, UnitVector const& xAxis, UnitVector const& yAxis);

    Matrix const& Affine() const { return m_affine; }
    Vector const& Translation() const { return m_translation; }
    double Scaling() const { return m_scaling; }
    bool Rotate() const { return m_rotate; }
    bool Reflect() const { return m_reflect; }
    bool Shear() const { return m_shear; }

    // Affine part the identity within MathUtil::kANGULARTOLERANCE, scaling 1
    // within kZEROTOLERANCE, translation zero within kLINEARTOLERANCE.
    bool IsIdentity() const;

    Position Apply(Position const& p) const;
    // Vectors take the affine part and the scaling, not the translation.
    Vector Apply(Vector const& v) const;

    // The inverse; `ok` is false (and the identity answered) when the affine
    // part is singular or the scaling is 0.
    Transf Inverse(bool& ok) const;

    // this = this followed by `next`.
    Transf& operator*=(Transf const& next);

private:
    void UpdateFlags();

    Matrix m_affine;
    Vector m_translation;
    double m_scaling = 1.0;
    bool m_rotate = false;
    bool m_reflect = false;
    bool m_shear = false;
};

// `first` followed by `second`.
GVX_API Transf operator*(Transf const& first, Transf const& second);
GVX_API Position operator*(Position const& p, Transf const& t);
GVX_API Vector operator*(Vector const& v, Transf const& t);
GVX_API Position& operator*=(Position& p, Transf const& t);
GVX_API Vector& operator*=(Vector& v, Transf const& t);

}  // namespace GVX
