#pragma once
// Plain value types of the kernel: points, vectors, parameters, intervals, boxes,
// matrices and transforms.
//
// Conventions (platform's choice):
// - Resolution: get_resabs() = 1e-6 (length), get_resnor() = 1e-10 (directions,
//   unit lengths). Tolerant comparisons below use them.
// - Transforms act on row vectors: p' = scaling * (p * affine) + translation, where
//   p * affine = sum_i p[i] * affine.row(i). Vectors ignore the translation.
//   t1 * t2 applies t1 first, then t2.

#include <cstddef>

namespace KRV {

double get_resabs();  // 1e-6
double get_resnor();  // 1e-10

class vector {
public:
    vector() = default;
    vector(double x, double y, double z) : c_{x, y, z} {}
    double x() const { return c_[0]; }
    double y() const { return c_[1]; }
    double z() const { return c_[2]; }
    double coordinate(int i) const { return c_[i]; }
    void set_x(double v) { c_[0] = v; }
    void set_y(double v) { c_[1] = v; }
    void set_z(double v) { c_[2] = v; }
    double len() const;
    double len_sq() const { return c_[0] * c_[0] + c_[1] * c_[1] + c_[2] * c_[2]; }
    bool is_zero(double tol = get_resabs()) const { return len_sq() <= tol * tol; }
    // Some vector perpendicular to this one (zero for a zero vector), not normalised.
    vector orthogonal() const;
    vector operator-() const { return {-c_[0], -c_[1], -c_[2]}; }
    vector& operator+=(vector const& v);
    vector& operator-=(vector const& v);
    vector& operator*=(double s);
    vector& operator/=(double s);

private:
    double c_[3] = {0.0, 0.0, 0.0};
};

vector operator+(vector const& a, vector const& b);
vector operator-(vector const& a, vector const& b);
vector operator*(vector const& a, double s);
vector operator*(double s, vector const& a);
vector operator/(vector const& a, double s);
double operator%(vector const& a, vector const& b);  // dot product
vector operator*(vector const& a, vector const& b);  // cross product
double dot(vector const& a, vector const& b);
vector cross(vector const& a, vector const& b);
bool same_vector(vector const& a, vector const& b, double tol = get_resabs());

// A vector of length 1 (or the zero vector when made from a zero vector).
class unit_vector : public vector {
public:
    unit_vector() : vector(0.0, 0.0, 1.0) {}
    // Normalises the given components; a zero input gives the zero vector.
    unit_vector(double x, double y, double z);
    explicit unit_vector(vector const& v);
};

unit_vector normalise(vector const& v);
// Same or opposite direction (biparallel), same direction only (parallel); the
// tolerance is on the sine of the angle between them. Zero vectors are parallel to nothing.
bool parallel(vector const& a, vector const& b, double tol = get_resnor());
bool antiparallel(vector const& a, vector const& b, double tol = get_resnor());
bool biparallel(vector const& a, vector const& b, double tol = get_resnor());
bool perpendicular(vector const& a, vector const& b, double tol = get_resnor());

class position {
public:
    position() = default;
    position(double x, double y, double z) : c_{x, y, z} {}
    double x() const { return c_[0]; }
    double y() const { return c_[1]; }
    double z() const { return c_[2]; }
    double coordinate(int i) const { return c_[i]; }
    void set_x(double v) { c_[0] = v; }
    void set_y(double v) { c_[1] = v; }
    void set_z(double v) { c_[2] = v; }
    position& operator+=(vector const& v);
    position& operator-=(vector const& v);

private:
    double c_[3] = {0.0, 0.0, 0.0};
};

vector operator-(position const& a, position const& b);
position operator+(position const& p, vector const& v);
position operator+(vector const& v, position const& p);
position operator-(position const& p, vector const& v);
double distance(position const& a, position const& b);
bool same_point(position const& a, position const& b, double tol = get_resabs());
position interpolate(double t, position const& a, position const& b);  // a + t (b - a)

class par_pos {
public:
    par_pos() = default;
    par_pos(double u, double v) : u_(u), v_(v) {}
    double u() const { return u_; }
    double v() const { return v_; }
    void set_u(double u) { u_ = u; }
    void set_v(double v) { v_ = v; }

private:
    double u_ = 0.0;
    double v_ = 0.0;
};
bool same_par_pos(par_pos const& a, par_pos const& b, double tol = get_resabs());

// Interval kinds. The type is kept as given, so values outside 0..4 survive a
// round trip (and count as "unknown": not finite, not bounded, empty).
enum interval_type : int {
    interval_unknown = 0,        // no valid range
    interval_finite = 1,         // both ends
    interval_finite_below = 2,   // start only, unbounded above
    interval_finite_above = 3,   // end only, unbounded below
    interval_infinite = 4,       // unbounded both ways
};

class interval {
public:
    // Type unknown, both ends 0.
    interval() = default;
    // Finite interval [low, high]; low > high makes an empty finite interval.
    interval(double low, double high);
    // Explicit type; ends not carried by the type are kept but ignored by the queries.
    interval(interval_type type, double low, double high);
    // Half-bounded or unbounded: interval_finite_below uses `end` as the start,
    // interval_finite_above as the end; interval_infinite ignores it.
    interval(interval_type type, double end);
    explicit interval(interval_type type);

