// Kernel surfaces over engine surfaces: kinds, the kernel parameterisation and
// handedness, limits, evaluation (one-sided at B-spline knots), singular ends and the
// common surface accessors.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <CSLib.hxx>
#include <ElSLib.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>

#include "geometry/external.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/testing.h"

using namespace KRV;
using namespace KRV::detail;

surface::surface(impl_ptr data) : impl_(std::move(data)) {}
surface::surface(impl_ptr data, KRV::free_standing_t f) : ENTITY(f), impl_(std::move(data)) {}
surface::~surface() = default;
void surface::impl_deleter::operator()(impl* p) const { delete p; }

ENTITY* surface::copy_self() const { return copy_surface(*this, false); }

owned_surface::owned_surface(owned_surface const& other) : s(other.s ? copy_surface(*other.s, true) : nullptr) {}
owned_surface::~owned_surface() { delete s; }

// ---- the parameter map -----------------------------------------------------------------

par_box surface::impl::natural_range() const {
    if (natural_box) return *natural_box;
    if (geom.IsNull()) return par_box();
    double u1, u2, v1, v2;
    geom->Bounds(u1, u2, v1, v2);
    return par_box(engine_interval(u1, u2), engine_interval(v1, v2));
}

void surface::impl::to_engine(double u, double v, double& U, double& V) const {
    double a = u * u_scale, b = v * v_scale;
    U = swapped ? b : a;
    V = swapped ? a : b;
}

void surface::impl::to_kernel(double U, double V, double& u, double& v) const {
    u = (swapped ? V : U) / u_scale;
    v = (swapped ? U : V) / v_scale;
}

namespace {
interval scaled(interval r, double factor) {
    return interval(r.type(), r.start_pt() * factor, r.end_pt() * factor);
}
}  // namespace

par_box surface::impl::to_kernel(par_box const& engine) const {
    interval const& a = swapped ? engine.v_range() : engine.u_range();
    interval const& b = swapped ? engine.u_range() : engine.v_range();
    return par_box(scaled(a, 1.0 / u_scale), scaled(b, 1.0 / v_scale));
}

par_box surface::impl::to_engine(par_box const& kernel) const {
    interval a = scaled(kernel.u_range(), u_scale);
    interval b = scaled(kernel.v_range(), v_scale);
    return swapped ? par_box(b, a) : par_box(a, b);
}

bool surface::impl::engine_periodic(int dir) const {
    bool engine_u = (dir == 0) != swapped;
    return engine_u ? geom->IsUPeriodic() : geom->IsVPeriodic();
}

double surface::impl::kernel_period(int dir) const {
    bool engine_u = (dir == 0) != swapped;
    double p = engine_u ? geom->UPeriod() : geom->VPeriod();
    return p / (dir == 0 ? u_scale : v_scale);
}

// ---- the engine's analytic classes ---------------------------------------------------------

void KRV::detail::engine_surface::classify() {
    of_ = get();
    kind_ = none;
    if (!of_) return;
    // Exact classes only: a subclass may evaluate differently.
    Standard_Type const* t = of_->DynamicType().get();
    if (t == STANDARD_TYPE(Geom_Plane).get())
        kind_ = plane;
    else if (t == STANDARD_TYPE(Geom_CylindricalSurface).get())
        kind_ = cylinder;
    else if (t == STANDARD_TYPE(Geom_ConicalSurface).get())
        kind_ = cone;
    else if (t == STANDARD_TYPE(Geom_SphericalSurface).get())
        kind_ = sphere;
    else if (t == STANDARD_TYPE(Geom_ToroidalSurface).get())
        kind_ = torus;
}

