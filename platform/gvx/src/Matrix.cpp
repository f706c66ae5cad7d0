/*
 * Implements a 3 by 3 matrix for row vectors, which are multiplied from the left as v * M. In a
 * product a * b, therefore, a acts first and b second. Element access is bounds checked, and
 * degenerate input to the factories or to Inverse yields the identity.
 */
#include <gvx/Matrix.h>

#include <cmath>

namespace GVX {

Matrix::Matrix() : m_e{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}} {}

Matrix::Matrix(Vector const& row0, Vector const& row1, Vector const& row2)
    : m_e{{row0.X(), row0.Y(), row0.Z()}, {row1.X(), row1.Y(), row1.Z()}, {row2.X(), row2.Y(), row2.Z()}} {}

// Mirrors across the plane through the origin with this normal. Dividing by the squared length
// spares the caller from normalizing: normal (0, 0, 2) gives 1 - 2 * 2 * 2 / 4 = -1 for the last
// diagonal element. A zero normal gives the identity.
Matrix Matrix::Reflection(Vector const& normal) {
    double const len2 = normal.SquaredLength();
    Matrix m;
    if (len2 <= 0.0) return m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.m_e[i][j] = (i == j ? 1.0 : 0.0) - 2.0 * normal[i] * normal[j] / len2;
    return m;
}

// The axis may have any length but zero, for which the identity is returned. The angle is in
// radians: a quarter turn about z makes the first row (0, 1, 0), so x is carried to y.
Matrix Matrix::Rotation(Vector const& axis, double angle) {
    double const len = axis.Length();
    if (len <= 0.0) return Matrix();
    double const x = axis.X() / len, y = axis.Y() / len, z = axis.Z() / len;
    double const c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    // Row-vector form (p * M), the transpose of the column-vector rotation.
    return Matrix(Vector(t * x * x + c, t * x * y + s * z, t * x * z - s * y),
                  Vector(t * x * y - s * z, t * y * y + c, t * y * z + s * x),
                  Vector(t * x * z + s * y, t * y * z - s * x, t * z * z + c));
}

Vector Matrix::Row(int i) const {
    // An index out of range gives a default vector, so the caller gets no sign of the mistake.
    if (i < 0 || i > 2) return Vector();
    return Vector(m_e[i][0], m_e[i][1], m_e[i][2]);
}

Vector Matrix::Column(int j) const {
    if (j < 0 || j > 2) return Vector();
    return Vector(m_e[0][j], m_e[1][j], m_e[2][j]);
}

double Matrix::Element(int i, int j) const {
    if (i < 0 || i > 2 || j < 0 || j > 2) return 0.0;
    return m_e[i][j];
}

void Matrix::SetElement(int i, int j, double value) {
    // A write outside the matrix is silently dropped.
    if (i < 0 || i > 2 || j < 0 || j > 2) return;
    m_e[i][j] = value;
}

double Matrix::Determinant() const {
    return m_e[0][0] * (m_e[1][1] * m_e[2][2] - m_e[1][2] * m_e[2][1]) -
           m_e[0][1] * (m_e[1][0] * m_e[2][2] - m_e[1][2] * m_e[2][0]) +
           m_e[0][2] * (m_e[1][0] * m_e[2][1] - m_e[1][1] * m_e[2][0]);
}

// The columns are handed to the constructor that takes rows, which swaps the two.
Matrix Matrix::Transpose() const { return Matrix(Column(0), Column(1), Column(2)); }

// Divides the transposed cofactors by the determinant. The caller must check ok, because a failed
// inversion returns the identity, which looks like a valid result.
Matrix Matrix::Inverse(bool& ok) const {
    double const det = Determinant();
    // The finite test is needed as well, since a NaN determinant would pass the size comparison.
    if (!std::isfinite(det) || std::fabs(det) < 1.0e-300) {
        ok = false;
        return Matrix();
    }
    Matrix r;
    r.m_e[0][0] = (m_e[1][1] * m_e[2][2] - m_e[1][2] * m_e[2][1]) / det;
    r.m_e[0][1] = (m_e[0][2] * m_e[2][1] - m_e[0][1] * m_e[2][2]) / det;
    r.m_e[0][2] = (m_e[0][1] * m_e[1][2] - m_e[0][2] * m_e[1][1]) / det;
    r.m_e[1][0] = (m_e[1][2] * m_e[2][0] - m_e[1][0] * m_e[2][2]) / det;
    r.m_e[1][1] = (m_e[0][0] * m_e[2][2] - m_e[0][2] * m_e[2][0]) / det;
    r.m_e[1][2] = (m_e[0][2] * m_e[1][0] - m_e[0][0] * m_e[1][2]) / det;
    r.m_e[2][0] = (m_e[1][0] * m_e[2][1] - m_e[1][1] * m_e[2][0]) / det;
    r.m_e[2][1] = (m_e[0][1] * m_e[2][0] - m_e[0][0] * m_e[2][1]) / det;
    r.m_e[2][2] = (m_e[0][0] * m_e[1][1] - m_e[0][1] * m_e[1][0]) / det;
    ok = true;
    return r;
}

bool Matrix::IsIdentity(double tol) const {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(m_e[i][j] - (i == j ? 1.0 : 0.0)) > tol) return false;
    return true;
}

// The rows are orthonormal exactly when the product with the transpose is the identity.
// Reflections pass too, as the sign of the determinant is not looked at.
bool Matrix::IsOrthogonal(double tol) const { return (*this * Transpose()).IsIdentity(tol); }

// The product is built completely before the assignment, so multiplying a matrix by itself works.
Matrix& Matrix::operator*=(Matrix const& o) { return *this = *this * o; }

Matrix operator*(Matrix const& a, Matrix const& b) {
    Vector rows[3];
    for (int i = 0; i < 3; ++i) {
        double r[3];
        for (int j = 0; j < 3; ++j) {
            r[j] = 0.0;
            for (int k = 0; k < 3; ++k) r[j] += a.Element(i, k) * b.Element(k, j);
        }
        rows[i] = Vector(r[0], r[1], r[2]);
    }
    return Matrix(rows[0], rows[1], rows[2]);
}

// Exact comparison without tolerance; a matrix holding a NaN is not even equal to itself.
bool operator==(Matrix const& a, Matrix const& b) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a.Element(i, j) != b.Element(i, j)) return false;
    return true;
}

// Each result component is the dot product of v with one column of m.
Vector operator*(Vector const& v, Matrix const& m) {
    return Vector(v.X() * m.Element(0, 0) + v.Y() * m.Element(1, 0) + v.Z() * m.Element(2, 0),
                  v.X() * m.Element(0, 1) + v.Y() * m.Element(1, 1) + v.Z() * m.Element(2, 1),
                  v.X() * m.Element(0, 2) + v.Y() * m.Element(1, 2) + v.Z() * m.Element(2, 2));
}

}  // namespace GVX