    interval_type type() const { return type_; }
    double start_pt() const { return low_; }
    double end_pt() const { return high_; }
    double mid_pt() const { return 0.5 * (low_ + high_); }

    bool finite() const { return type_ == interval_finite; }
    bool infinite() const { return type_ == interval_infinite; }
    bool bounded_below() const { return type_ == interval_finite || type_ == interval_finite_below; }
    bool bounded_above() const { return type_ == interval_finite || type_ == interval_finite_above; }
    bool bounded() const { return bounded_below() && bounded_above(); }  // both ends
    bool unknown() const;   // type outside 1..4
    // Empty: unknown type, or finite with low > high.
    bool empty() const;
    // high - low for a finite interval (negative when empty); infinity for unbounded kinds;
    // 0 for unknown types.
    double length() const;
    bool contains(double t, double tol = get_resabs()) const;
    // A finite interval whose ends coincide within get_resabs(): a single value.
    bool scalar() const;

    // Maps t to -t: [a, b] becomes [-b, -a]; start-only and end-only swap.
    void negate();
    interval operator-() const;
    interval& operator+=(double shift);
    interval& operator-=(double shift);
    // Grows to include t (a finite or unknown interval becomes finite).
    interval& operator|=(double t);
    interval& operator|=(interval const& other);

private:
    interval_type type_ = interval_unknown;
    double low_ = 0.0;
    double high_ = 0.0;
};

// Same type and, for the ends the type carries, the same ends within get_resabs().
bool operator==(interval const& a, interval const& b);
bool operator!=(interval const& a, interval const& b);
// Containment: `outer` holds every value of `inner` (ends within get_resabs()); an
// empty inner interval is held by any interval that is not unknown.
bool operator>>(interval const& outer, interval const& inner);

class par_box {
public:
    par_box() = default;  // both ranges unknown: empty
    par_box(interval const& u, interval const& v) : u_(u), v_(v) {}
    interval const& u_range() const { return u_; }
    interval const& v_range() const { return v_; }
    bool empty() const { return u_.empty() || v_.empty(); }

private:
    interval u_;
    interval v_;
};
// Containment of both ranges (interval operator>>).
bool operator>>(par_box const& outer, par_box const& inner);

class box {
public:
    // Preset to the empty box: each range is [1, 0].
    box();
    box(interval const& x, interval const& y, interval const& z) : x_(x), y_(y), z_(z) {}
    box(position const& low, position const& high);
    interval const& x_range() const { return x_; }
    interval const& y_range() const { return y_; }
    interval const& z_range() const { return z_; }
    position low() const;
    position high() const;
    position mid() const;
    bool empty() const { return x_.empty() || y_.empty() || z_.empty(); }
    double diameter_sq() const;  // 0 for an empty box
    box& operator|=(position const& p);
    box& operator|=(box const& b);

private:
    interval x_;
    interval y_;
    interval z_;
};

class matrix {
public:
    matrix();  // identity
    matrix(vector const& row0, vector const& row1, vector const& row2);
    vector row(int i) const { return r_[i]; }
    vector column(int j) const;
    double element(int i, int j) const { return r_[i].coordinate(j); }
    bool is_identity() const;  // exact
    double determinant() const;
    matrix transpose() const;
    // Inverse; a singular matrix gives the zero matrix and ok = false.
    matrix inverse(bool* ok = nullptr) const;

private:
    vector r_[3];
};

matrix operator*(matrix const& a, matrix const& b);
matrix operator*(matrix const& a, double s);
vector operator*(vector const& v, matrix const& m);  // row vector times matrix

class KRV_heap;
}  // namespace KRV

