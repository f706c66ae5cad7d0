/*
 * Implements the value types used for geometry: vectors and positions, intervals and boxes,
 * matrices and transforms. A box is three intervals and relies on their rules for emptiness and
 * growth, so its initial range of 1 to 0 gives way to the first point added. Transforms use row
 * vectors: a point is multiplied by the matrix on its right, then scaled, then translated, and
 * products read left to right in order of application. Zero axes and singular matrices give zero
 * or identity results instead of exceptions, so callers have to test for them.
 */
#include "krv/values.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KRV {

// Length tolerance for the interval comparisons below: containment, equality and scalar() all
// allow this much slack.
double get_resabs() { return 1e-6; }
double get_resnor() { return 1e-10; }

// ---- vector ----------------------------------------------------------------------

double vector::len() const { return std::sqrt(len_sq()); }

// The result is not normalised. For (0, 0, 5) the x component is the smallest, and the cross
// product with the x axis gives (0, 5, 0). Picking the smallest component keeps the two factors
// far from parallel; only a zero vector gives zero.
vector vector::orthogonal() const {
    // Cross with the axis least aligned with this vector.
    double ax = std::fabs(c_[0]), ay = std::fabs(c_[1]), az = std::fabs(c_[2]);
    if (ax <= ay && ax <= az) return cross(*this, vector(1.0, 0.0, 0.0));
    if (ay <= az) return cross(*this, vector(0.0, 1.0, 0.0));
    return cross(*this, vector(0.0, 0.0, 1.0));
}

vector& vector::operator+=(vector const& v) {
    for (int i = 0; i < 3; ++i) c_[i] += v.coordinate(i);
    return *this;
}
vector& vector::operator-=(vector const& v) {
    for (int i = 0; i < 3; ++i) c_[i] -= v.coordinate(i);
    return *this;
}
vector& vector::operator*=(double s) {
    for (double& c : c_) c *= s;
    return *this;
}
vector& vector::operator/=(double s) {
    for (double& c : c_) c /= s;
    return *this;
}

vector operator+(vector const& a, vector const& b) { return {a.x() + b.x(), a.y() + b.y(), a.z() + b.z()}; }
vector operator-(vector const& a, vector const& b) { return {a.x() - b.x(), a.y() - b.y(), a.z() - b.z()}; }
vector operator*(vector const& a, double s) { return {a.x() * s, a.y() * s, a.z() * s}; }
vector operator*(double s, vector const& a) { return a * s; }
vector operator/(vector const& a, double s) { return {a.x() / s, a.y() / s, a.z() / s}; }
double dot(vector const& a, vector const& b) { return a.x() * b.x() + a.y() * b.y() + a.z() * b.z(); }
vector cross(vector const& a, vector const& b) {
    return {a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(), a.x() * b.y() - a.y() * b.x()};
}
double operator%(vector const& a, vector const& b) { return dot(a, b); }
vector operator*(vector const& a, vector const& b) { return cross(a, b); }
// Compares squares, which spares the square root; tol is still a plain length.
bool same_vector(vector const& a, vector const& b, double tol) { return (a - b).len_sq() <= tol * tol; }

// A zero vector stays zero instead of becoming NaN, so a unit_vector may have length 0. The
// transform builders below test for this with is_zero.
unit_vector::unit_vector(double x, double y, double z) : vector(x, y, z) {
    double l = len();
    if (l > 0.0) *this /= l;
}
unit_vector::unit_vector(vector const& v) : unit_vector(v.x(), v.y(), v.z()) {}

unit_vector normalise(vector const& v) { return unit_vector(v); }

namespace {
// Sine of the angle between a and b, or -1 when one of them is zero.
double sine_between(vector const& a, vector const& b) {
    double la = a.len(), lb = b.len();
    if (la == 0.0 || lb == 0.0) return -1.0;
    return cross(a, b).len() / (la * lb);
}
}  // namespace

