#pragma once
// Geometry of the kernel: curves and surfaces as entities over the geometry engine.
//
// Kinds (get_type):
//   curve:   straight 0, ellipse 1 (circles included), intcurve 2 (every other curve,
//            B-splines among them)
//   surface: plane 0, cone 1 (cylinders included), sphere 2, torus 3, spline 4 (every
//            other surface)
// Parameters: a curve keeps the engine's unbounded curve plus a negated flag. On a
//   negated curve the kernel parameter t is the engine parameter -t (reversing a curve
//   maps t to -t, the kernel convention). Limits are kept in kernel parameters and
//   narrow the natural range (straights are unbounded, ellipses [0, 2 pi] periodic,
//   B-splines their knot range).
//   A surface keeps the engine's surface, optional limits (a par_box in its
//   parameters) and the kernel's handedness: a left-handed surface has its normal
//   along dv x du instead of du x dv (the engine always uses du x dv).
// Ownership: a face's surface and an edge's curve live and die with their topology
//   (and so with its stream). Geometry made by the makers below or by make_copy is
//   free-standing: no stream clear deletes it; destroy() does. destroy() refuses
//   geometry that a face or edge still owns.

#include <memory>

#include "krv/entity.h"
#include "krv/outcome.h"
#include "krv/values.h"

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

    // 0 straight, 1 ellipse, 2 intcurve.
    int type() const;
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
};

class ellipse : public curve {
public:
    explicit ellipse(impl_ptr data) : curve(std::move(data)) {}
    ellipse(impl_ptr data, KRV::free_standing_t f) : curve(std::move(data), f) {}
    char const* type_name() const override { return "ellipse"; }
};

class intcurve : public curve {
public:
    explicit intcurve(impl_ptr data) : curve(std::move(data)) {}
    intcurve(impl_ptr data, KRV::free_standing_t f) : curve(std::move(data), f) {}
    char const* type_name() const override { return "intcurve"; }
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

    // 0 plane, 1 cone, 2 sphere, 3 torus, 4 spline.
    int type() const;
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

#define KRV_SURFACE_KIND(name)                                                               \
    class name : public surface {                                                            \
    public:                                                                                  \
        explicit name(impl_ptr data) : surface(std::move(data)) {}              \
        name(impl_ptr data, KRV::free_standing_t f) : surface(std::move(data), f) {} \
        char const* type_name() const override { return #name; }                             \
    }
KRV_SURFACE_KIND(plane);
KRV_SURFACE_KIND(cone);
KRV_SURFACE_KIND(sphere);
KRV_SURFACE_KIND(torus);
KRV_SURFACE_KIND(spline);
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
    // side (-1 below, 0, 1 above) matters only at discontinuities; curves here are smooth.
    int evaluate(double t, position& pos, vector* derivs = nullptr, int nd = 0, int side = 0) const;
    // The parameter of the curve point nearest to p; false when none was found.
    bool param(position const& p, double& t, double const* guess = nullptr) const;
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
};

// Read access to a surface.
class surface_const_xs {
public:
    explicit surface_const_xs(surface const* s = nullptr) : s_(s) {}
    surface const* get() const { return s_; }
    int get_type() const;
    par_box param_range() const;
    bool closed_u() const;
    bool closed_v() const;
    bool periodic_u() const;
    bool periodic_v() const;
    bool left_handed_uv() const;
    // Point and derivatives at uv: level 1 writes du, dv; level 2 also duu, duv, dvv.
    // Answers the number of levels evaluated, -1 on failure. quadrant is accepted for
    // surfaces with discontinuities; the ones here are smooth.
    int evaluate(par_pos const& uv, position& pos, vector* derivs = nullptr, int level = 0,
                 int quadrant = 4) const;
    // The unit normal at uv in the kernel's handedness.
    unit_vector eval_normal(par_pos const& uv) const;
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

class plane_xs {
public:
    // A free-standing plane through root with the normal; null for a zero normal.
    static plane* make(position const& root, unit_vector const& normal);
};

}  // namespace KRV
