#pragma once
// B-spline definitions of the kernel (bs2_curve_def, bs3_curve_def, bs3_surf_def) and
// their accessors; the approximations that make them (ZKI_APPROX_CURVE, ZKI_APPROX_SURFACE).
//
// Definitions are plain geometry, no entities: the accessor's make() answers a new one
// that its owner frees with destroy(). Knots are flat lists with their multiplicity:
// num_knots = num_control_points + degree + 1 (end knots included). Control nets of
// surfaces are u index major: point (iu, iv) is entry iu * num_control_points_v() + iv.
// Weights exist only for rational definitions (weights() writes nothing otherwise).
// A null definition answers zero counts, an unknown range and -1 from evaluate.

#include "krv/outcome.h"
#include "krv/values.h"

class curve;
class surface;

class bs3_curve_def;
class bs2_curve_def;
class bs3_surf_def;

namespace KRV {

class bs3_curve_const_xs {
public:
    explicit bs3_curve_const_xs(bs3_curve_def const* bs = nullptr) : bs_(bs) {}
    bs3_curve_def const* get() const { return bs_; }
    int degree() const;
    int num_knots() const;
    int num_control_points() const;
    bool rational() const;
    void control_points(position* out) const;
    void knots(double* out) const;
    void weights(double* out) const;
    bool closed() const;
    bool periodic() const;
    interval param_range() const;  // (t0, t1)
    // Point and nd (0..3) derivatives; side at knots as for curves (krv/geometry.h).
    // Answers the number of derivatives evaluated, -1 on failure.
    int evaluate(double t, position& pos, vector* derivs = nullptr, int nd = 0, int side = 0) const;
    // src/ops/bs3_curve_edits.cpp: a new copy sharing nothing (null for a null
    // definition); how often t occurs in the knots (within 1e-10).
    bs3_curve_def* make_copy() const;
    int knot_multiplicity(double t) const;

protected:
    bs3_curve_def const* bs_;
};

class bs3_curve_xs : public bs3_curve_const_xs {
public:
    explicit bs3_curve_xs(bs3_curve_def* bs = nullptr) : bs3_curve_const_xs(bs) {}
    bs3_curve_def* get() const { return const_cast<bs3_curve_def*>(bs_); }
    // Null for inconsistent input (counts, decreasing knots, a multiplicity above
    // degree + 1 inside, weights <= 0). weights may be null for a non-rational curve.
    static bs3_curve_def* make(int degree, bool rational, int num_control_points, position const* control_points,
                               double const* weights, int num_knots, double const* knots);
    // The exact B-spline of a curve over its finite range, in the curve's kernel
    // parameters; null for a null or unbounded curve.
    static bs3_curve_def* make_from_curve(curve const* c);
    static void destroy(bs3_curve_def* bs);
    void destroy();  // the held definition; the accessor then holds null
    // Reverses in place in the kernel convention: t -> -t, range [a, b] -> [-b, -a].
    void negate();
    // src/ops/bs3_curve_edits.cpp. The rational quadratic from p0 to p2 with p1 as its
    // middle control point of the given weight, over [0, 1]; a weight not above 0
    // fails with KRV::err::bad_argument. "bs3_curve_xs::make_conic"
    static outcome make_conic(position const& p0, position const& p1, position const& p2, double weight,
                              bs3_curve_def*& out);
    // Moves the control points through the transform (exact for any affine map).
    bs3_curve_xs& operator*=(transf const& t);
};

class bs2_curve_const_xs {
public:
    explicit bs2_curve_const_xs(bs2_curve_def const* bs = nullptr) : bs_(bs) {}
    bs2_curve_def const* get() const { return bs_; }
    int degree() const;
    int num_knots() const;
    int num_control_points() const;
    bool rational() const;
    void control_points(par_pos* out) const;
    void knots(double* out) const;
    void weights(double* out) const;
    bool closed() const;
    interval param_range() const;
    // Point and nd (0..2) derivatives (as par_pos); -1 on failure.
    int evaluate(double t, par_pos& pos, par_pos* derivs = nullptr, int nd = 0, int side = 0) const;

protected:
    bs2_curve_def const* bs_;
};

class bs2_curve_xs : public bs2_curve_const_xs {
public:
    explicit bs2_curve_xs(bs2_curve_def* bs = nullptr) : bs2_curve_const_xs(bs) {}
    bs2_curve_def* get() const { return const_cast<bs2_curve_def*>(bs_); }
    static bs2_curve_def* make(int degree, bool rational, int num_control_points, par_pos const* control_points,
                               double const* weights, int num_knots, double const* knots);
    static void destroy(bs2_curve_def* bs);
    void destroy();
    void negate();  // t -> -t, as bs3_curve_xs::negate
    // Maps every control point through the parameter-plane transform.
    bs2_curve_xs& operator*=(par_transf const& t);
    // Removes interior knots that change nothing. On failure the held curve is left
    // as it was. "bs2_curve_xs::remove_redundant_knots"
    outcome remove_redundant_knots();
};

class bs3_surface_const_xs {
public:
    explicit bs3_surface_const_xs(bs3_surf_def const* bs = nullptr) : bs_(bs) {}
    bs3_surf_def const* get() const { return bs_; }
    int degree_u() const;
    int degree_v() const;
    int num_knots_u() const;
    int num_knots_v() const;
    int num_control_points_u() const;
    int num_control_points_v() const;
    bool rational() const;
    double knot_u(int i) const;  // 0 outside the list
    double knot_v(int i) const;
    void control_points(position* out) const;  // u index major
    void weights(double* out) const;
    par_box param_range() const;
    bool closed_u() const;
    bool closed_v() const;
    bool periodic_u() const;
    bool periodic_v() const;
    // As surface_const_xs::evaluate (krv/geometry.h).
    int evaluate(par_pos const& uv, position& pos, vector* derivs = nullptr, int level = 0, int quadrant = 4) const;
    bool singular_low_u() const;
    bool singular_high_u() const;
    bool singular_low_v() const;
    bool singular_high_v() const;

protected:
    bs3_surf_def const* bs_;
};

class bs3_surface_xs : public bs3_surface_const_xs {
public:
    explicit bs3_surface_xs(bs3_surf_def* bs = nullptr) : bs3_surface_const_xs(bs) {}
    bs3_surf_def* get() const { return const_cast<bs3_surf_def*>(bs_); }
    // Control points u index major; weights may be null for a non-rational surface.
    static bs3_surf_def* make(int degree_u, int degree_v, bool rational, int num_u, int num_v,
                              position const* control_points, double const* weights, int num_knots_u,
                              double const* knots_u, int num_knots_v, double const* knots_v);
    static void destroy(bs3_surf_def* bs);
    void destroy();
    // Reverses u in place: u -> a + b - u over the range [a, b], which stays the same.
    void reverse_u();
};

}  // namespace KRV