namespace KRV::detail {

// The engine's D0, D1 or D2 of one analytic class by level, with its shape arguments
// after the frame; d: U, V, UU, UV, VV (the engine's second order is UU, VV, UV).
#define KRV_ANALYTIC_LEVELS(kind, ...)                                       \
    (levels == 0   ? ElSLib::kind##D0(U, V, pos, __VA_ARGS__, p)             \
     : levels == 1 ? ElSLib::kind##D1(U, V, pos, __VA_ARGS__, p, d[0], d[1]) \
                   : ElSLib::kind##D2(U, V, pos, __VA_ARGS__, p, d[0], d[1], d[2], d[4], d[3]))

int analytic_surface_derivs(engine_surface const& g, double U, double V, int levels, gp_Pnt& p, gp_Vec* d) {
    if (levels > 2) levels = 2;
    Geom_Surface const* s = g.get();
    gp_Ax3 const& pos = static_cast<Geom_ElementarySurface const*>(s)->Position();
    switch (g.analytic()) {
        case engine_surface::plane:
            if (levels == 0) {
                ElSLib::PlaneD0(U, V, pos, p);
            } else {
                ElSLib::PlaneD1(U, V, pos, p, d[0], d[1]);
                if (levels == 2) d[2] = d[3] = d[4] = gp_Vec(0, 0, 0);
            }
            return levels;
        case engine_surface::cylinder:
            KRV_ANALYTIC_LEVELS(Cylinder, static_cast<Geom_CylindricalSurface const*>(s)->Radius());
            return levels;
        case engine_surface::cone: {
            auto const* c = static_cast<Geom_ConicalSurface const*>(s);
            KRV_ANALYTIC_LEVELS(Cone, c->RefRadius(), c->SemiAngle());
            return levels;
        }
        case engine_surface::sphere:
            KRV_ANALYTIC_LEVELS(Sphere, static_cast<Geom_SphericalSurface const*>(s)->Radius());
            return levels;
        case engine_surface::torus: {
            auto const* t = static_cast<Geom_ToroidalSurface const*>(s);
            KRV_ANALYTIC_LEVELS(Torus, t->MajorRadius(), t->MinorRadius());
            return levels;
        }
        default:
            return -1;
    }
}

#undef KRV_ANALYTIC_LEVELS

}  // namespace KRV::detail

// ---- kinds and factories -----------------------------------------------------------------

namespace KRV::detail {

int surface_kind(Handle(Geom_Surface) const& g) {
    if (g.IsNull()) return -1;
    if (g->IsKind(STANDARD_TYPE(Geom_Plane))) return surface_plane;
    if (g->IsKind(STANDARD_TYPE(Geom_ConicalSurface)) || g->IsKind(STANDARD_TYPE(Geom_CylindricalSurface)))
        return surface_cone;
    if (g->DynamicType() == STANDARD_TYPE(Geom_SurfaceOfLinearExtrusion) &&
        static_cast<Geom_SurfaceOfLinearExtrusion const*>(g.get())->BasisCurve()->IsKind(STANDARD_TYPE(Geom_Ellipse)))
        return surface_cone;  // elliptic cylinder
    if (g->IsKind(STANDARD_TYPE(Geom_SphericalSurface))) return surface_sphere;
    if (g->IsKind(STANDARD_TYPE(Geom_ToroidalSurface))) return surface_torus;
    return surface_spline;
}

namespace {
template <class Kind>
surface* made(surface::impl_ptr data, bool free_standing) {
    return free_standing ? static_cast<surface*>(new Kind(std::move(data), KRV::free_standing))
                         : static_cast<surface*>(new Kind(std::move(data)));
}

surface* make_kind(surface::impl_ptr data, bool free_standing, int kind) {
    switch (kind) {
        case surface_plane: return made<plane>(std::move(data), free_standing);
        case surface_cone: return made<cone>(std::move(data), free_standing);
        case surface_sphere: return made<sphere>(std::move(data), free_standing);
        case surface_torus: return made<torus>(std::move(data), free_standing);
        default: return made<spline>(std::move(data), free_standing);
    }
}

bool revolved_kind(int kind) { return kind == surface_cone || kind == surface_sphere || kind == surface_torus; }
}  // namespace

surface* new_surface(surface::impl_ptr data, bool free_standing) {
    if (!data || data->geom.IsNull()) return nullptr;
    int kind = surface_kind(data->geom);
    return make_kind(std::move(data), free_standing, kind);
}

surface* new_surface(Handle(Geom_Surface) const& g, bool left_handed, bool free_standing) {
    if (g.IsNull()) return nullptr;
    surface::impl_ptr data(new surface::impl);
    data->geom = g;
    data->left_handed = left_handed;
    bool trimmed = false;
    double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
    while (data->geom->DynamicType() == STANDARD_TYPE(Geom_RectangularTrimmedSurface)) {
        // Held while the basis replaces it.
        Handle(Geom_RectangularTrimmedSurface) t(static_cast<Geom_RectangularTrimmedSurface*>(data->geom.get()));
        if (!trimmed) t->Bounds(u1, u2, v1, v2);
        trimmed = true;
        data->geom = t->BasisSurface();
    }
    if (trimmed) data->limits = par_box(engine_interval(u1, u2), engine_interval(v1, v2));
    data->swapped = revolved_kind(surface_kind(data->geom));
    if (data->geom->DynamicType() == STANDARD_TYPE(Geom_OffsetSurface)) {
        Handle(Geom_OffsetSurface) off(static_cast<Geom_OffsetSurface*>(data->geom.get()));
        // The kernel sees the base as a surface of its own, parameterised as the offset.
        surface* base = new_surface(off->BasisSurface(), left_handed, true);
        if (base) {
            data->swapped = base->data().swapped;
            data->u_scale = base->data().u_scale;
            data->v_scale = base->data().v_scale;
            data->offset_base.s = base;
        }
    }
    return new_surface(std::move(data), free_standing);
}

surface* copy_surface(surface const& source, bool free_standing) {
    surface::impl_ptr data(new surface::impl(source.data()));
    // The copy of an engine surface is an engine surface of the same type; that of an
    // external surface a B-spline fitted now (as for curves).
    Handle(Geom_BSplineSurface) fit = fitted_copy(data->geom);
    if (!fit.IsNull())
        data->geom = fit;
    else if (!data->geom.IsNull())
        data->geom = Handle(Geom_Surface)(static_cast<Geom_Surface*>(data->geom->Copy().get()));
    return make_kind(std::move(data), free_standing, source.type());
}

// ---- engine evaluation -------------------------------------------------------------------

namespace {
void span_in(Handle(Geom_BSplineSurface) const& g, bool in_u, double t, int side, int& from, int& to) {
    int i1 = 0, i2 = 0;
    if (in_u)
        g->LocateU(t, Precision::PConfusion(), i1, i2, false);
    else
        g->LocateV(t, Precision::PConfusion(), i1, i2, false);
    int first = in_u ? g->FirstUKnotIndex() : g->FirstVKnotIndex();
    int last = in_u ? g->LastUKnotIndex() : g->LastVKnotIndex();
    knot_span(i1, i2, first, last, side, from, to);
}
}  // namespace

void bspline_span_u(Handle(Geom_BSplineSurface) const& g, double u, int side, int& from, int& to) {
    span_in(g, true, u, side, from, to);
}
void bspline_span_v(Handle(Geom_BSplineSurface) const& g, double v, int side, int& from, int& to) {
    span_in(g, false, v, side, from, to);
}

int engine_surface_derivs(Handle(Geom_Surface) const& g, double U, double V, int levels, bool ubelow, bool vbelow,
                          gp_Pnt& p, gp_Vec* d) {
    if (levels > 2) levels = 2;
    // External surfaces take the quadrant to their evaluator and may answer fewer levels.
    if (g->DynamicType() == STANDARD_TYPE(external_engine_surface))
        return static_cast<external_engine_surface const*>(g.get())->evaluate(U, V, levels, ubelow, vbelow, true, p, d);
    // Positions alone need no span: no down-cast (a type-name compare across libraries).
    if (Handle(Geom_BSplineSurface) bs = levels > 0 ? Handle(Geom_BSplineSurface)::DownCast(g) : nullptr;
        !bs.IsNull()) {
        int u1, u2, v1, v2;
        bspline_span_u(bs, U, ubelow ? -1 : 1, u1, u2);
        bspline_span_v(bs, V, vbelow ? -1 : 1, v1, v2);
        if (levels == 1)
            bs->LocalD1(U, V, u1, u2, v1, v2, p, d[0], d[1]);
        else
            bs->LocalD2(U, V, u1, u2, v1, v2, p, d[0], d[1], d[2], d[4], d[3]);
        return levels;
    }
    if (levels == 0)
        g->D0(U, V, p);
    else if (levels == 1)
        g->D1(U, V, p, d[0], d[1]);
    else
        g->D2(U, V, p, d[0], d[1], d[2], d[4], d[3]);  // d: U, V, UU, UV, VV
    return levels;
}

bool engine_boundary_degenerate(Handle(Geom_Surface) const& g, int dir, double at, double lo, double hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = -1.0;
        hi = 1.0;
    }
    try {
        gp_Pnt first;
        for (int i = 0; i <= 4; ++i) {
            double s = lo + (hi - lo) * i / 4.0;
            gp_Pnt p = dir == 0 ? g->Value(at, s) : g->Value(s, at);
            if (i == 0)
                first = p;
            else if (p.Distance(first) > get_resabs())
                return false;
        }
        return true;
    } catch (Standard_Failure const&) {
        return false;
    }
}

}  // namespace KRV::detail

