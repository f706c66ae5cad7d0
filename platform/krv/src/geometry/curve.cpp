// Kernel curves over engine curves: kinds, kernel parameters (t -> -t on a negated
// curve), limits, evaluation and the curve accessors.
#include <cmath>

#include <ElCLib.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Conic.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Ax2.hxx>
#include <gp_Elips.hxx>
#include <gp_Lin.hxx>

#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/testing.h"

using namespace KRV;
using namespace KRV::detail;

// ---- the entity ------------------------------------------------------------------

curve::curve(impl_ptr data) : impl_(std::move(data)) {}
curve::curve(impl_ptr data, KRV::free_standing_t f) : ENTITY(f), impl_(std::move(data)) {}
curve::~curve() = default;
void curve::impl_deleter::operator()(impl* p) const { delete p; }

int curve::type() const { return curve_kind(impl_->geom); }

ENTITY* curve::copy_self() const { return copy_curve(*this, false); }

// ---- ranges -----------------------------------------------------------------------

interval curve::impl::engine_natural_range() const {
    if (geom.IsNull()) return interval();
    if (geom->IsPeriodic()) {
        double f = geom->FirstParameter();
        return interval(f, f + geom->Period());
    }
    return engine_interval(geom->FirstParameter(), geom->LastParameter());
}

interval curve::impl::kernel_range() const {
    if (limits) return *limits;
    interval r = engine_natural_range();
    if (negated) r.negate();
    return r;
}

interval curve::impl::engine_range() const {
    interval r = kernel_range();
    if (negated) r.negate();
    return r;
}

// ---- factories --------------------------------------------------------------------

namespace KRV::detail {

int curve_kind(Handle(Geom_Curve) const& g) {
    if (g.IsNull()) return -1;
    if (g->IsKind(STANDARD_TYPE(Geom_Line))) return curve_straight;
    if (g->IsKind(STANDARD_TYPE(Geom_Circle)) || g->IsKind(STANDARD_TYPE(Geom_Ellipse))) return curve_ellipse;
    return curve_intcurve;
}

namespace {
curve* make_kind(curve::impl_ptr data, bool free_standing) {
    int kind = curve_kind(data->geom);
    if (free_standing) {
        if (kind == curve_straight) return new straight(std::move(data), KRV::free_standing);
        if (kind == curve_ellipse) return new ellipse(std::move(data), KRV::free_standing);
        return new intcurve(std::move(data), KRV::free_standing);
    }
    if (kind == curve_straight) return new straight(std::move(data));
    if (kind == curve_ellipse) return new ellipse(std::move(data));
    return new intcurve(std::move(data));
}
}  // namespace

curve* new_curve(Handle(Geom_Curve) const& g, bool negated, bool free_standing) {
    if (g.IsNull()) return nullptr;
    curve::impl_ptr data(new curve::impl);
    data->geom = g;
    data->negated = negated;
    std::optional<interval> trim;
    while (Handle(Geom_TrimmedCurve) t = Handle(Geom_TrimmedCurve)::DownCast(data->geom)) {
        if (!trim) trim = interval(t->FirstParameter(), t->LastParameter());
        data->geom = t->BasisCurve();
    }
    if (trim) {
        if (negated) trim->negate();
        data->limits = trim;
    }
    return make_kind(std::move(data), free_standing);
}

curve* copy_curve(curve const& source, bool free_standing) {
    curve::impl_ptr data(new curve::impl(source.data()));
    if (!data->geom.IsNull()) data->geom = Handle(Geom_Curve)::DownCast(data->geom->Copy());
    return make_kind(std::move(data), free_standing);
}

}  // namespace KRV::detail

// ---- read access -----------------------------------------------------------------

int curve_const_xs::get_type() const { return c_ ? c_->type() : -1; }

interval curve_const_xs::param_range() const { return c_ ? c_->data().kernel_range() : interval(); }

double curve_const_xs::param_period() const {
    if (!c_ || !c_->data().geom->IsPeriodic()) return 0.0;
    return c_->data().geom->Period();
}

bool curve_const_xs::periodic() const {
    if (!c_) return false;
    curve::impl const& d = c_->data();
    if (!d.geom->IsPeriodic()) return false;
    return !d.limits || std::fabs(d.limits->length() - d.geom->Period()) <= get_resabs();
}

bool curve_const_xs::closed() const {
    if (!c_) return false;
    curve::impl const& d = c_->data();
    if (!d.limits) return d.geom->IsClosed();
    if (periodic()) return true;
    interval r = d.engine_range();
    if (!r.finite()) return false;
    try {
        return d.geom->Value(r.start_pt()).Distance(d.geom->Value(r.end_pt())) <= get_resabs();
    } catch (Standard_Failure const&) {
        return false;
    }
}

