// The surface kinds: plane, cone, sphere, torus and spline (B-spline, revolved,
// offset) makers and read accessors, and the parameter lines of a surface.
#include <cmath>

#include <GC_MakeSegment.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Ax3.hxx>

#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/testing.h"

using namespace KRV;
using namespace KRV::detail;

namespace {
gp_Dir dir_of(vector const& v) { return gp_Dir(v.x(), v.y(), v.z()); }

surface::impl const* data_of(surface const* s) { return s ? &s->data() : nullptr; }

// The kernel normal at (u, v), and the surface point.
bool kernel_normal(surface const* s, double u, double v, position& p, unit_vector& n) {
    // A negative answer from evaluate is a failure, and so is a normal too short to have a
    // direction. p may already be written by then, so callers read p and n only after true.
    surface_const_xs xs(s);
    if (xs.evaluate(par_pos(u, v), p) < 0) return false;
    n = xs.eval_normal(par_pos(u, v));
    return !n.is_zero(get_resnor());
}

// A reference direction perpendicular to the axis: the given one made perpendicular,
// or any when it is zero or along the axis.
gp_Dir x_direction(gp_Dir const& axis, vector const& wanted) {
    // The axis is a unit vector, so taking away a times (w . a) leaves the part of w square to it.
    // With axis (0, 0, 1) and wanted (3, 0, 4) the dot product is 4, perp is (3, 0, 0) and the
    // result (1, 0, 0).
    gp_Vec w(wanted.x(), wanted.y(), wanted.z());
    gp_Vec a(axis);
    gp_Vec perp = w - a * w.Dot(a);
    if (perp.Magnitude() > 1e-9) return gp_Dir(perp);
    // Built from the axis alone, the frame picks a perpendicular X direction of its own, so a
    // maker always has a reference direction to use.
    gp_Ax3 frame(gp_Pnt(0, 0, 0), axis);
    return frame.XDirection();
}

// The cast is unchecked: the caller must pass engine geometry that belongs to Kind.
template <class Kind>
Kind* free_kind(Handle(Geom_Surface) const& g, bool hollow) {
    surface* s = new_surface(g, hollow, true);
    return static_cast<Kind*>(s);
}
}  // namespace

// ---- plane ---------------------------------------------------------------------------

position plane_const_xs::get_root_point() const {
    auto const* d = data_of(s_);
    // DownCast gives a null handle for any other engine type, so a null surface and one of another
    // kind both answer with the default position.
    Handle(Geom_Plane) p = d ? Handle(Geom_Plane)::DownCast(d->geom) : Handle(Geom_Plane)();
    return p.IsNull() ? position() : to_krv(p->Location());
}

unit_vector plane_const_xs::get_normal() const {
    auto const* d = data_of(s_);
    return d ? plane_normal(*d) : unit_vector(0, 0, 0);
}

plane* plane_xs::make(position const& root, unit_vector const& normal) {
    return make(root, normal, vector());
}

plane* plane_xs::make(position const& root, unit_vector const& normal, vector const& u_axis) {
    if (normal.is_zero(get_resnor())) return nullptr;
    try {
        gp_Dir n = dir_of(normal);
        // The length of u_axis becomes the parameter scale in both directions, while the frame
        // keeps only its direction. With u_axis (2, 0, 0) both scales are 2, and param_line turns
        // a fixed kernel parameter of 3 into the engine value 6.
        double scale = u_axis.is_zero() ? 1.0 : u_axis.len();
        gp_Ax3 frame(to_gp(root), n, x_direction(n, u_axis));
        surface::impl_ptr data(new surface::impl);
        data->geom = new pooled_engine<Geom_Plane>(frame);
        data->u_scale = scale;
        data->v_scale = scale;
        return static_cast<plane*>(new_surface(std::move(data), true));
    } catch (Standard_Failure const&) {
        return nullptr;
    }
}

// ---- cone ----------------------------------------------------------------------------