// The lower bound rejects the -1 that sine_between returns for a zero vector, so a zero vector is
// parallel to nothing. The sine is also small near 180 degrees, which is why parallel and
// antiparallel add the sign of the dot product.
bool biparallel(vector const& a, vector const& b, double tol) {
    double s = sine_between(a, b);
    return s >= 0.0 && s <= tol;
}
bool parallel(vector const& a, vector const& b, double tol) { return biparallel(a, b, tol) && dot(a, b) > 0.0; }
bool antiparallel(vector const& a, vector const& b, double tol) { return biparallel(a, b, tol) && dot(a, b) < 0.0; }
// Compares the cosine of the angle with tol, so the lengths of a and b do not matter; a zero
// vector is perpendicular to nothing.
bool perpendicular(vector const& a, vector const& b, double tol) {
    double la = a.len(), lb = b.len();
    if (la == 0.0 || lb == 0.0) return false;
    return std::fabs(dot(a, b)) / (la * lb) <= tol;
}

// ---- position --------------------------------------------------------------------

position& position::operator+=(vector const& v) {
    for (int i = 0; i < 3; ++i) c_[i] += v.coordinate(i);
    return *this;
}
position& position::operator-=(vector const& v) {
    for (int i = 0; i < 3; ++i) c_[i] -= v.coordinate(i);
    return *this;
}
vector operator-(position const& a, position const& b) { return {a.x() - b.x(), a.y() - b.y(), a.z() - b.z()}; }
position operator+(position const& p, vector const& v) { return {p.x() + v.x(), p.y() + v.y(), p.z() + v.z()}; }
position operator+(vector const& v, position const& p) { return p + v; }
position operator-(position const& p, vector const& v) { return {p.x() - v.x(), p.y() - v.y(), p.z() - v.z()}; }
double distance(position const& a, position const& b) { return (a - b).len(); }
bool same_point(position const& a, position const& b, double tol) { return (a - b).len_sq() <= tol * tol; }
// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate along the
// line.
position interpolate(double t, position const& a, position const& b) { return a + (b - a) * t; }

bool same_par_pos(par_pos const& a, par_pos const& b, double tol) {
    double du = a.u() - b.u(), dv = a.v() - b.v();
    return du * du + dv * dv <= tol * tol;
}

// ---- interval --------------------------------------------------------------------

interval::interval(double low, double high) : type_(interval_finite), low_(low), high_(high) {}
// Stores both numbers whatever the type; the type decides which of them counts as an end.
interval::interval(interval_type type, double low, double high) : type_(type), low_(low), high_(high) {}
// Puts the single end in both fields, so it is found on whichever side the type makes bounded.
interval::interval(interval_type type, double end) : type_(type), low_(end), high_(end) {}
interval::interval(interval_type type) : type_(type) {}

// Relies on the enumerators running from interval_finite to interval_infinite without a gap for
// foreign values; a type outside that span is unknown.
bool interval::unknown() const { return type_ < interval_finite || type_ > interval_infinite; }

// Only a finite interval can be empty by its ends; one open on either side never is, while an
// unknown one always counts as empty.
bool interval::empty() const { return unknown() || (finite() && low_ > high_); }

// An inverted finite interval gives a negative length: 1 to 0 gives -1. Test empty() first where
// that matters.
double interval::length() const {
    if (finite()) return high_ - low_;
    if (unknown()) return 0.0;
    return std::numeric_limits<double>::infinity();
}

bool interval::contains(double t, double tol) const {
    if (unknown()) return false;
    if (bounded_below() && t < low_ - tol) return false;
    if (bounded_above() && t > high_ + tol) return false;
    return !(finite() && low_ > high_);
}

bool interval::scalar() const { return finite() && std::fabs(high_ - low_) <= get_resabs(); }

// True when outer contains inner, with get_resabs() of slack at each end. Unknown must be ruled
// out first, because empty() is also true for it and would make an unknown inner count as
// contained.
bool operator>>(interval const& outer, interval const& inner) {
    if (outer.unknown() || inner.unknown()) return false;
    if (inner.empty()) return true;
    // On a side where inner is bounded, outer must be open or reach at least as far; where inner
    // is open, outer must be open too.
    if (inner.bounded_below() ? outer.bounded_below() && inner.start_pt() < outer.start_pt() - get_resabs()
                              : outer.bounded_below())
        return false;
    if (inner.bounded_above() ? outer.bounded_above() && inner.end_pt() > outer.end_pt() + get_resabs()
                              : outer.bounded_above())
        return false;
    return !outer.empty();
}