#include "krv/containers.h"

namespace KRV {

class transf : public KRV_heap {
public:
    transf();  // identity
    // The identity flag is set when affine is the identity matrix, translation is
    // zero and scaling is 1 (exact values; the descriptive flags do not matter).
    transf(matrix const& affine, vector const& translation, double scaling,
           bool rotate, bool reflect, bool shear);
    transf(transf const&) = default;
    transf& operator=(transf const&) = default;

    matrix const& affine() const { return affine_; }
    vector const& translation() const { return translation_; }
    double scaling() const { return scaling_; }
    bool rotate() const { return rotate_; }
    bool reflect() const { return reflect_; }
    bool shear() const { return shear_; }
    bool identity() const { return identity_; }

    // Inverse transform; a singular affine part answers the identity and ok = false.
    transf inverse(bool* ok = nullptr) const;

private:
    matrix affine_;
    vector translation_;
    double scaling_ = 1.0;
    bool rotate_ = false;
    bool reflect_ = false;
    bool shear_ = false;
    bool identity_ = true;
};

transf operator*(transf const& first, transf const& then);
position operator*(position const& p, transf const& t);
vector operator*(vector const& v, transf const& t);
unit_vector operator*(unit_vector const& v, transf const& t);  // renormalised
position& operator*=(position& p, transf const& t);
vector& operator*=(vector& v, transf const& t);

transf scale_transf(double factor);              // uniform, about the origin
transf translate_transf(vector const& offset);
// Rotation by angle (radians, right-handed) about an axis through the origin.
transf rotate_transf(double angle, vector const& axis);
// Reflection in the plane through the origin with the given normal.
transf reflect_transf(vector const& normal);
// Maps the global frame to the frame (origin, x axis, y axis): local coordinates to global.
// The axes are made orthonormal (y is made perpendicular to x).
transf coordinate_transf(position const& origin, unit_vector const& x_axis, unit_vector const& y_axis);

// Affine map of the parameter plane: (u, v) -> (u_scale * u + u_shift, v_scale * v + v_shift).
class par_transf {
public:
    par_transf() = default;  // identity
    par_transf(double u_scale, double v_scale, double u_shift, double v_shift)
        : u_scale_(u_scale), v_scale_(v_scale), u_shift_(u_shift), v_shift_(v_shift) {}
    double u_scale() const { return u_scale_; }
    double v_scale() const { return v_scale_; }
    double u_shift() const { return u_shift_; }
    double v_shift() const { return v_shift_; }
    bool identity() const;
    par_pos apply(par_pos const& p) const;

private:
    double u_scale_ = 1.0;
    double v_scale_ = 1.0;
    double u_shift_ = 0.0;
    double v_shift_ = 0.0;
};
par_pos operator*(par_pos const& p, par_transf const& t);

}  // namespace KRV