// ---- read access -----------------------------------------------------------------


par_box surface_const_xs::param_range() const { return s_ ? s_->data().kernel_range() : par_box(); }

namespace {
bool spans_period(interval const& r, double period) {
    return !r.finite() || std::fabs(r.length() - period) <= get_resabs();
}

bool periodic_in(surface const* s, int dir) {
    if (!s) return false;
    surface::impl const& d = s->data();
    if (!d.engine_periodic(dir)) return false;
    if (!d.limits && !d.natural_box) return true;
    par_box r = d.kernel_range();
    return spans_period(dir == 0 ? r.u_range() : r.v_range(), d.kernel_period(dir));
}

bool closed_in(surface const* s, int dir) {
    if (!s) return false;
    surface::impl const& d = s->data();
    if (!d.limits && !d.natural_box) {
        bool engine_u = (dir == 0) != d.swapped;
        return engine_u ? d.geom->IsUClosed() : d.geom->IsVClosed();
    }
    return periodic_in(s, dir);
}

// Kernel end (dir 0 u, 1 v; low or high) -> the engine boundary it is.
bool singular_end(surface const* s, int dir, bool high) {
    if (!s) return false;
    surface::impl const& d = s->data();
    par_box k = d.kernel_range();
    interval const& r = dir == 0 ? k.u_range() : k.v_range();
    if (high ? !r.bounded_above() : !r.bounded_below()) return false;
    double end = high ? r.end_pt() : r.start_pt();
    par_box e = d.range();
    bool engine_u = (dir == 0) != d.swapped;
    double at = end * (dir == 0 ? d.u_scale : d.v_scale);
    interval const& other = engine_u ? e.v_range() : e.u_range();
    double lo = other.bounded_below() ? other.start_pt() : NAN;
    double hi = other.bounded_above() ? other.end_pt() : NAN;
    return engine_boundary_degenerate(d.geom, engine_u ? 0 : 1, at, lo, hi);
}
}  // namespace

