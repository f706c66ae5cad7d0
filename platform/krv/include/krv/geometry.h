#pragma once
// Geometry of the kernel: curves and surfaces as entities over the geometry engine.
//
// Kinds (get_type), fixed when the entity is made (the entity's class is its kind):
//   curve:   straight 0, ellipse 1 (circles included), intcurve 2 (every other curve,
//            B-splines among them)
//   surface: plane 0, cone 1 (cylinders and elliptic cylinders included), sphere 2,
//            torus 3, spline 4 (every other surface: B-splines, revolved and offset
//            splines)
// Parameters: a curve keeps the engine's unbounded curve plus a negated flag. On a
//   negated curve the kernel parameter t is the engine parameter -t (reversing a curve
//   maps t to -t, the kernel convention). Limits are kept in kernel parameters and
//   narrow the natural range (straights are unbounded, ellipses [0, 2 pi] periodic,
//   B-splines their knot range).
//   A surface keeps the engine's surface, optional limits and its kernel
//   parameterisation. Kernel parameters of the analytic kinds:
//     plane   P = root + u U + v V, U the u axis (any length), V = normal x U
//     cone    u along the generator (the axis direction), v the angle about the axis
//             from the major axis; the natural range is unbounded in u, [0, 2 pi) in v
//     sphere  u the latitude in [-pi/2, pi/2] (u = pi/2 the pole on the pole axis),
//             v the longitude from the origin direction; closed and periodic in v only,
//             singular at both u ends
//     torus   u the angle about the tube, v the angle about the axis; (0, 0) is on the
//             outer equator. A self-intersecting torus (minor > major) is either its
//             apple (outer part) or its lemon (inner part): u is limited to that part,
//             which ends on the axis (singular u ends)
//   Handedness: the kernel normal of a surface is du x dv (right-handed) or dv x du
//   (left_handed_uv). Revolved kinds (cone, sphere, torus) with their normal pointing
//   away from the axis or centre are left-handed in these parameters; a hollow one
//   (normal towards the axis) is right-handed.
//   evaluate: side and quadrant choose the one-sided derivatives at knots of reduced
//   continuity (B-spline kinds): side -1 takes the span below t, 0 or 1 the span
//   above. Quadrants: 1 u above v above, 2 u below v above, 3 u below v below,
//   4 u above v below. Elsewhere both sides agree.
// Ownership: a face's surface and an edge's curve live and die with their topology
//   (and so with its stream). Geometry made by the makers below or by make_copy is
//   free-standing: no stream clear deletes it; destroy() does. destroy() refuses
//   geometry that a face or edge still owns.

#include <memory>

#include "krv/entity.h"
#include "krv/outcome.h"
#include "krv/values.h"

class bs3_curve_def;
class bs3_surf_def;

class curve : public ENTITY {
public:
    struct impl;  // engine data (src/geometry/geometry_impl.h)
    struct impl_deleter {
        void operator()(impl* p) const;
    };
    using impl_ptr = std::unique_ptr<impl, impl_deleter>;
    ~curve() override;
    char const* type_name() const override { return "curve"; }
    ENTITY* copy_self() const override;

    // 0 straight, 1 ellipse, 2 intcurve: answered by the kind's class.
    virtual int type() const = 0;
    impl& data() { return *impl_; }
    impl const& data() const { return *impl_; }
    // The topology entity that owns this curve (null for free-standing geometry).
    ENTITY* owner() const { return owner_; }
    void set_owner(ENTITY* owner) { owner_ = owner; }
    ENTITY* upper() const override { return owner_; }

protected:
    explicit curve(impl_ptr data);
    curve(impl_ptr data, KRV::free_standing_t);

private:
    impl_ptr impl_;
    ENTITY* owner_ = nullptr;
};

class straight : public curve {
public:
    explicit straight(impl_ptr data) : curve(std::move(data)) {}
    straight(impl_ptr data, KRV::free_standing_t f) : curve(std::move(data), f) {}
    char const* type_name() const override { return "straight"; }
    int type() const override { return 0; }
};

class ellipse : public curve {
public:
    explicit ellipse(impl_ptr data) : curve(std::move(data)) {}
    ellipse(impl_ptr data, KRV::free_standing_t f) : curve(std::move(data), f) {}
    char const* type_name() const override { return "ellipse"; }
    int type() const override { return 1; }
};

class intcurve : public curve {
public:
    explicit intcurve(impl_ptr data) : curve(std::move(data)) {}
    intcurve(impl_ptr data, KRV::free_standing_t f) : curve(std::move(data), f) {}
    char const* type_name() const override { return "intcurve"; }
    int type() const override { return 2; }
};