int curve_const_xs::evaluate(double t, position& pos, vector* derivs, int nd, int) const {
    if (!c_ || nd < 0 || (nd > 0 && !derivs)) return -1;
    if (testing::failure_injected(testing::points::evaluate_minus_one)) return -1;
    curve::impl const& d = c_->data();
    try {
        double u = d.to_engine(t);
        int levels = nd > 3 ? 3 : nd;
        if (levels <= 1) {
            // The common cases without the derivative table.
            gp_Pnt p;
            if (levels == 0) {
                d.geom->D0(u, p);
            } else {
                gp_Vec v1;
                d.geom->D1(u, p, v1);
                derivs[0] = d.negated ? -to_krv(v1) : to_krv(v1);
            }
            pos = to_krv(p);
            if (testing::failure_injected(testing::points::evaluate_wrong_levels)) return levels + 1;
            return levels;
        }
        gp_Pnt p;
        gp_Vec v1, v2, v3;
        switch (levels) {
            case 0: d.geom->D0(u, p); break;
            case 1: d.geom->D1(u, p, v1); break;
            case 2: d.geom->D2(u, p, v1, v2); break;
            default: d.geom->D3(u, p, v1, v2, v3); break;
        }
        pos = to_krv(p);
        // d^k/dt^k of c(-t) is (-1)^k c^(k)(-t).
        gp_Vec const* v[3] = {&v1, &v2, &v3};
        for (int k = 0; k < levels; ++k) {
            vector dk = to_krv(*v[k]);
            derivs[k] = (d.negated && k % 2 == 0) ? -dk : dk;
        }
        if (testing::failure_injected(testing::points::evaluate_wrong_levels)) return levels + 1;
        return levels;
    } catch (Standard_Failure const&) {
        return -1;
    }
}

bool curve_const_xs::param(position const& p, double& t, double const* guess) const {
    if (!c_) return false;
    if (testing::failure_injected(testing::points::param_not_found)) return false;
    curve::impl const& d = c_->data();
    try {
        double u = 0.0;
        if (Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(d.geom)) {
            u = ElCLib::Parameter(line->Lin(), to_gp(p));
        } else {
            interval r = d.engine_range();
            if (!r.finite()) r = d.engine_natural_range();
            if (!r.finite()) return false;
            GeomAPI_ProjectPointOnCurve proj(to_gp(p), d.geom, r.start_pt(), r.end_pt());
            if (proj.NbPoints() == 0) return false;
            u = proj.LowerDistanceParameter();
            if (guess && proj.NbPoints() > 1) {
                // Among equally near points prefer the one closest to the guess.
                double best = proj.LowerDistance();
                double ge = d.to_engine(*guess);
                for (int i = 1; i <= proj.NbPoints(); ++i)
                    if (proj.Distance(i) <= best + get_resabs() &&
                        std::fabs(proj.Parameter(i) - ge) < std::fabs(u - ge))
                        u = proj.Parameter(i);
            }
        }
        double k = d.to_kernel(u);
        if (d.geom->IsPeriodic()) {
            interval r = d.kernel_range();
            double period = d.geom->Period();
            if (r.bounded_below()) {
                while (k < r.start_pt() - get_resabs()) k += period;
                while (k > r.start_pt() + period + get_resabs()) k -= period;
            }
        }
        t = k;
        return true;
    } catch (Standard_Failure const&) {
        return false;
    }
}

bool curve_const_xs::test_point_tol(position const& p, double tol) const {
    double t = 0.0;
    if (!param(p, t)) return false;
    interval r = param_range();
    if (!r.unknown() && !r.contains(t, get_resabs())) return false;
    position on;
    if (evaluate(t, on) < 0) return false;
    return distance(on, p) <= std::max(tol, get_resabs());
}

curve* curve_const_xs::make_copy() const { return c_ ? copy_curve(*c_, true) : nullptr; }

// ---- write access ----------------------------------------------------------------

outcome curve_xs::destroy(curve* c) {
    KRV_ENTRY("curve_xs::destroy", c);
    if (!c) return outcome(err::null_argument);
    if (!KRV::is_alive(c)) return outcome(err::entity_not_found);
    if (c->owner() && KRV::is_alive(c->owner())) return outcome(err::bad_argument);
    delete c;
    return {};
}

outcome curve_xs::destroy() {
    outcome r = destroy(get());
    if (r.ok()) c_ = nullptr;
    return r;
}

curve* curve_xs::negate() {
    curve* c = get();
    if (!c) return nullptr;
    curve::impl& d = c->data();
    d.negated = !d.negated;
    if (d.limits) d.limits->negate();
    KRV::detail::curve_changed(c, true);
    return c;
}