bool surface_const_xs::periodic_u() const { return periodic_in(s_, 0); }
bool surface_const_xs::periodic_v() const { return periodic_in(s_, 1); }
double surface_const_xs::param_period_u() const { return periodic_u() ? s_->data().kernel_period(0) : 0.0; }
double surface_const_xs::param_period_v() const { return periodic_v() ? s_->data().kernel_period(1) : 0.0; }
bool surface_const_xs::closed_u() const { return closed_in(s_, 0); }
bool surface_const_xs::closed_v() const { return closed_in(s_, 1); }
bool surface_const_xs::singular_low_u() const { return singular_end(s_, 0, false); }
bool surface_const_xs::singular_high_u() const { return singular_end(s_, 0, true); }
bool surface_const_xs::singular_low_v() const { return singular_end(s_, 1, false); }
bool surface_const_xs::singular_high_v() const { return singular_end(s_, 1, true); }

bool surface_const_xs::left_handed_uv() const { return s_ && s_->data().left_handed_uv(); }

namespace {
// Engine position and derivatives (U, V, UU, UV, VV) as the kernel's (u, v, uu, uv, vv).
void kernel_derivs(surface::impl const& d, int levels, gp_Pnt const& p, gp_Vec const* e, position& pos,
                   vector* derivs) {
    pos = to_krv(p);
    if (levels < 1) return;
    double su = d.u_scale, sv = d.v_scale;
    gp_Vec const& eu = d.swapped ? e[1] : e[0];
    gp_Vec const& ev = d.swapped ? e[0] : e[1];
    derivs[0] = to_krv(eu * su);
    derivs[1] = to_krv(ev * sv);
    if (levels < 2) return;
    gp_Vec const& euu = d.swapped ? e[4] : e[2];
    gp_Vec const& evv = d.swapped ? e[2] : e[4];
    derivs[2] = to_krv(euu * (su * su));
    derivs[3] = to_krv(e[3] * (su * sv));
    derivs[4] = to_krv(evv * (sv * sv));
}
}  // namespace

