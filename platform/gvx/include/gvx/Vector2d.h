#pragma once
// Position2d, Vector2d and UnitVector2d: points and displacements in a plane.

#include <gvx/MathUtil.h>

#include <cmath>

namespace GVX {

// A displacement in the plane.
class Vector2d {
public:
    Vector2d() = default;
    Vector2d(double x, double y) : m_x(x), m_y(y) {}

    double X() const { return m_x; }
    double Y() const { return m_y; }
    double Length() const { return std::hypot(m_x, m_y); }
    double SquaredLength() const { return m_x * m_x + m_y * m_y; }
    // Shorter than `tol` (MathUtil::kZEROTOLERANCE by default).
    bool IsZero(double tol = MathUtil::kZEROTOLERANCE) const { return Length() < tol; }

    Vector2d operator-() const { return {-m_x, -m_y}; }
    friend Vector2d operator+(Vector2d const& a, Vector2d const& b) { return {a.m_x + b.m_x, a.m_y + b.m_y}; }
    friend Vector2d operator-(Vector2d const& a, Vector2d const& b) { return {a.m_x - b.m_x, a.m_y - b.m_y}; }
    friend Vector2d operator*(Vector2d const& a, double s) { return {a.m_x * s, a.m_y * s}; }
    friend Vector2d operator*(double s, Vector2d const& a) { return {a.m_x * s, a.m_y * s}; }
    // The dot product.
    friend double operator%(Vector2d const& a, Vector2d const& b) { return a.m_x * b.m_x + a.m_y * b.m_y; }
    friend bool operator==(Vector2d const& a, Vector2d const& b) { return a.m_x == b.m_x && a.m_y == b.m_y; }

private:
    double m_x = 0.0, m_y = 0.0;
};

// A direction in the plane: a non-zero vector normalised; a vector shorter than
// MathUtil::kZEROTOLERANCE stays zero.
class UnitVector2d : public Vector2d {
public:
    UnitVector2d() : Vector2d(1.0, 0.0) {}
    static UnitVector2d Normalise(Vector2d const& v) {
        double length = v.Length();
        if (length < MathUtil::kZEROTOLERANCE) return UnitVector2d(Vector2d());
        return UnitVector2d(Vector2d(v.X() / length, v.Y() / length));
    }

private:
    explicit UnitVector2d(Vector2d const& v) : Vector2d(v) {}
};

// A point in the plane.
class Position2d {
public:
    Position2d() = default;
    Position2d(double x, double y) : m_x(x), m_y(y) {}

    double X() const { return m_x; }
    double Y() const { return m_y; }

    friend Position2d operator+(Position2d const& p, Vector2d const& v) { return {p.m_x + v.X(), p.m_y + v.Y()}; }
    friend Position2d operator-(Position2d const& p, Vector2d const& v) { return {p.m_x - v.X(), p.m_y - v.Y()}; }
    friend Vector2d operator-(Position2d const& a, Position2d const& b) { return {a.m_x - b.m_x, a.m_y - b.m_y}; }
    friend bool operator==(Position2d const& a, Position2d const& b) { return a.m_x == b.m_x && a.m_y == b.m_y; }

private:
    double m_x = 0.0, m_y = 0.0;
};

}  // namespace GVX