// Approximation of a curve by a B-spline over its (finite) parameter range, in its
// kernel parameters. Degree 1 gives a polyline through curve points in curve order;
// otherwise the exact B-spline where it keeps the curve's parameter (B-splines and
// straights), else a non-rational fit within the tolerance that follows the curve's
// parameter (conics too: their exact rational forms reparameterise). Without set_tolerance the kernel
// default (kDefaultTolerance) is used. A test can make get_approx answer success
// without a B-spline (failure point KRV::testing::points::approx_without_bspline).
class ZKI_APPROX_CURVE {
public:
    static constexpr double kDefaultTolerance = 1.0e-3;
    explicit ZKI_APPROX_CURVE(curve const* c) : curve_(c) {}
    void set_degree(int degree) { degree_ = degree; }
    void set_allow_rational(bool allow) { rational_ = allow; }
    void set_tolerance(double tolerance) { tolerance_ = tolerance; }
    // "ZKI_APPROX_CURVE::get_approx" (logged with the tolerance used)
    outcome get_approx(bs3_curve_def*& out, double& achieved) const;

private:
    curve const* curve_;
    int degree_ = 0;  // 0: the approximation's choice
    bool rational_ = true;
    double tolerance_ = kDefaultTolerance;
};

// Approximation of a surface by a B-spline over its current (finite) parameter range,
// in its kernel parameters: exact for planes and B-splines, a fit within the tolerance
// that follows the surface's parameters otherwise. As ZKI_APPROX_CURVE for the default tolerance and the
// missing B-spline; a test can also script the u range of the result per surface
// (KRV::testing::script_approx_u_range).
class ZKI_APPROX_SURFACE {
public:
    static constexpr double kDefaultTolerance = 1.0e-3;
    explicit ZKI_APPROX_SURFACE(surface const* s) : surface_(s) {}
    void set_tolerance(double tolerance) { tolerance_ = tolerance; }
    // "ZKI_APPROX_SURFACE::get_approx" (logged with the tolerance used)
    outcome get_approx(bs3_surf_def*& out, double& achieved) const;

private:
    surface const* surface_;
    double tolerance_ = kDefaultTolerance;
};