namespace {
// Both kept out of line: the plane's path in evaluate then sets up no frame for them.
// An analytic surface through the engine's formulas, called directly (they are
// smooth, so the quadrant does not matter).
[[gnu::noinline]] int evaluate_analytic(surface::impl const& d, double U, double V, position& pos, vector* derivs, int level) {
    try {
        gp_Pnt p;
        gp_Vec e[5];
        int levels = analytic_surface_derivs(d.geom, U, V, level, p, level > 0 ? e : nullptr);
        kernel_derivs(d, levels, p, e, pos, derivs);
        return levels;
    } catch (Standard_Failure const&) {
        return -1;
    }
}

// The sines and cosines of the last two angles a cylinder was evaluated at on this
// thread: callers ask for a few points and the normal on one angle in a row (the
// difference quotients along the axis, a point and its normal), and the sine and cosine
// are most of a cylinder point's cost. Angles are told apart by their bits (-0 from 0).
struct angle_memo {
    std::uint64_t angle[2] = {0, 0};
    double sine[2] = {0, 0};
    double cosine[2] = {0, 0};
    bool used[2] = {false, false};
    unsigned next = 0;
};
__attribute__((tls_model("initial-exec"))) constinit thread_local angle_memo t_angles;

// sincos(U) as the engine takes it, from the memo when the angle is one of its two.
void sine_cosine(double U, double& sine, double& cosine) {
    angle_memo& m = t_angles;
    std::uint64_t bits;
    std::memcpy(&bits, &U, sizeof bits);
    for (int i = 0; i < 2; ++i)
        if (m.used[i] && m.angle[i] == bits) {
            sine = m.sine[i];
            cosine = m.cosine[i];
            return;
        }
    ::sincos(U, &sine, &cosine);
    unsigned const k = m.next;
    m.angle[k] = bits;
    m.sine[k] = sine;
    m.cosine[k] = cosine;
    m.used[k] = true;
    m.next = k ^ 1u;
}

// The engine's cylinder point as its formula has it: (R cos U) x + (R sin U) y + V z +
// origin, in that order, from the sine and cosine of U.
[[gnu::always_inline]] inline position cylinder_point_of(gp_Ax3 const& a, double r, double sine, double cosine,
                                                         double V) {
    double const rc = cosine * r, rs = sine * r;
    gp_XYZ const& x = a.XDirection().XYZ();
    gp_XYZ const& y = a.YDirection().XYZ();
    gp_XYZ const& z = a.Direction().XYZ();
    gp_XYZ const& o = a.Location().XYZ();
    return position(rc * x.X() + rs * y.X() + V * z.X() + o.X(), rc * x.Y() + rs * y.Y() + V * z.Y() + o.Y(),
                    rc * x.Z() + rs * y.Z() + V * z.Z() + o.Z());
}

// The sine and cosine from one call as the engine takes them.
[[gnu::noinline]] int cylinder_point(surface::impl const& d, double U, double V, position& pos) {
    auto const* c = static_cast<Geom_CylindricalSurface const*>(d.geom.get());
    double sine, cosine;
    sine_cosine(U, sine, cosine);
    pos = cylinder_point_of(c->Position(), c->Radius(), sine, cosine, V);
    return 0;
}

// The engine's first derivatives of a cylinder as its formula has them (U: -(R sin U) x +
// (R cos U) y; V: the axis), without the point.
[[gnu::always_inline]] inline void cylinder_derivatives_of(gp_Ax3 const& a, double r, double sine, double cosine,
                                                           gp_Vec* e) {
    double const rc = cosine * r, ms = -(sine * r);
    gp_XYZ const& x = a.XDirection().XYZ();
    gp_XYZ const& y = a.YDirection().XYZ();
    e[0].SetCoord(ms * x.X() + rc * y.X(), ms * x.Y() + rc * y.Y(), ms * x.Z() + rc * y.Z());
    e[1] = gp_Vec(a.Direction());
}

void cylinder_derivatives(surface::impl const& d, double U, gp_Vec* e) {
    auto const* c = static_cast<Geom_CylindricalSurface const*>(d.geom.get());
    double sine, cosine;
    sine_cosine(U, sine, cosine);
    cylinder_derivatives_of(c->Position(), c->Radius(), sine, cosine, e);
}

// The kernel normal from first derivatives as the engine finds it; zero where none.
[[gnu::always_inline]] inline unit_vector normal_of_derivatives(gp_Vec const* e, bool left_handed) {
    CSLib_DerivativeStatus status = CSLib_Done;
    gp_Dir n;
    CSLib::Normal(e[0], e[1], Precision::Confusion(), status, n);
    if (status != CSLib_Done) return unit_vector(0, 0, 0);
    return unit_of(n, left_handed);
}

// A cylinder's stepped points and normal (evaluate_steps) at engine (U[i], V[i]): one
// sine and cosine for the points that share an angle (a step along the axis keeps it).
void cylinder_steps(surface::impl const& d, double const (&U)[3], double const (&V)[3], position* pos,
                    unit_vector& normal) {
    auto const* c = static_cast<Geom_CylindricalSurface const*>(d.geom.get());
    gp_Ax3 const& a = c->Position();
    double const r = c->Radius();
    double sine[3], cosine[3];
    sine_cosine(U[0], sine[0], cosine[0]);
    for (int i = 1; i < 3; ++i) {
        if (std::memcmp(&U[i], &U[0], sizeof(double)) == 0) {
            sine[i] = sine[0];
            cosine[i] = cosine[0];
        } else {
            sine_cosine(U[i], sine[i], cosine[i]);
        }
    }
    for (int i = 0; i < 3; ++i) pos[i] = cylinder_point_of(a, r, sine[i], cosine[i], V[i]);
    try {
        gp_Vec e[2];
        cylinder_derivatives_of(a, r, sine[0], cosine[0], e);
        normal = normal_of_derivatives(e, d.left_handed);
    } catch (Standard_Failure const&) {
        normal = unit_vector(0, 0, 0);
    }
}

// Any surface through the engine's own calls, with the hooks and the quadrant.
[[gnu::noinline]] int evaluate_engine(surface::impl const& d, double U, double V, position& pos, vector* derivs, int level,
                    int quadrant) {
    if (testing::failure_injected(testing::points::evaluate_minus_one)) return -1;
    try {
        bool u_below = quadrant == 2 || quadrant == 3;
        bool v_below = quadrant == 3 || quadrant == 4;
        gp_Pnt p;
        gp_Vec e[5];
        int levels = engine_surface_derivs(d.geom, U, V, level, d.swapped ? v_below : u_below,
                                           d.swapped ? u_below : v_below, p, e);
        kernel_derivs(d, levels, p, e, pos, derivs);
        if (testing::failure_injected(testing::points::evaluate_wrong_levels)) return levels + 1;
        return levels;
    } catch (Standard_Failure const&) {
        return -1;
    }
}
}  // namespace

namespace {
// The engine's plane point at kernel uv as its formula has it (U x + V y + origin, in
// that order).
[[gnu::always_inline]] inline position plane_point(surface::impl const& d, par_pos const& uv) {
    double U, V;
    d.to_engine(uv.u(), uv.v(), U, V);
    gp_Ax3 const& a = static_cast<Geom_Plane const*>(d.geom.get())->Position();
    gp_XYZ const& x = a.XDirection().XYZ();
    gp_XYZ const& y = a.YDirection().XYZ();
    gp_XYZ const& o = a.Location().XYZ();
    return position(U * x.X() + V * y.X() + o.X(), U * x.Y() + V * y.Y() + o.Y(), U * x.Z() + V * y.Z() + o.Z());
}

// plane_point at (u, v), (u_h, v) and (u, v_h) with the products they share made once:
// a step leaves the other parameter as it is, and a sum's terms may trade places (so the
// same numbers as three plane_point calls).
[[gnu::always_inline]] inline void plane_steps(surface::impl const& d, par_pos const& uv, double u_h, double v_h,
                                               position& pos, position& pos_u, position& pos_v) {
    gp_Ax3 const& a = static_cast<Geom_Plane const*>(d.geom.get())->Position();
    // The engine directions kernel u and v run along (u is engine V when swapped).
    gp_XYZ const& du = d.swapped ? a.YDirection().XYZ() : a.XDirection().XYZ();
    gp_XYZ const& dv = d.swapped ? a.XDirection().XYZ() : a.YDirection().XYZ();
    gp_XYZ const& o = a.Location().XYZ();
    double const u0 = uv.u() * d.u_scale, u1 = u_h * d.u_scale;
    double const v0 = uv.v() * d.v_scale, v2 = v_h * d.v_scale;
    double const u0x = u0 * du.X(), u0y = u0 * du.Y(), u0z = u0 * du.Z();
    double const v0x = v0 * dv.X(), v0y = v0 * dv.Y(), v0z = v0 * dv.Z();
    pos = position(u0x + v0x + o.X(), u0y + v0y + o.Y(), u0z + v0z + o.Z());
    pos_u = position(u1 * du.X() + v0x + o.X(), u1 * du.Y() + v0y + o.Y(), u1 * du.Z() + v0z + o.Z());
    pos_v = position(u0x + v2 * dv.X() + o.X(), u0y + v2 * dv.Y() + o.Y(), u0z + v2 * dv.Z() + o.Z());
}

// The kernel normal of an analytic surface (kind not none) at engine (U, V): the
// engine's normal from its first derivatives, without its property object.
unit_vector analytic_normal(surface::impl const& d, engine_surface::analytic_kind kind, double U, double V) {
    try {
        gp_Vec e[2];
        if (kind == engine_surface::cylinder) {
            cylinder_derivatives(d, U, e);
        } else {
            gp_Pnt p;
            analytic_surface_derivs(d.geom, U, V, 1, p, e);
        }
        return normal_of_derivatives(e, d.left_handed);
    } catch (Standard_Failure const&) {
        return unit_vector(0, 0, 0);
    }
}
}  // namespace

