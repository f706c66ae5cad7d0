// Kernel surfaces over engine surfaces: kinds, handedness, limits, evaluation and
// the surface accessors.
#include <cmath>

#include <ElSLib.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>

#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/testing.h"

using namespace KRV;
using namespace KRV::detail;

surface::surface(impl_ptr data) : impl_(std::move(data)) {}
surface::surface(impl_ptr data, KRV::free_standing_t f) : ENTITY(f), impl_(std::move(data)) {}
surface::~surface() = default;
void surface::impl_deleter::operator()(impl* p) const { delete p; }

int surface::type() const { return surface_kind(impl_->geom); }

ENTITY* surface::copy_self() const { return copy_surface(*this, false); }

par_box surface::impl::natural_range() const {
    if (geom.IsNull()) return par_box();
    double u1, u2, v1, v2;
    geom->Bounds(u1, u2, v1, v2);
    return par_box(engine_interval(u1, u2), engine_interval(v1, v2));
}

namespace KRV::detail {

int surface_kind(Handle(Geom_Surface) const& g) {
    if (g.IsNull()) return -1;
    if (g->IsKind(STANDARD_TYPE(Geom_Plane))) return surface_plane;
    if (g->IsKind(STANDARD_TYPE(Geom_ConicalSurface)) || g->IsKind(STANDARD_TYPE(Geom_CylindricalSurface)))
        return surface_cone;
    if (g->IsKind(STANDARD_TYPE(Geom_SphericalSurface))) return surface_sphere;
    if (g->IsKind(STANDARD_TYPE(Geom_ToroidalSurface))) return surface_torus;
    return surface_spline;
}

namespace {
surface* make_kind(surface::impl_ptr data, bool free_standing) {
    switch (surface_kind(data->geom)) {
        case surface_plane:
            return free_standing ? new plane(std::move(data), KRV::free_standing) : new plane(std::move(data));
        case surface_cone:
            return free_standing ? new cone(std::move(data), KRV::free_standing) : new cone(std::move(data));
        case surface_sphere:
            return free_standing ? new sphere(std::move(data), KRV::free_standing) : new sphere(std::move(data));
        case surface_torus:
            return free_standing ? new torus(std::move(data), KRV::free_standing) : new torus(std::move(data));
        default:
            return free_standing ? new spline(std::move(data), KRV::free_standing) : new spline(std::move(data));
    }
}
}  // namespace

surface* new_surface(Handle(Geom_Surface) const& g, bool left_handed, bool free_standing) {
    if (g.IsNull()) return nullptr;
    surface::impl_ptr data(new surface::impl);
    data->geom = g;
    data->left_handed = left_handed;
    bool trimmed = false;
    double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
    while (Handle(Geom_RectangularTrimmedSurface) t = Handle(Geom_RectangularTrimmedSurface)::DownCast(data->geom)) {
        if (!trimmed) t->Bounds(u1, u2, v1, v2);
        trimmed = true;
        data->geom = t->BasisSurface();
    }
    if (trimmed) data->limits = par_box(engine_interval(u1, u2), engine_interval(v1, v2));
    return make_kind(std::move(data), free_standing);
}

surface* copy_surface(surface const& source, bool free_standing) {
    surface::impl_ptr data(new surface::impl(source.data()));
    if (!data->geom.IsNull()) data->geom = Handle(Geom_Surface)::DownCast(data->geom->Copy());
    return make_kind(std::move(data), free_standing);
}

}  // namespace KRV::detail

// ---- read access -----------------------------------------------------------------

int surface_const_xs::get_type() const { return s_ ? s_->type() : -1; }

par_box surface_const_xs::param_range() const { return s_ ? s_->data().range() : par_box(); }

namespace {
bool spans_period(interval const& r, double period) {
    return !r.finite() || std::fabs(r.length() - period) <= get_resabs();
}
}  // namespace

bool surface_const_xs::periodic_u() const {
    if (!s_ || !s_->data().geom->IsUPeriodic()) return false;
    auto const& d = s_->data();
    return !d.limits || spans_period(d.limits->u_range(), d.geom->UPeriod());
}

bool surface_const_xs::periodic_v() const {
    if (!s_ || !s_->data().geom->IsVPeriodic()) return false;
    auto const& d = s_->data();
    return !d.limits || spans_period(d.limits->v_range(), d.geom->VPeriod());
}

bool surface_const_xs::closed_u() const {
    if (!s_) return false;
    auto const& d = s_->data();
    if (!d.limits) return d.geom->IsUClosed();
    return periodic_u();
}

