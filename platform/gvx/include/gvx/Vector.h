/*
 * Double-precision 3D arithmetic in three value types, which keep displacements, points and
 * directions apart at compile time. Subtracting two points gives a displacement and adding a
 * displacement to a point gives a point, while two points cannot be added. The binary operators
 * with a by-value left side are built on the compound ones, which change their object in place.
 * Directions have no setters, so their length is settled at construction; they convert to a
 * displacement implicitly, but the way back has to be written out.
 */
#pragma once

#include <gvx/Export.h>

namespace GVX {

// A displacement in 3D.
class GVX_API Vector {
public:
    Vector() = default;
    Vector(double x, double y, double z) : m_x(x), m_y(y), m_z(z) {}

    double X() const { return m_x; }
    double Y() const { return m_y; }
    double Z() const { return m_z; }
    void SetX(double x) { m_x = x; }
    void SetY(double y) { m_y = y; }
    void SetZ(double z) { m_z = z; }
    // Component 0, 1 or 2; any other index answers 0.
    double operator[](int i) const { return i == 0 ? m_x : i == 1 ? m_y : i == 2 ? m_z : 0.0; }

    double Length() const;
    // Saves the square root; compare it with a squared limit, so 0.01 for a length of 0.1.
    double SquaredLength() const { return m_x * m_x + m_y * m_y + m_z * m_z; }
    double Dot(Vector const& o) const { return m_x * o.m_x + m_y * o.m_y + m_z * o.m_z; }
    // Right-handed, so swapping the operands flips the sign: (1,0,0) cross (0,1,0) gives (0,0,1).
    // Parallel vectors give zero up to rounding.
    Vector Cross(Vector const& o) const {
        return {m_y * o.m_z - m_z * o.m_y, m_z * o.m_x - m_x * o.m_z, m_x * o.m_y - m_y * o.m_x};
    }

    Vector operator-() const { return {-m_x, -m_y, -m_z}; }
    Vector& operator+=(Vector const& o) { m_x += o.m_x; m_y += o.m_y; m_z += o.m_z; return *this; }
    Vector& operator-=(Vector const& o) { m_x -= o.m_x; m_y -= o.m_y; m_z -= o.m_z; return *this; }
    // The factor is a copy, so v *= v.X() scales all three components by the old x: (2,3,4)
    // becomes (4,6,8).
    Vector& operator*=(double s) { m_x *= s; m_y *= s; m_z *= s; return *this; }
    // The left operand is taken by value, so the compound operator changes the copy and not the
    // caller's vector.
    friend Vector operator+(Vector a, Vector const& b) { return a += b; }
    friend Vector operator-(Vector a, Vector const& b) { return a -= b; }
    friend Vector operator*(Vector a, double s) { return a *= s; }
    friend Vector operator*(double s, Vector a) { return a *= s; }
    // Exact comparison; use MathUtil for tolerant ones.
    friend bool operator==(Vector const& a, Vector const& b) { return a.m_x == b.m_x && a.m_y == b.m_y && a.m_z == b.m_z; }
    friend bool operator!=(Vector const& a, Vector const& b) { return !(a == b); }

private:
    double m_x = 0.0, m_y = 0.0, m_z = 0.0;
};

// A point in 3D.
class GVX_API Position {
public:
    Position() = default;
    Position(double x, double y, double z) : m_x(x), m_y(y), m_z(z) {}

    double X() const { return m_x; }
    double Y() const { return m_y; }
    double Z() const { return m_z; }
    void SetX(double x) { m_x = x; }
    void SetY(double y) { m_y = y; }
    void SetZ(double z) { m_z = z; }
    double operator[](int i) const { return i == 0 ? m_x : i == 1 ? m_y : i == 2 ? m_z : 0.0; }

    // The vector from the origin to this point.
    Vector AsVector() const { return {m_x, m_y, m_z}; }
    double DistanceTo(Position const& o) const { return (*this - o).Length(); }

    Position& operator+=(Vector const& v) { m_x += v.X(); m_y += v.Y(); m_z += v.Z(); return *this; }
    Position& operator-=(Vector const& v) { m_x -= v.X(); m_y -= v.Y(); m_z -= v.Z(); return *this; }
    Position& operator*=(double s) { m_x *= s; m_y *= s; m_z *= s; return *this; }
    friend Position operator+(Position p, Vector const& v) { return p += v; }
    friend Position operator-(Position p, Vector const& v) { return p -= v; }
    // Points from b to a: (5,0,0) - (2,0,0) gives (3,0,0).
    friend Vector operator-(Position const& a, Position const& b) { return {a.m_x - b.m_x, a.m_y - b.m_y, a.m_z - b.m_z}; }
    friend bool operator==(Position const& a, Position const& b) { return a.m_x == b.m_x && a.m_y == b.m_y && a.m_z == b.m_z; }
    friend bool operator!=(Position const& a, Position const& b) { return !(a == b); }

private:
    double m_x = 0.0, m_y = 0.0, m_z = 0.0;
};

// A direction of length 1. Made from a non-zero vector it is that vector
// normalised; made from a zero vector (shorter than MathUtil::kZEROTOLERANCE)
// it stays the zero vector, which IsZero() tells.
class GVX_API UnitVector {
public:
    // The x axis.
    UnitVector() = default;
    UnitVector(double x, double y, double z);
    // Explicit because the length is lost: (0,3,4) becomes (0,0.6,0.8).
    explicit UnitVector(Vector const& v) : UnitVector(v.X(), v.Y(), v.Z()) {}

    static UnitVector Normalise(Vector const& v) { return UnitVector(v); }

    double X() const { return m_x; }
    double Y() const { return m_y; }
    double Z() const { return m_z; }
    double operator[](int i) const { return i == 0 ? m_x : i == 1 ? m_y : i == 2 ? m_z : 0.0; }
    bool IsZero() const { return m_x == 0.0 && m_y == 0.0 && m_z == 0.0; }
    Vector AsVector() const { return {m_x, m_y, m_z}; }
    // Lets a direction be passed where a Vector is expected; member calls such as Dot still need
    // AsVector().
    operator Vector() const { return AsVector(); }
    // Flips the stored components directly, without normalising again: the length is kept, and a
    // zero direction still answers IsZero() since -0.0 equals 0.0.
    UnitVector operator-() const { UnitVector u(*this); u.m_x = -m_x; u.m_y = -m_y; u.m_z = -m_z; return u; }

    friend bool operator==(UnitVector const& a, UnitVector const& b) { return a.m_x == b.m_x && a.m_y == b.m_y && a.m_z == b.m_z; }
    friend bool operator!=(UnitVector const& a, UnitVector const& b) { return !(a == b); }

private:
    double m_x = 1.0, m_y = 0.0, m_z = 0.0;
};

}  // namespace GVX