namespace {
// The square root of a sum of squares: the instruction alone (no argument of it sets errno).
[[gnu::always_inline]] inline double root_of_squares(double x) {
#if defined(__x86_64__) && defined(__SSE2__)
    asm("sqrtsd %0, %0" : "+x"(x));
    return x;
#else
    return std::sqrt(x);
#endif
}

// The kernel normal of a plane of the frame: the frame's normal, turned for an indirect
// frame and a left-handed surface, with the numbers of the engine's normalised reversed
// directions. A negation commutes with the squares, the root and the quotients, so the
// two turns are one sign applied last. Direct() asks the sign of (x ^ y) . z of a
// normalised cross product; the sign of the plain triple product is the same for the
// engine's orthonormal frames.
[[gnu::always_inline]] inline void plane_frame_normal_into(gp_Ax3 const& frame, bool left_handed, unit_vector& normal) {
    gp_XYZ const& z = frame.Direction().XYZ();
    bool const direct = frame.XDirection().XYZ().Crossed(frame.YDirection().XYZ()).Dot(z) > 0.0;
    double x = z.X(), y = z.Y(), w = z.Z();
    // A sum of squares of exactly 1 (an axis direction, among others) has the root 1,
    // by which the quotients are the components themselves.
    double squares = x * x + y * y + w * w;
    if (squares != 1.0) {
        double const l = root_of_squares(squares);
        if (l > 0.0) {
            x /= l;
            y /= l;
            w /= l;
        }
        if (left_handed) squares = x * x + y * y + w * w;
    }
    if (left_handed && squares != 1.0) {
        double const l = root_of_squares(squares);
        if (l > 0.0) {
            x /= l;
            y /= l;
            w /= l;
        }
    }
    if (direct == left_handed) {
        x = -x;
        y = -y;
        w = -w;
    }
    normal.set_x(x);
    normal.set_y(y);
    normal.set_z(w);
}

[[gnu::always_inline]] inline unit_vector plane_frame_normal(gp_Ax3 const& frame, bool left_handed) {
    unit_vector n;
    plane_frame_normal_into(frame, left_handed, n);
    return n;
}
}  // namespace

unit_vector KRV::detail::plane_normal(surface::impl const& d) {
    // An engine plane of exactly that class needs no down-cast (a dynamic cast).
    Geom_Plane const* p = d.geom.analytic() == engine_surface::plane ? static_cast<Geom_Plane const*>(d.geom.get())
                                                                     : Handle(Geom_Plane)::DownCast(d.geom).get();
    return p ? plane_frame_normal(p->Position(), d.left_handed) : unit_vector(0, 0, 0);
}

namespace {
// evaluate for all but a plane's point: the checks, the parameter map and the dispatch.
[[gnu::noinline]] int evaluate_other(surface::impl const& d, par_pos const& uv, position& pos, vector* derivs,
                                     int level, int quadrant) {
    if (level < 0 || (level > 0 && !derivs)) return -1;
    double U, V;
    d.to_engine(uv.u(), uv.v(), U, V);
    // With the hooks armed, always the engine's calls.
    engine_surface::analytic_kind const kind = testing::armed() == 0 ? d.geom.analytic() : engine_surface::none;
    if (kind == engine_surface::cylinder && level == 0) return cylinder_point(d, U, V, pos);
    if (kind != engine_surface::none) return evaluate_analytic(d, U, V, pos, derivs, level);
    return evaluate_engine(d, U, V, pos, derivs, level, quadrant);
}
}  // namespace