namespace {
// One description for the three engine forms a cone can have: conical, circular cylinder and
// extruded ellipse. The defaults are those of a circular cylinder, so read_cone sets only what a
// form adds: an angle for the conical one, a ratio for the ellipse.
struct cone_frame {
    gp_Ax3 frame;
    double major = 0.0;
    double ratio = 1.0;
    double angle = 0.0;  // signed half angle
};

// Tries the engine forms in turn and returns false for a null surface or any other geometry; each
// accessor below then gives its neutral answer. A new engine form made by cone_xs::make has to be
// added here too, or its accessors would fall back to those answers.
bool read_cone(surface const* s, cone_frame& out) {
    auto const* d = data_of(s);
    if (!d) return false;
    if (auto c = Handle(Geom_ConicalSurface)::DownCast(d->geom)) {
        out.frame = c->Position();
        out.major = c->RefRadius();
        out.angle = c->SemiAngle();
        return true;
    }
    if (auto c = Handle(Geom_CylindricalSurface)::DownCast(d->geom)) {
        out.frame = c->Position();
        out.major = c->Radius();
        return true;
    }
    // An elliptic cylinder is held as an ellipse swept along a line. An extrusion of any other
    // curve is not a cone.
    if (auto x = Handle(Geom_SurfaceOfLinearExtrusion)::DownCast(d->geom)) {
        auto e = Handle(Geom_Ellipse)::DownCast(x->BasisCurve());
        if (e.IsNull()) return false;
        gp_Ax2 ax = e->Position();
        // The axis is the sweep direction, not the ellipse's own normal; X stays the ellipse's
        // major direction.
        out.frame = gp_Ax3(ax.Location(), x->Direction(), ax.XDirection());
        out.major = e->MajorRadius();
        // Radii 4 and 3 give 0.75; the test keeps a zero major radius out of the division.
        out.ratio = e->MajorRadius() > 0.0 ? e->MinorRadius() / e->MajorRadius() : 1.0;
        return true;
    }
    return false;
}
}  // namespace

position cone_const_xs::get_centre() const {
    cone_frame f;
    return read_cone(s_, f) ? to_krv(f.frame.Location()) : position();
}

unit_vector cone_const_xs::get_axis() const {
    cone_frame f;
    return read_cone(s_, f) ? to_krv(f.frame.Direction()) : unit_vector(0, 0, 0);
}

// The vector carries two things: its direction is the frame's X and its length the base radius.
// This mirrors cone_xs::make, which reads the radius from the length of major_axis.
vector cone_const_xs::get_major_axis() const {
    cone_frame f;
    return read_cone(s_, f) ? to_krv(gp_Vec(f.frame.XDirection()) * f.major) : vector();
}

double cone_const_xs::get_radius_ratio() const {
    cone_frame f;
    return read_cone(s_, f) ? f.ratio : 1.0;
}

// The sign of the half angle is dropped here and reported by expanding() instead: an angle of -pi
// / 6 gives sine 0.5 and expanding() false.
double cone_const_xs::get_sine_angle() const {
    cone_frame f;
    return read_cone(s_, f) ? std::fabs(std::sin(f.angle)) : 0.0;
}

double cone_const_xs::get_cosine_angle() const {
    cone_frame f;
    return read_cone(s_, f) ? std::cos(f.angle) : 1.0;
}

// Strictly positive, so a cylinder, whose angle is 0, is not expanding.
bool cone_const_xs::expanding() const {
    cone_frame f;
    return read_cone(s_, f) && f.angle > 0.0;
}

bool cone_const_xs::hollow() const {
    cone_frame f;
    position p;
    unit_vector n;
    // The outward normal of a cone leans along the axis, but its radial part is the cosine of the
    // half angle, which stays positive below pi / 2. The sign of the dot product with the radial
    // direction therefore decides for cones and cylinders alike.
    if (!read_cone(s_, f) || !kernel_normal(s_, 0.0, 0.0, p, n)) return false;
    gp_Vec radial = gp_Vec(f.frame.XDirection());  // (0, 0) lies along the major axis
    return dot(n, to_krv(radial)) < 0.0;
}