bool surface_const_xs::closed_v() const {
    if (!s_) return false;
    auto const& d = s_->data();
    if (!d.limits) return d.geom->IsVClosed();
    return periodic_v();
}

bool surface_const_xs::left_handed_uv() const { return s_ && s_->data().left_handed; }

int surface_const_xs::evaluate(par_pos const& uv, position& pos, vector* derivs, int level, int) const {
    if (!s_ || level < 0 || (level > 0 && !derivs)) return -1;
    if (testing::failure_injected(testing::points::evaluate_minus_one)) return -1;
    try {
        Handle(Geom_Surface) const& g = s_->data().geom;
        gp_Pnt p;
        int levels = level > 2 ? 2 : level;
        if (levels == 0) {
            g->D0(uv.u(), uv.v(), p);
        } else if (levels == 1) {
            gp_Vec du, dv;
            g->D1(uv.u(), uv.v(), p, du, dv);
            derivs[0] = to_krv(du);
            derivs[1] = to_krv(dv);
        } else {
            gp_Vec du, dv, duu, dvv, duv;
            g->D2(uv.u(), uv.v(), p, du, dv, duu, dvv, duv);
            derivs[0] = to_krv(du);
            derivs[1] = to_krv(dv);
            derivs[2] = to_krv(duu);
            derivs[3] = to_krv(duv);
            derivs[4] = to_krv(dvv);
        }
        pos = to_krv(p);
        if (testing::failure_injected(testing::points::evaluate_wrong_levels)) return levels + 1;
        return levels;
    } catch (Standard_Failure const&) {
        return -1;
    }
}

unit_vector surface_const_xs::eval_normal(par_pos const& uv) const {
    if (!s_) return unit_vector(0, 0, 0);
    try {
        GeomLProp_SLProps props(s_->data().geom, uv.u(), uv.v(), 1, Precision::Confusion());
        if (!props.IsNormalDefined()) return unit_vector(0, 0, 0);
        unit_vector n = to_krv(props.Normal());
        return s_->data().left_handed ? unit_vector(-n) : n;
    } catch (Standard_Failure const&) {
        return unit_vector(0, 0, 0);
    }
}

bool surface_const_xs::param(position const& p, par_pos& uv, par_pos const* guess) const {
    if (!s_) return false;
    if (testing::failure_injected(testing::points::param_not_found)) return false;
    Handle(Geom_Surface) const& g = s_->data().geom;
    gp_Pnt P = to_gp(p);
    double u = 0.0, v = 0.0;
    try {
        if (auto s = Handle(Geom_Plane)::DownCast(g)) {
            ElSLib::Parameters(s->Pln(), P, u, v);
        } else if (auto s = Handle(Geom_CylindricalSurface)::DownCast(g)) {
            ElSLib::Parameters(s->Cylinder(), P, u, v);
        } else if (auto s = Handle(Geom_ConicalSurface)::DownCast(g)) {
            ElSLib::Parameters(s->Cone(), P, u, v);
        } else if (auto s = Handle(Geom_SphericalSurface)::DownCast(g)) {
            ElSLib::Parameters(s->Sphere(), P, u, v);
        } else if (auto s = Handle(Geom_ToroidalSurface)::DownCast(g)) {
            ElSLib::Parameters(s->Torus(), P, u, v);
        } else {
            GeomAPI_ProjectPointOnSurf proj(P, g);
            if (!proj.IsDone() || proj.NbPoints() == 0) return false;
            proj.LowerDistanceParameters(u, v);
            if (guess && proj.NbPoints() > 1) {
                double best = proj.LowerDistance();
                double bd = std::hypot(u - guess->u(), v - guess->v());
                for (int i = 1; i <= proj.NbPoints(); ++i) {
                    double pu, pv;
                    proj.Parameters(i, pu, pv);
                    double gd = std::hypot(pu - guess->u(), pv - guess->v());
                    if (proj.Distance(i) <= best + get_resabs() && gd < bd) {
                        u = pu;
                        v = pv;
                        bd = gd;
                    }
                }
            }
        }
    } catch (Standard_Failure const&) {
        return false;
    }
    uv = par_pos(u, v);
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
    s->data().limits = box;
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

plane* plane_xs::make(position const& root, unit_vector const& normal) {
    if (normal.is_zero(get_resnor())) return nullptr;
    try {
        Handle(Geom_Surface) g(new Geom_Plane(to_gp(root), gp_Dir(normal.x(), normal.y(), normal.z())));
        return static_cast<plane*>(new_surface(g, false, true));
    } catch (Standard_Failure const&) {
        return nullptr;
    }
}
