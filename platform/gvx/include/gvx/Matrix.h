#pragma once

#include <gvx/Export.h>
#include <gvx/Vector.h>

namespace GVX {

// A 3x3 matrix, stored by rows. Points and vectors are row vectors multiplied
// from the left (p * M): row i is the image of the i-th coordinate axis.
class GVX_API Matrix {
public:
    // The identity.
    Matrix();
    Matrix(Vector const& row0, Vector const& row1, Vector const& row2);

    static Matrix Identity() { return Matrix(); }
    // The mirror in the plane through the origin with the given normal
    // (I - 2 n n^T / |n|^2); a zero normal gives the identity.
    static Matrix Reflection(Vector const& normal);
    // Rotation by `angle` radians about `axis` (right-handed); a zero axis
    // gives the identity.
    static Matrix Rotation(Vector const& axis, double angle);

    // Row 0, 1 or 2; any other index answers the zero vector.
    Vector Row(int i) const;
    Vector Column(int j) const;
    // Element (i, j); indices outside 0..2 answer 0.
    double Element(int i, int j) const;
    void SetElement(int i, int j, double value);

    double Determinant() const;
    Matrix Transpose() const;
    // The inverse; `ok` false (and the identity answered) when singular.
    Matrix Inverse(bool& ok) const;
    bool IsIdentity(double tol) const;
    // M * M^T == I within tol.
    bool IsOrthogonal(double tol) const;

    // this = this * o (this first, then o).
    Matrix& operator*=(Matrix const& o);

private:
    double m_e[3][3];
};

GVX_API Matrix operator*(Matrix const& a, Matrix const& b);
// Exact comparison; IsIdentity and MathUtil give tolerant ones.
GVX_API bool operator==(Matrix const& a, Matrix const& b);
inline bool operator!=(Matrix const& a, Matrix const& b) { return !(a == b); }
// Row vector times matrix.
GVX_API Vector operator*(Vector const& v, Matrix const& m);

}  // namespace GVX