outcome curve_xs::limit(interval const& range) {
    KRV_ENTRY("curve_xs::limit", get(), range);
    curve* c = get();
    if (!c) return outcome(err::null_argument);
    if (!range.finite() || range.empty()) return outcome(err::bad_argument);
    curve::impl& d = c->data();
    if (!d.geom->IsPeriodic()) {
        interval natural = d.engine_natural_range();
        if (d.negated) natural.negate();
        if ((natural.bounded_below() && range.start_pt() < natural.start_pt() - get_resabs()) ||
            (natural.bounded_above() && range.end_pt() > natural.end_pt() + get_resabs()))
            return outcome(err::bad_argument);
    }
    d.limits = range;
    KRV::detail::curve_changed(c, false);
    return {};
}

outcome curve_xs::unlimit() {
    KRV_ENTRY("curve_xs::unlimit", get());
    curve* c = get();
    if (!c) return outcome(err::null_argument);
    c->data().limits.reset();
    KRV::detail::curve_changed(c, false);
    return {};
}

// ---- straights and ellipses --------------------------------------------------------

position straight_const_xs::get_root_point() const {
    if (!c_) return position();
    Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(c_->data().geom);
    if (line.IsNull()) return position();
    return to_krv(line->Lin().Location());
}

unit_vector straight_const_xs::get_direction() const {
    if (!c_) return unit_vector(0, 0, 0);
    Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(c_->data().geom);
    if (line.IsNull()) return unit_vector(0, 0, 0);
    unit_vector d = to_krv(line->Lin().Direction());
    return c_->data().negated ? unit_vector(-d) : d;
}

straight* straight_xs::make(position const& a, position const& b) {
    vector d = b - a;
    if (d.is_zero()) return nullptr;
    return make(a, normalise(d));
}

straight* straight_xs::make(position const& root, unit_vector const& direction) {
    if (direction.is_zero(get_resnor())) return nullptr;
    try {
        Handle(Geom_Curve) g(new Geom_Line(to_gp(root), gp_Dir(direction.x(), direction.y(), direction.z())));
        return static_cast<straight*>(new_curve(g, false, true));
    } catch (Standard_Failure const&) {
        return nullptr;
    }
}

position ellipse_const_xs::get_centre() const {
    if (!c_) return position();
    Handle(Geom_Conic) conic = Handle(Geom_Conic)::DownCast(c_->data().geom);
    return conic.IsNull() ? position() : to_krv(conic->Location());
}

unit_vector ellipse_const_xs::get_normal() const {
    if (!c_) return unit_vector(0, 0, 0);
    Handle(Geom_Conic) conic = Handle(Geom_Conic)::DownCast(c_->data().geom);
    if (conic.IsNull()) return unit_vector(0, 0, 0);
    unit_vector n = to_krv(conic->Axis().Direction());
    return c_->data().negated ? unit_vector(-n) : n;
}

vector ellipse_const_xs::get_major_axis() const {
    if (!c_) return vector();
    curve::impl const& d = c_->data();
    if (Handle(Geom_Circle) c = Handle(Geom_Circle)::DownCast(d.geom))
        return to_krv(gp_Vec(c->XAxis().Direction()) * c->Radius());
    if (Handle(Geom_Ellipse) e = Handle(Geom_Ellipse)::DownCast(d.geom))
        return to_krv(gp_Vec(e->XAxis().Direction()) * e->MajorRadius());
    return vector();
}

double ellipse_const_xs::get_radius_ratio() const {
    if (!c_) return 1.0;
    if (Handle(Geom_Ellipse) e = Handle(Geom_Ellipse)::DownCast(c_->data().geom))
        return e->MajorRadius() > 0.0 ? e->MinorRadius() / e->MajorRadius() : 1.0;
    return 1.0;
}

ellipse* ellipse_xs::make(position const& centre, unit_vector const& normal, vector const& major_axis,
                          double ratio) {
    double r = major_axis.len();
    if (normal.is_zero(get_resnor()) || r <= get_resabs() || !(ratio > 0.0) || ratio > 1.0 + get_resnor())
        return nullptr;
    if (std::fabs(dot(normal, major_axis)) > 1e-9 * r) return nullptr;
    try {
        gp_Ax2 frame(to_gp(centre), gp_Dir(normal.x(), normal.y(), normal.z()),
                     gp_Dir(major_axis.x(), major_axis.y(), major_axis.z()));
        Handle(Geom_Curve) g;
        if (std::fabs(ratio - 1.0) <= get_resnor())
            g = new Geom_Circle(frame, r);
        else
            g = new Geom_Ellipse(frame, r, r * ratio);
        return static_cast<ellipse*>(new_curve(g, false, true));
    } catch (Standard_Failure const&) {
        return nullptr;
    }
}