bool operator>>(par_box const& outer, par_box const& inner) {
    return outer.u_range() >> inner.u_range() && outer.v_range() >> inner.v_range();
}

// Both ends change sign and swap places, so 2 to 5 becomes -5 to -2. A half-open interval also
// changes type, since its bounded side moves to the other end: from 3 upwards becomes up to -3.
void interval::negate() {
    double low = -high_, high = -low_;
    low_ = low;
    high_ = high;
    if (type_ == interval_finite_below)
        type_ = interval_finite_above;
    else if (type_ == interval_finite_above)
        type_ = interval_finite_below;
}

interval interval::operator-() const {
    interval r = *this;
    r.negate();
    return r;
}

interval& interval::operator+=(double shift) {
    low_ += shift;
    high_ += shift;
    return *this;
}
interval& interval::operator-=(double shift) { return *this += -shift; }

// An empty interval collapses onto t instead of being stretched; otherwise the initial 1 to 0 of a
// box would leak into the result. An open side already covers t and is left alone.
interval& interval::operator|=(double t) {
    if (empty()) {
        type_ = interval_finite;
        low_ = high_ = t;
        return *this;
    }
    if (bounded_below()) low_ = std::min(low_, t);
    if (bounded_above()) high_ = std::max(high_, t);
    return *this;
}

// The union is bounded on a side only if both operands are: 0 to 1 joined with 3 upwards gives 0
// upwards. A gap between the operands is filled.
interval& interval::operator|=(interval const& other) {
    if (other.empty()) return *this;
    if (empty()) return *this = other;
    bool below = bounded_below() && other.bounded_below();
    bool above = bounded_above() && other.bounded_above();
    // These may mix in fields of an open side, which is harmless: low is used only if both are
    // bounded below, high only if both are bounded above.
    double low = std::min(low_, other.low_), high = std::max(high_, other.high_);
    if (below && above)
        *this = interval(low, high);
    else if (below)
        *this = interval(interval_finite_below, low);
    else if (above)
        *this = interval(interval_finite_above, high);
    else
        *this = interval(interval_infinite);
    return *this;
}

// Compares only the ends that the type gives a meaning, so leftover numbers on an open side do not
// matter. For an unknown type both numbers are compared.
bool operator==(interval const& a, interval const& b) {
    if (a.type() != b.type()) return false;
    double tol = get_resabs();
    bool carry_low = a.bounded_below() || a.unknown();
    bool carry_high = a.bounded_above() || a.unknown();
    if (carry_low && std::fabs(a.start_pt() - b.start_pt()) > tol) return false;
    if (carry_high && std::fabs(a.end_pt() - b.end_pt()) > tol) return false;
    return true;
}
bool operator!=(interval const& a, interval const& b) { return !(a == b); }

// ---- box -------------------------------------------------------------------------

box::box() : x_(1.0, 0.0), y_(1.0, 0.0), z_(1.0, 0.0) {}
box::box(position const& low, position const& high)
    : x_(low.x(), high.x()), y_(low.y(), high.y()), z_(low.z(), high.z()) {}
position box::low() const { return {x_.start_pt(), y_.start_pt(), z_.start_pt()}; }
position box::high() const { return {x_.end_pt(), y_.end_pt(), z_.end_pt()}; }
position box::mid() const { return {x_.mid_pt(), y_.mid_pt(), z_.mid_pt()}; }
// Without the test, the default box would report 3, the squared length of (-1, -1, -1).
double box::diameter_sq() const { return empty() ? 0.0 : (high() - low()).len_sq(); }
box& box::operator|=(position const& p) {
    x_ |= p.x();
    y_ |= p.y();
    z_ |= p.z();
    return *this;
}
box& box::operator|=(box const& b) {
    if (b.empty()) return *this;
    if (empty()) return *this = b;
    x_ |= b.x_;
    y_ |= b.y_;
    z_ |= b.z_;
    return *this;
}