cone* cone_xs::make(position const& centre, unit_vector const& axis, vector const& major_axis, double ratio,
                    double half_angle, bool hollow) {
    double r = major_axis.len();
    // The ratio is minor over major radius, in (0, 1], as the engine ellipse needs its major
    // radius to be the larger. The negated comparison also turns away a NaN ratio.
    if (axis.is_zero(get_resnor()) || r <= get_resabs() || !(ratio > 0.0) || ratio > 1.0 + get_resnor()) return nullptr;
    // Scaling the limit by r makes this a test of the angle between the two vectors, not of their
    // size: for a radius of 100 the dot product may reach 1e-7.
    if (std::fabs(dot(axis, major_axis)) > 1e-9 * r) return nullptr;
    // At pi / 2 the cone would flatten into a plane. Written negated, the test also rejects NaN.
    if (!(std::fabs(half_angle) < M_PI / 2 - 1e-9)) return nullptr;
    bool circular = std::fabs(ratio - 1.0) <= get_resnor();
    bool cylinder = std::fabs(half_angle) <= 1e-12;
    if (!circular && !cylinder) return nullptr;  // elliptic cones have no exact engine form
    try {
        gp_Ax3 frame(to_gp(centre), dir_of(axis), dir_of(major_axis));
        Handle(Geom_Surface) g;
        // Ratio 0.5 with angle 0 gives the extruded ellipse, ratio 1 with angle 0 the cylinder,
        // ratio 1 with angle 0.1 the cone; ratio 0.5 with angle 0.1 has already returned null. The
        // cylinder has to be picked before the cone because the engine's conical surface refuses a
        // zero half angle.
        if (!circular)
            g = new Geom_SurfaceOfLinearExtrusion(new Geom_Ellipse(frame.Ax2(), r, r * ratio), frame.Direction());
        else if (cylinder)
            g = new Geom_CylindricalSurface(frame, r);
        else
            g = new Geom_ConicalSurface(frame, half_angle, r);
        return free_kind<cone>(g, hollow);
    } catch (Standard_Failure const&) {
        return nullptr;
    }
}

// ---- sphere ----------------------------------------------------------------------------

namespace {
// Null both for a null surface and for one of another kind, so the accessors need a single test.
Handle(Geom_SphericalSurface) sphere_of(surface const* s) {
    auto const* d = data_of(s);
    return d ? Handle(Geom_SphericalSurface)::DownCast(d->geom) : Handle(Geom_SphericalSurface)();
}
Handle(Geom_ToroidalSurface) torus_of(surface const* s) {
    auto const* d = data_of(s);
    return d ? Handle(Geom_ToroidalSurface)::DownCast(d->geom) : Handle(Geom_ToroidalSurface)();
}
}  // namespace

double sphere_const_xs::get_radius() const {
    auto g = sphere_of(s_);
    return g.IsNull() ? 0.0 : g->Radius();
}

position sphere_const_xs::get_centre() const {
    auto g = sphere_of(s_);
    return g.IsNull() ? position() : to_krv(g->Location());
}

unit_vector sphere_const_xs::get_pole_direction() const {
    auto g = sphere_of(s_);
    return g.IsNull() ? unit_vector(0, 0, 0) : to_krv(g->Position().Direction());
}

unit_vector sphere_const_xs::get_origin_direction() const {
    auto g = sphere_of(s_);
    return g.IsNull() ? unit_vector(0, 0, 0) : to_krv(g->Position().XDirection());
}