int surface_const_xs::evaluate(par_pos const& uv, position& pos, vector* derivs, int level, int quadrant) const {
    if (!s_) return -1;
    surface::impl const& d = s_->data();
    // A plane's point first, the most asked for, with nothing set up for the rest (with the
    // hooks armed, always the engine's calls).
    if (level == 0 && d.geom.analytic() == engine_surface::plane && testing::armed() == 0) [[likely]] {
        pos = plane_point(d, uv);
        return 0;
    }
    return evaluate_other(d, uv, pos, derivs, level, quadrant);
}

namespace {
// evaluate_steps for all but a plane: out of line, so that the plane's path sets up
// nothing for the rest.
[[gnu::noinline]] bool evaluate_steps_other(surface_const_xs const& xs, engine_surface::analytic_kind kind,
                                            par_pos const& uv, par_pos const& uv_u, par_pos const& uv_v,
                                            position& pos, position& pos_u, position& pos_v, unit_vector& normal) {
    surface::impl const& d = xs.get()->data();
    if (kind == engine_surface::cylinder) {
        double U[3], V[3];
        d.to_engine(uv.u(), uv.v(), U[0], V[0]);
        d.to_engine(uv_u.u(), uv_u.v(), U[1], V[1]);
        d.to_engine(uv_v.u(), uv_v.v(), U[2], V[2]);
        position p[3];
        cylinder_steps(d, U, V, p, normal);
        pos = p[0];
        pos_u = p[1];
        pos_v = p[2];
        return true;
    }
    // Every other surface (and every one with the hooks armed) as by the single calls.
    if (xs.evaluate(uv, pos) == -1 || xs.evaluate(uv_u, pos_u) == -1 || xs.evaluate(uv_v, pos_v) == -1) return false;
    normal = xs.get()->type() == surface_plane ? plane_normal(d) : xs.eval_normal(uv);
    return true;
}
}  // namespace

namespace {
// evaluate_steps for all but a plane, from the call's own arguments (reached by a jump).
[[gnu::noinline]] bool evaluate_steps_not_plane(surface_const_xs const& xs, par_pos const& uv, double h,
                                                position& pos, position& pos_u, position& pos_v,
                                                unit_vector& normal) {
    engine_surface::analytic_kind const kind =
        testing::armed() == 0 ? xs.get()->data().geom.analytic() : engine_surface::none;
    par_pos const uv_u(uv.u() + h, uv.v()), uv_v(uv.u(), uv.v() + h);
    return evaluate_steps_other(xs, kind, uv, uv_u, uv_v, pos, pos_u, pos_v, normal);
}
}  // namespace

bool surface_const_xs::evaluate_steps(par_pos const& uv, double h, position& pos, position& pos_u, position& pos_v,
                                      unit_vector& normal) const {
    if (!s_) return false;
    surface::impl const& d = s_->data();
    engine_surface::analytic_kind const kind = testing::armed() == 0 ? d.geom.analytic() : engine_surface::none;
    if (kind == engine_surface::plane) [[likely]] {
        plane_steps(d, uv, uv.u() + h, uv.v() + h, pos, pos_u, pos_v);
        plane_frame_normal_into(static_cast<Geom_Plane const*>(d.geom.get())->Position(), d.left_handed, normal);
        return true;
    }
    return evaluate_steps_not_plane(*this, uv, h, pos, pos_u, pos_v, normal);
}

unit_vector surface_const_xs::eval_normal(par_pos const& uv) const {
    if (!s_) return unit_vector(0, 0, 0);
    surface::impl const& d = s_->data();
    double U, V;
    d.to_engine(uv.u(), uv.v(), U, V);
    engine_surface::analytic_kind const kind = testing::armed() == 0 ? d.geom.analytic() : engine_surface::none;
    if (kind != engine_surface::none) [[likely]]
        return analytic_normal(d, kind, U, V);
    try {
        GeomLProp_SLProps props(d.geom, U, V, 1, Precision::Confusion());
        if (!props.IsNormalDefined()) return unit_vector(0, 0, 0);
        return unit_of(props.Normal(), d.left_handed);
    } catch (Standard_Failure const&) {
        return unit_vector(0, 0, 0);
    }
}

int surface_const_xs::evaluate_normal(par_pos const& uv, position& pos, unit_vector& normal) const {
    if (!s_ || evaluate(uv, pos) < 0) return 0;
    unit_vector n = eval_normal(uv);
    if (n.x() == 0.0 && n.y() == 0.0 && n.z() == 0.0) return 0;
    normal = n;
    return 1;
}