// ---- matrix ----------------------------------------------------------------------

matrix::matrix() : r_{vector(1, 0, 0), vector(0, 1, 0), vector(0, 0, 1)} {}
matrix::matrix(vector const& row0, vector const& row1, vector const& row2) : r_{row0, row1, row2} {}
vector matrix::column(int j) const { return {r_[0].coordinate(j), r_[1].coordinate(j), r_[2].coordinate(j)}; }
// Exact comparison on purpose of the shortcuts that depend on it: a matrix that is off by rounding
// is treated as a general one.
bool matrix::is_identity() const {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (element(i, j) != (i == j ? 1.0 : 0.0)) return false;
    return true;
}
double matrix::determinant() const { return dot(r_[0], cross(r_[1], r_[2])); }
matrix matrix::transpose() const { return {column(0), column(1), column(2)}; }
// Only a determinant of exactly zero or a non-finite one is refused; the result is then the zero
// matrix, which a caller passing no ok cannot tell from a real answer except by looking at it.
matrix matrix::inverse(bool* ok) const {
    double det = determinant();
    if (det == 0.0 || !std::isfinite(det)) {
        if (ok) *ok = false;
        return {vector(), vector(), vector()};
    }
    if (ok) *ok = true;
    // Columns of the inverse are the cross products of the rows, over the determinant.
    vector c0 = cross(r_[1], r_[2]) / det, c1 = cross(r_[2], r_[0]) / det, c2 = cross(r_[0], r_[1]) / det;
    // The constructor takes rows while c0 to c2 are columns, hence the transpose.
    return matrix(c0, c1, c2).transpose();
}
// Row i of the product is row i of a sent through b, so v * (a * b) equals (v * a) * b and a acts
// first.
matrix operator*(matrix const& a, matrix const& b) {
    return {a.row(0) * b, a.row(1) * b, a.row(2) * b};
}
matrix operator*(matrix const& a, double s) { return {a.row(0) * s, a.row(1) * s, a.row(2) * s}; }
vector operator*(vector const& v, matrix const& m) { return m.row(0) * v.x() + m.row(1) * v.y() + m.row(2) * v.z(); }

// ---- transf ----------------------------------------------------------------------

transf::transf() = default;

transf::transf(matrix const& affine, vector const& translation, double scaling, bool rotate, bool reflect,
               bool shear)
    : affine_(affine), translation_(translation), scaling_(scaling), rotate_(rotate), reflect_(reflect),
      shear_(shear) {
    // Cached because the operators below return their input unchanged for an identity. The rotate,
    // reflect and shear flags are taken from the caller and not derived from the matrix.
    identity_ = affine.is_identity() && translation.x() == 0.0 && translation.y() == 0.0 &&
                translation.z() == 0.0 && scaling == 1.0;
}

// On failure the result is the identity with ok set to false. Example: scaling 2 and translation
// (4, 0, 0) send x = 1 to 6; the inverse has scaling 0.5 and translation -2, and 6 * 0.5 - 2 is 1
// again.
transf transf::inverse(bool* ok) const {
    if (identity_) {
        if (ok) *ok = true;
        return *this;
    }
    bool invertible = false;
    matrix inv = affine_.inverse(&invertible);
    if (!invertible || scaling_ == 0.0) {
        if (ok) *ok = false;
        return {};
    }
    if (ok) *ok = true;
    double s = 1.0 / scaling_;
    // p = s' * ((p' - t) * A^-1): translation' = -(t * A^-1) * s'.
    vector t = -((translation_ * inv) * s);
    return transf(inv, t, s, rotate_, reflect_, shear_);
}

transf operator*(transf const& first, transf const& then) {
    if (first.identity()) return then;
    if (then.identity()) return first;
    matrix affine = first.affine() * then.affine();
    double scaling = first.scaling() * then.scaling();
    // The first translation still passes through the second transform. Moving by 1 and then
    // scaling by 2 gives translation 2: x = 3 goes to 3 * 2 + 2 = 8, the same as (3 + 1) * 2.
    vector translation = (first.translation() * then.affine()) * then.scaling() + then.translation();
    // Two reflections cancel, so that flag is combined with != while rotation and shear
    // accumulate.
    return transf(affine, translation, scaling, first.rotate() || then.rotate(), first.reflect() != then.reflect(),
                  first.shear() || then.shear());
}