bool sphere_const_xs::hollow() const {
    position p;
    unit_vector n;
    // The point at (0, 0) lies on the equator, away from the poles, where the parameter lines
    // shrink to a point. The vector from the centre to it points outward, so a normal against that
    // vector means hollow.
    if (sphere_of(s_).IsNull() || !kernel_normal(s_, 0.0, 0.0, p, n)) return false;
    return dot(n, p - get_centre()) < 0.0;
}

sphere* sphere_xs::make(position const& centre, double radius, unit_vector const& pole, vector const& origin,
                        bool hollow) {
    if (!(radius > get_resabs()) || pole.is_zero(get_resnor())) return nullptr;
    try {
        gp_Dir z = dir_of(pole);
        // origin only settles where u = 0 lies. A zero vector, or one along the pole, is accepted
        // and replaced by some perpendicular direction.
        gp_Ax3 frame(to_gp(centre), z, x_direction(z, origin));
        return free_kind<sphere>(new Geom_SphericalSurface(frame, radius), hollow);
    } catch (Standard_Failure const&) {
        return nullptr;
    }
}

// ---- torus ------------------------------------------------------------------------------

position torus_const_xs::get_centre() const {
    auto g = torus_of(s_);
    return g.IsNull() ? position() : to_krv(g->Location());
}

unit_vector torus_const_xs::get_normal() const {
    auto g = torus_of(s_);
    return g.IsNull() ? unit_vector(0, 0, 0) : to_krv(g->Position().Direction());
}

double torus_const_xs::get_major_radius() const {
    auto g = torus_of(s_);
    return g.IsNull() ? 0.0 : g->MajorRadius();
}

double torus_const_xs::get_minor_radius() const {
    auto g = torus_of(s_);
    return g.IsNull() ? 0.0 : g->MinorRadius();
}

// Apple and lemon sit on an engine torus with the same radii, so the geometry cannot tell them
// apart; the flag stored by make does.
bool torus_const_xs::lemon() const { return !torus_of(s_).IsNull() && s_->data().lemon; }

bool torus_const_xs::hollow() const {
    auto g = torus_of(s_);
    if (g.IsNull()) return false;
    // At u = pi / 2 (the top of the tube) the outward normal is the axis, for apple,
    // lemon and ring alike.
    par_box r = param_range();
    // A lemon's tube range need not reach pi / 2. For R = 1 and r = 2 it runs from 2 pi / 3 to 4
    // pi / 3, so the middle, pi, is used: the point lies at -1 along X, the tube centre at 1, and
    // the vector between them, (-2, 0, 0), points out of the lemon.
    double u = r.u_range().contains(M_PI / 2) ? M_PI / 2 : r.u_range().mid_pt();
    position p;
    unit_vector n;
    if (!kernel_normal(s_, u, 0.0, p, n)) return false;
    gp_Ax3 frame = g->Position();
    // The centre of the tube circle at v = 0; from it to the surface point is the outward
    // direction.
    gp_Pnt core = frame.Location().Translated(gp_Vec(frame.XDirection()) * g->MajorRadius());
    return dot(n, p - to_krv(core)) < 0.0;
}