class surface : public ENTITY {
public:
    struct impl;  // engine data (src/geometry/geometry_impl.h)
    struct impl_deleter {
        void operator()(impl* p) const;
    };
    using impl_ptr = std::unique_ptr<impl, impl_deleter>;
    ~surface() override;
    char const* type_name() const override { return "surface"; }
    ENTITY* copy_self() const override;

    // 0 plane, 1 cone, 2 sphere, 3 torus, 4 spline: answered by the kind's class.
    virtual int type() const = 0;
    impl& data() { return *impl_; }
    impl const& data() const { return *impl_; }
    ENTITY* owner() const { return owner_; }
    void set_owner(ENTITY* owner) { owner_ = owner; }
    ENTITY* upper() const override { return owner_; }

protected:
    explicit surface(impl_ptr data);
    surface(impl_ptr data, KRV::free_standing_t);

private:
    impl_ptr impl_;
    ENTITY* owner_ = nullptr;
};

#define KRV_SURFACE_KIND(name, kind)                                                 \
    class name : public surface {                                                    \
    public:                                                                          \
        explicit name(impl_ptr data) : surface(std::move(data)) {}                  \
        name(impl_ptr data, KRV::free_standing_t f) : surface(std::move(data), f) {} \
        char const* type_name() const override { return #name; }                     \
        int type() const override { return kind; }                                   \
    }
KRV_SURFACE_KIND(plane, 0);
KRV_SURFACE_KIND(cone, 1);
KRV_SURFACE_KIND(sphere, 2);
KRV_SURFACE_KIND(torus, 3);
KRV_SURFACE_KIND(spline, 4);
#undef KRV_SURFACE_KIND

namespace KRV {

inline constexpr int curve_straight = 0;
inline constexpr int curve_ellipse = 1;
inline constexpr int curve_intcurve = 2;
inline constexpr int surface_plane = 0;
inline constexpr int surface_cone = 1;
inline constexpr int surface_sphere = 2;
inline constexpr int surface_torus = 3;
inline constexpr int surface_spline = 4;

// Read access to a curve (a null curve answers type -1, an unknown range, failures).
class curve_const_xs {
public:
    explicit curve_const_xs(curve const* c = nullptr) : c_(c) {}
    curve const* get() const { return c_; }
    int get_type() const;
    interval param_range() const;
    bool closed() const;
    bool periodic() const;
    double param_period() const;  // 0 when not periodic
    // Point and the first nd derivatives (written to derivs[0 .. nd-1]) at kernel
    // parameter t; answers the number of derivatives evaluated (0 .. nd), -1 on failure.
    // side (-1 below, 0 or 1 above) matters only at knots of reduced continuity.
    int evaluate(double t, position& pos, vector* derivs = nullptr, int nd = 0, int side = 0) const;
    // The parameter of the curve point nearest to p; false when none was found.
    bool param(position const& p, double& t, double const* guess = nullptr) const;
    // The curve point nearest to p (foot) and its parameter; false when none was found.
    bool point_perp(position const& p, position& foot, double* t = nullptr, double const* guess = nullptr) const;
    // The point and unit tangent at t; false where the curve has no tangent there.
    bool evaluate_tangent(double t, position& pos, unit_vector& tangent) const;
    // Arc length over the parameter range; infinity for an unbounded range, 0 for null.
    double length() const;
    // Arc length from kernel parameter t0 to t1, negative when t1 < t0; 0 for null or on failure.
    double length(double t0, double t1) const;
    // The kernel parameter at arc length `arc` from t0 (a negative length runs back),
    // written to t; `guess` may speed the search. False for null or on failure.
    bool length_param(double t0, double arc, double& t, double const* guess = nullptr) const;
    // True when p lies on the curve within tol (at least get_resabs()).
    bool test_point_tol(position const& p, double tol) const;
    // A free-standing copy (null for a null curve).
    curve* make_copy() const;

protected:
    curve const* c_;
};

class curve_xs : public curve_const_xs {
public:
    explicit curve_xs(curve* c = nullptr) : curve_const_xs(c) {}
    curve* get() const { return const_cast<curve*>(c_); }
    // Frees the curve. Fails for a null curve and for a curve a face or edge still owns.
    static outcome destroy(curve* c);
    outcome destroy();  // the held curve; the accessor then holds null
    // Reverses the curve in place (t -> -t, limits negated); answers the curve.
    // On a curve an edge owns, the edge is updated with it (bounds negated, sense
    // flipped), so the edge keeps its points, direction and parameter range; its
    // coedges' p-curves are dropped. Limiting or unlimiting an owned curve or surface
    // drops the p-curves of its edge's coedges or of its face.
    curve* negate();
    // Narrows the curve to the interval (kernel parameters, finite, not empty).
    outcome limit(interval const& range);
    outcome unlimit();
};

class straight_const_xs : public curve_const_xs {
public:
    explicit straight_const_xs(curve const* c = nullptr) : curve_const_xs(c) {}
    position get_root_point() const;   // the point at parameter 0
    unit_vector get_direction() const;  // along increasing parameters
};

class straight_xs {
public:
    // Free-standing straights: through two points (parameter 0 at a, |b - a| at b;
    // null when the points coincide) and through a point along a direction.
    static straight* make(position const& a, position const& b);
    static straight* make(position const& root, unit_vector const& direction);
};

class ellipse_const_xs : public curve_const_xs {
public:
    explicit ellipse_const_xs(curve const* c = nullptr) : curve_const_xs(c) {}
    position get_centre() const;
    unit_vector get_normal() const;
    vector get_major_axis() const;  // with the major radius as length
    double get_radius_ratio() const;
};

class ellipse_xs {
public:
    // A full free-standing ellipse; parameter 0 at centre + major_axis. Null for a zero
    // normal or axis, an axis not perpendicular to the normal, or a ratio outside (0, 1].
    static ellipse* make(position const& centre, unit_vector const& normal, vector const& major_axis,
                         double ratio);
    // Circular arcs (src/ops/ellipse_makers.cpp). Through three points: the circle
    // through them, limited from a through b to c (null for collinear points). About a
    // centre: the circle of the given radius in the plane of the normal, parameter 0
    // towards p1 (projected into that plane), limited from p1 anticlockwise about the
    // normal to p2 (the full circle when they coincide); null for a radius below
    // get_resabs() or a point projecting onto the centre.
    static ellipse* make(position const& a, position const& b, position const& c);
    static ellipse* make(position const& centre, unit_vector const& normal, double radius, position const& p1,
                         position const& p2);
};

class intcurve_xs {
public:
    // A free-standing intcurve over a copy of the B-spline (kernel parameter = the
    // B-spline's); null for a null definition.
    static intcurve* make(bs3_curve_def const* bspline);
};

// Read access to a surface.
class surface_const_xs {
public:
    explicit surface_const_xs(surface const* s = nullptr) : s_(s) {}
    surface const* get() const { return s_; }
    // In line: the kind is the surface's class.
    int get_type() const { return s_ ? s_->type() : -1; }
    par_box param_range() const;
    bool closed_u() const;
    bool closed_v() const;
    bool periodic_u() const;
    bool periodic_v() const;
    // The period in u or v in kernel parameters; 0 when the surface is not periodic there.
    double param_period_u() const;
    double param_period_v() const;
    bool left_handed_uv() const;
    // Point and derivatives at uv: level 1 writes du, dv; level 2 also duu, duv, dvv.
    // derivs: [du, dv] for level 1, [du, dv, duu, duv, dvv] for level 2. Answers the
    // number of levels evaluated, -1 on failure; quadrant as in the header comment.
    int evaluate(par_pos const& uv, position& pos, vector* derivs = nullptr, int level = 0,
                 int quadrant = 4) const;
    // Whether the parameter boundary at that end shrinks to a point (a pole, an apex).
    bool singular_low_u() const;
    bool singular_high_u() const;
    bool singular_low_v() const;
    bool singular_high_v() const;
    // A surface of revolution (revolved spline): its axis, and whether it revolves in
    // u (its profile is then the v line at the start of u) or in v (the profile is
    // the u line at the start of v). False for every other surface.
    bool is_revolved(position& axis_point, unit_vector& axis_direction, bool& revolves_in_u) const;
    // The unit normal at uv in the kernel's handedness.
    unit_vector eval_normal(par_pos const& uv) const;
    // The points at uv, at uv + (h, 0) and at uv + (0, h) (difference quotients), and the
    // normal at uv: a plane's own (plane_const_xs::get_normal), else eval_normal's. The
    // same numbers as those calls one by one; false, and nothing evaluated after it, when
    // a point's evaluation fails.
    bool evaluate_steps(par_pos const& uv, double h, position& pos, position& pos_u, position& pos_v,
                        unit_vector& normal) const;
    // The point and unit normal at uv: 1, or 0 where the normal is not defined (a pole,
    // an apex, a null surface).
    int evaluate_normal(par_pos const& uv, position& pos, unit_vector& normal) const;
    bool param(position const& p, par_pos& uv, par_pos const* guess = nullptr) const;
    surface* make_copy() const;  // free-standing

protected:
    surface const* s_;
};

class surface_xs : public surface_const_xs {
public:
    explicit surface_xs(surface* s = nullptr) : surface_const_xs(s) {}
    surface* get() const { return const_cast<surface*>(s_); }
    static outcome destroy(surface* s);
    outcome destroy();
    outcome limit(par_box const& box);
    outcome unlimit();
};

class plane_const_xs : public surface_const_xs {
public:
    explicit plane_const_xs(surface const* s = nullptr) : surface_const_xs(s) {}
    position get_root_point() const;  // the point at (0, 0)
    unit_vector get_normal() const;   // the kernel normal
};

class cone_const_xs : public surface_const_xs {
public:
    explicit cone_const_xs(surface const* s = nullptr) : surface_const_xs(s) {}
    position get_centre() const;       // centre of the base ellipse (u = 0)
    unit_vector get_axis() const;
    vector get_major_axis() const;     // from the centre to v = 0 of the base ellipse
    double get_radius_ratio() const;   // minor / major radius of the section, 1 for circles
    double get_sine_angle() const;     // sine of the half angle, >= 0 (0 for cylinders)
    double get_cosine_angle() const;
    bool expanding() const;            // the radius grows along the axis
    bool hollow() const;               // the kernel normal points towards the axis
};

class sphere_const_xs : public surface_const_xs {
public:
    explicit sphere_const_xs(surface const* s = nullptr) : surface_const_xs(s) {}
    double get_radius() const;
    position get_centre() const;
    unit_vector get_pole_direction() const;    // towards u = pi/2
    unit_vector get_origin_direction() const;  // towards (0, 0)
    bool hollow() const;                       // the kernel normal points to the centre
};

class torus_const_xs : public surface_const_xs {
public:
    explicit torus_const_xs(surface const* s = nullptr) : surface_const_xs(s) {}
    position get_centre() const;
    unit_vector get_normal() const;  // the axis
    double get_major_radius() const;
    double get_minor_radius() const;
    bool hollow() const;  // the kernel normal points to the tube's centre circle
    bool lemon() const;   // a self-intersecting torus kept as its inner part
};

// Spline surfaces: B-splines, revolved and offset surfaces.
class spline_const_xs : public surface_const_xs {
public:
    explicit spline_const_xs(surface const* s = nullptr) : surface_const_xs(s) {}
    // An offset surface: its base (borrowed, lives as long as this surface) and the
    // distance along the base's kernel normal. False for every other surface.
    bool is_offset(surface const*& base, double& distance) const;
};

// Free-standing analytic and spline surfaces (null for degenerate input). A hollow
// surface has its kernel normal towards the axis or centre.
class plane_xs {
public:
    static plane* make(position const& root, unit_vector const& normal);
    // With a u axis of any length (the u derivative); the v derivative is normal x u_axis.
    static plane* make(position const& root, unit_vector const& normal, vector const& u_axis);
};

class cone_xs {
public:
    // The base ellipse (centre, axis, major axis, ratio in (0, 1]) and the signed half
    // angle (negative: contracting along the axis; 0: a cylinder). An elliptic section
    // is accepted for cylinders only.
    static cone* make(position const& centre, unit_vector const& axis, vector const& major_axis, double ratio,
                      double half_angle, bool hollow = false);
};

class sphere_xs {
public:
    static sphere* make(position const& centre, double radius, unit_vector const& pole = unit_vector(0, 0, 1),
                        vector const& origin = vector(1, 0, 0), bool hollow = false);
};

class torus_xs {
public:
    // minor > major makes a self-intersecting torus: its apple, or its lemon when asked.
    static torus* make(position const& centre, unit_vector const& normal, double major_radius, double minor_radius,
                       vector const& origin = vector(), bool lemon = false, bool hollow = false);
};

class spline_xs {
public:
    // A spline surface over a copy of the B-spline (parameters the B-spline's).
    static spline* make(bs3_surf_def const* bspline);
    // The profile (over its parameter range, which must be finite) revolved once
    // about the axis; revolves in u, or in v when revolve_in_u is false.
    static spline* make_revolved(curve const* profile, position const& axis_point, unit_vector const& axis_direction,
                                 bool revolve_in_u = true);
    // The base moved by distance along its kernel normal; keeps a copy of the base.
    static spline* make_offset(surface const* base, double distance);
};

}  // namespace KRV

// Curves made from surfaces. The curves are free-standing: the caller destroys them.
namespace ZKI_MAKE_CURVE {
// The curve along u at the fixed v (u_param_line) or along v at the fixed u
// (v_param_line), over the surface's range in that direction, parameterised as the
// surface (arc length on a plane with a scaled u axis). A degenerate line (a pole)
// gives null and KRV::err::bad_geometry. "ZKI_MAKE_CURVE::u_param_line", "...v_param_line"
outcome u_param_line(surface const* s, double v, curve*& out);
outcome v_param_line(surface const* s, double u, curve*& out);
}  // namespace ZKI_MAKE_CURVE