position operator*(position const& p, transf const& t) {
    if (t.identity()) return p;
    vector v = (vector(p.x(), p.y(), p.z()) * t.affine()) * t.scaling() + t.translation();
    return {v.x(), v.y(), v.z()};
}
// A vector is a difference of positions, so the translation drops out, but the scaling still
// applies.
vector operator*(vector const& v, transf const& t) {
    if (t.identity()) return v;
    return (v * t.affine()) * t.scaling();
}
// Scaling and shear change the length, so the image is normalised again.
unit_vector operator*(unit_vector const& v, transf const& t) {
    return normalise(static_cast<vector const&>(v) * t);
}
position& operator*=(position& p, transf const& t) { return p = p * t; }
vector& operator*=(vector& v, transf const& t) { return v = v * t; }

transf scale_transf(double factor) { return transf(matrix(), vector(), factor, false, false, false); }
transf translate_transf(vector const& offset) { return transf(matrix(), offset, 1.0, false, false, false); }

// The angle is in radians and follows the right-hand rule: a quarter turn about z sends (1, 0, 0)
// to (0, 1, 0). A zero axis gives the identity.
transf rotate_transf(double angle, vector const& axis) {
    unit_vector a = normalise(axis);
    if (a.is_zero(0.0)) return {};
    double c = std::cos(angle), s = std::sin(angle), k = 1.0 - c;
    double x = a.x(), y = a.y(), z = a.z();
    // Column-vector rotation matrix R; rows of the row-vector form are the columns of R.
    matrix r(vector(c + x * x * k, x * y * k - z * s, x * z * k + y * s),
             vector(y * x * k + z * s, c + y * y * k, y * z * k - x * s),
             vector(z * x * k - y * s, z * y * k + x * s, c + z * z * k));
    return transf(r.transpose(), vector(), 1.0, true, false, false);
}

// Mirrors in the plane through the origin, subtracting twice the part along n. For n = (0, 0, 1)
// only z changes sign. The matrix is symmetric, so row and column forms agree and no transpose is
// needed.
transf reflect_transf(vector const& normal) {
    unit_vector n = normalise(normal);
    if (n.is_zero(0.0)) return {};
    matrix m(vector(1, 0, 0) - n * (2.0 * n.x()), vector(0, 1, 0) - n * (2.0 * n.y()),
             vector(0, 0, 1) - n * (2.0 * n.z()));
    return transf(m, vector(), 1.0, false, true, false);
}

// y_axis need only fix the plane: z is taken from x and y_axis, then y is rebuilt from z and x,
// giving a right-handed orthonormal frame. With x = (1, 0, 0) and y_axis = (1, 1, 0), y becomes
// (0, 1, 0). The two axes must not be parallel, or z would be zero.
transf coordinate_transf(position const& origin, unit_vector const& x_axis, unit_vector const& y_axis) {
    unit_vector x = normalise(x_axis);
    unit_vector z = normalise(cross(x, y_axis));
    unit_vector y = normalise(cross(z, x));
    // Local (1,0,0) maps to x: the rows are the global images of the local axes.
    return transf(matrix(x, y, z), vector(origin.x(), origin.y(), origin.z()), 1.0, true, false, false);
}

// ---- par_transf ------------------------------------------------------------------

bool par_transf::identity() const { return u_scale_ == 1.0 && v_scale_ == 1.0 && u_shift_ == 0.0 && v_shift_ == 0.0; }
// Scales before shifting, separately in u and v.
par_pos par_transf::apply(par_pos const& p) const {
    return {u_scale_ * p.u() + u_shift_, v_scale_ * p.v() + v_shift_};
}
par_pos operator*(par_pos const& p, par_transf const& t) { return t.apply(p); }

}  // namespace KRV