torus* torus_xs::make(position const& centre, unit_vector const& normal, double major_radius, double minor_radius,
                      vector const& origin, bool lemon, bool hollow) {
    if (normal.is_zero(get_resnor()) || !(minor_radius > get_resabs()) || major_radius < 0.0) return nullptr;
    bool self_intersecting = minor_radius > major_radius + get_resabs();
    // A lemon is the part of the tube that has crossed the axis, which a ring torus does not have.
    if (lemon && !self_intersecting) return nullptr;
    try {
        gp_Dir z = dir_of(normal);
        gp_Ax3 frame(to_gp(centre), z, x_direction(z, origin));
        surface::impl_ptr data(new surface::impl);
        data->geom = new Geom_ToroidalSurface(frame, major_radius, minor_radius);
        // The engine normal of the inner part (tube points across the axis) points into
        // the lemon, so its outward kernel normal is the engine's turned over.
        data->left_handed = lemon ? !hollow : hollow;
        // The engine's U goes round the axis and its V round the tube; the kernel has them the
        // other way, and hollow() relies on u being the tube angle.
        data->swapped = true;
        data->lemon = lemon;
        if (self_intersecting) {
            // The tube angle where the tube meets the axis: R + r cos(a) = 0.
            double a = std::acos(-major_radius / minor_radius);
            interval tube = lemon ? interval(a, 2 * M_PI - a) : interval(-a, a);
            // The box is in engine order, the turn round the axis first. With R = 1 and r = 2,
            // cos(a) = -0.5 and a = 2 pi / 3: the apple keeps the tube from -2 pi / 3 to 2 pi / 3,
            // the lemon the rest. A ring needs no box, as its whole tube is used.
            data->natural_box = par_box(interval(0.0, 2 * M_PI), tube);
        }
        return static_cast<torus*>(new_surface(std::move(data), true));
    } catch (Standard_Failure const&) {
        return nullptr;
    }
}

// ---- spline surfaces ----------------------------------------------------------------------

bool spline_const_xs::is_offset(surface const*& base, double& distance) const {
    // base and distance are written only when the answer is true. base is the copy that
    // make_offset stored in this surface, not the pointer its caller passed in.
    auto const* d = data_of(s_);
    if (!d || !d->offset_base.s) return false;
    auto off = Handle(Geom_OffsetSurface)::DownCast(d->geom);
    if (off.IsNull()) return false;
    base = d->offset_base.s;
    // The engine offsets along its own normal; the kernel along the base's kernel normal.
    distance = d->offset_base.s->data().left_handed ? -off->Offset() : off->Offset();
    return true;
}

spline* spline_xs::make(bs3_surf_def const* bspline) {
    // The new surface gets its own copy of the geometry, so the definition stays independent of
    // it.
    if (!bspline || bspline->geom.IsNull()) return nullptr;
    try {
        return static_cast<spline*>(
            new_surface(Handle(Geom_Surface)::DownCast(bspline->geom->Copy()), false, true));
    } catch (Standard_Failure const&) {
        return nullptr;
    }
}

spline* spline_xs::make_revolved(curve const* profile, position const& axis_point, unit_vector const& axis_direction,
                                 bool revolve_in_u) {
    if (!profile || axis_direction.is_zero(get_resnor())) return nullptr;
    curve::impl const& c = profile->data();
    interval r = c.engine_range();
    // The profile must be a finite piece with some length, since it is trimmed to exactly this
    // range; a line without bounds is refused.
    if (!r.finite() || r.length() <= get_resabs()) return nullptr;
    try {
        // The trim is made on a copy, so the reversal below leaves the caller's profile as it was.
        Handle(Geom_Curve) basis = new Geom_TrimmedCurve(Handle(Geom_Curve)::DownCast(c.geom->Copy()), r.start_pt(),
                                                        r.end_pt());
        if (c.negated) basis->Reverse();  // the engine profile runs as the kernel's
        surface::impl_ptr data(new surface::impl);
        data->geom = new Geom_SurfaceOfRevolution(basis, gp_Ax1(to_gp(axis_point), dir_of(axis_direction)));
        // The engine has the angle of revolution in U and the profile in V, so the directions are
        // exchanged only when the caller wants the angle in v.
        data->swapped = !revolve_in_u;
        return static_cast<spline*>(new_surface(std::move(data), true));
    } catch (Standard_Failure const&) {
        return nullptr;
    }
}