namespace {
// Engine parameters of the point nearest to P.
bool engine_param(surface::impl const& d, gp_Pnt const& P, double& U, double& V, double const* gU, double const* gV) {
    Handle(Geom_Surface) const& g = d.geom;
    if (auto s = Handle(Geom_Plane)::DownCast(g)) {
        ElSLib::Parameters(s->Pln(), P, U, V);
    } else if (auto s = Handle(Geom_CylindricalSurface)::DownCast(g)) {
        ElSLib::Parameters(s->Cylinder(), P, U, V);
    } else if (auto s = Handle(Geom_ConicalSurface)::DownCast(g)) {
        ElSLib::Parameters(s->Cone(), P, U, V);
    } else if (auto s = Handle(Geom_SphericalSurface)::DownCast(g)) {
        ElSLib::Parameters(s->Sphere(), P, U, V);
    } else if (auto s = Handle(Geom_ToroidalSurface)::DownCast(g)) {
        ElSLib::Parameters(s->Torus(), P, U, V);
    } else if (auto s = Handle(Geom_SurfaceOfLinearExtrusion)::DownCast(g)) {
        gp_Dir dir = s->Direction();
        Handle(Geom_Curve) basis = s->BasisCurve();
        GeomAPI_ProjectPointOnCurve proj(P, basis);
        if (proj.NbPoints() == 0) return false;
        U = proj.LowerDistanceParameter();
        V = gp_Vec(basis->Value(U), P).Dot(gp_Vec(dir));
        // The profile point at the projection of P along the direction.
        gp_Pnt Q = P.Translated(gp_Vec(dir) * -V);
        GeomAPI_ProjectPointOnCurve again(Q, basis);
        if (again.NbPoints() > 0) {
            U = again.LowerDistanceParameter();
            V = gp_Vec(basis->Value(U), P).Dot(gp_Vec(dir));
        }
    } else {
        par_box r = d.range();
        GeomAPI_ProjectPointOnSurf proj;
        if (r.u_range().finite() && r.v_range().finite())
            proj.Init(P, g, r.u_range().start_pt(), r.u_range().end_pt(), r.v_range().start_pt(),
                      r.v_range().end_pt());
        else
            proj.Init(P, g);
        if (!proj.IsDone() || proj.NbPoints() == 0) return false;
        proj.LowerDistanceParameters(U, V);
        if (gU && proj.NbPoints() > 1) {
            double best = proj.LowerDistance();
            double bd = std::hypot(U - *gU, V - *gV);
            for (int i = 1; i <= proj.NbPoints(); ++i) {
                double pu, pv;
                proj.Parameters(i, pu, pv);
                double gd = std::hypot(pu - *gU, pv - *gV);
                if (proj.Distance(i) <= best + get_resabs() && gd < bd) {
                    U = pu;
                    V = pv;
                    bd = gd;
                }
            }
        }
    }
    return true;
}

// Moves a periodic parameter into the range that starts at `start`.
double into_period(double t, interval const& r, double period) {
    if (!r.bounded_below() || !(period > 0.0)) return t;
    while (t < r.start_pt() - get_resabs()) t += period;
    while (t > r.start_pt() + period + get_resabs()) t -= period;
    return t;
}
}  // namespace

bool surface_const_xs::param(position const& p, par_pos& uv, par_pos const* guess) const {
    if (!s_) return false;
    if (testing::failure_injected(testing::points::param_not_found)) return false;
    surface::impl const& d = s_->data();
    double U = 0.0, V = 0.0;
    try {
        double gU = 0, gV = 0;
        if (guess) d.to_engine(guess->u(), guess->v(), gU, gV);
        if (!engine_param(d, to_gp(p), U, V, guess ? &gU : nullptr, guess ? &gV : nullptr)) return false;
    } catch (Standard_Failure const&) {
        return false;
    }
    double u, v;
    d.to_kernel(U, V, u, v);
    par_box r = d.kernel_range();
    if (d.engine_periodic(0)) u = into_period(u, r.u_range(), d.kernel_period(0));
    if (d.engine_periodic(1)) v = into_period(v, r.v_range(), d.kernel_period(1));
    uv = par_pos(u, v);
    return true;
}

bool surface_const_xs::is_revolved(position& axis_point, unit_vector& axis_direction, bool& revolves_in_u) const {
    if (!s_) return false;
    auto rev = Handle(Geom_SurfaceOfRevolution)::DownCast(s_->data().geom);
    if (rev.IsNull()) return false;
    gp_Ax1 axis = rev->Axis();
    axis_point = to_krv(axis.Location());
    axis_direction = to_krv(axis.Direction());
    revolves_in_u = !s_->data().swapped;  // the engine revolves in U
    return true;
}

surface* surface_const_xs::make_copy() const { return s_ ? copy_surface(*s_, true) : nullptr; }

// ---- write access ----------------------------------------------------------------

outcome surface_xs::destroy(surface* s) {
    KRV_ENTRY("surface_xs::destroy", s);
    if (!s) return outcome(err::null_argument);
    if (!KRV::is_alive(s)) return outcome(err::entity_not_found);
    if (s->owner() && KRV::is_alive(s->owner())) return outcome(err::bad_argument);
    delete s;
    return {};
}

outcome surface_xs::destroy() {
    outcome r = destroy(get());
    if (r.ok()) s_ = nullptr;
    return r;
}

outcome surface_xs::limit(par_box const& box) {
    KRV_ENTRY("surface_xs::limit", get(), box.u_range(), box.v_range());
    surface* s = get();
    if (!s) return outcome(err::null_argument);
    if (!box.u_range().finite() || !box.v_range().finite() || box.empty()) return outcome(err::bad_argument);
    s->data().limits = s->data().to_engine(box);
    KRV::detail::surface_changed(s);
    return {};
}

outcome surface_xs::unlimit() {
    KRV_ENTRY("surface_xs::unlimit", get());
    surface* s = get();
    if (!s) return outcome(err::null_argument);
    s->data().limits.reset();
    KRV::detail::surface_changed(s);
    return {};
}