spline* spline_xs::make_offset(surface const* base, double distance) {
    if (!base) return nullptr;
    surface::impl const& b = base->data();
    try {
        surface::impl_ptr data(new surface::impl);
        Handle(Geom_Surface) basis = Handle(Geom_Surface)::DownCast(b.geom->Copy());
        // On a left-handed base the kernel normal is opposite to the engine's, so a distance of 2
        // is stored as -2; is_offset turns it back to 2. The scales, swap and bounds copied below
        // give the offset the same (u, v) as its base.
        data->geom = new Geom_OffsetSurface(basis, b.left_handed ? -distance : distance);
        data->left_handed = b.left_handed;
        data->swapped = b.swapped;
        data->u_scale = b.u_scale;
        data->v_scale = b.v_scale;
        data->natural_box = b.natural_box;
        data->limits = b.limits;
        // The offset keeps its own kernel copy of the base, which is what is_offset hands out.
        data->offset_base.s = copy_surface(*base, true);
        return static_cast<spline*>(new_surface(std::move(data), true));
    } catch (Standard_Failure const&) {
        return nullptr;
    }
}

// ---- parameter lines ----------------------------------------------------------------------

namespace {
// The line along kernel direction dir (0 u, 1 v) at the fixed other parameter.
outcome param_line(surface const* s, int dir, double fixed, curve*& out) {
    if (!s) return outcome(err::null_argument);
    if (!is_alive(s)) return outcome(err::entity_not_found);
    // For tests: reports success while out stays the null set by the entry points.
    if (testing::failure_injected(testing::points::param_line_null)) return {};
    surface::impl const& d = s->data();
    return occt_guarded([&]() -> outcome {
        // Along kernel u is along engine V when swapped, so the fixed engine parameter
        // is U: UIso.
        bool along_engine_u = (dir == 0) != d.swapped;
        // The held parameter is v for a u line and u for a v line, so it takes the scale of the
        // other direction. On a torus, which is swapped, the u line at v = 0.5 is, for a scale of
        // 1, UIso(0.5): a circle round the tube.
        double fixed_engine = fixed * (dir == 0 ? d.v_scale : d.u_scale);
        Handle(Geom_Curve) iso = along_engine_u ? d.geom->VIso(fixed_engine) : d.geom->UIso(fixed_engine);
        if (iso.IsNull()) return outcome(err::bad_geometry);
        par_box e = d.range();
        // range() is in engine order, so the side is picked by the engine direction and not by
        // dir.
        interval r = along_engine_u ? e.u_range() : e.v_range();
        bool periodic = along_engine_u ? d.geom->IsUPeriodic() : d.geom->IsVPeriodic();
        double period = periodic ? (along_engine_u ? d.geom->UPeriod() : d.geom->VPeriod()) : 0.0;
        if (r.finite()) {
            // A line that shrinks to a point (a pole) is no curve.
            gp_Pnt a = iso->Value(r.start_pt()), b = iso->Value(r.mid_pt()), c = iso->Value(r.end_pt());
            // Start and end alone would not do: on a sphere's equator they coincide too, but the
            // middle lies a diameter away. At a pole all three fall together.
            if (a.Distance(b) <= get_resabs() && a.Distance(c) <= get_resabs()) return outcome(err::bad_geometry);
        }
        curve* made = new_curve(iso, false, true);
        if (!made) return outcome(err::bad_geometry);
        bool full = periodic && r.finite() && std::fabs(r.length() - period) <= get_resabs();
        // A line over a whole period stays a closed curve without limits, and so does one with no
        // finite range. A part of a period is cut to it, as with a lemon's tube.
        if (r.finite() && !full) made->data().limits = r;
        out = made;
        return {};
    });
}
}  // namespace

namespace ZKI_MAKE_CURVE {

outcome u_param_line(surface const* s, double v, curve*& out) {
    // Cleared before any check, so a failure leaves null and not an old pointer.
    out = nullptr;
    KRV_ENTRY("ZKI_MAKE_CURVE::u_param_line", s, v);
    return param_line(s, 0, v, out);
}

outcome v_param_line(surface const* s, double u, curve*& out) {
    out = nullptr;
    KRV_ENTRY("ZKI_MAKE_CURVE::v_param_line", s, u);
    return param_line(s, 1, u, out);
}

}  // namespace ZKI_MAKE_CURVE
