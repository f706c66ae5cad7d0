// External curves and surfaces: engine geometry over a host evaluator, the kernel's
// makers of it, and the evaluator interfaces' destructors.
#include "geometry/external.h"

#include <algorithm>
#include <cmath>

#include <ElCLib.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomConvert_ApproxSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <Standard_NoSuchObject.hxx>

#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/testing.h"

curve_evaluator_interface::~curve_evaluator_interface() = default;
surface_evaluator_interface::~surface_evaluator_interface() = default;

namespace KRV::detail {

namespace {

// Throws the engine's own exception type, which the catch blocks around engine calls already turn
// into a failed result.
[[noreturn]] void evaluation_failed() { throw Standard_Failure("external geometry: the evaluator failed"); }

// A parameter moved into the domain [a, b] of a periodic direction.
double in_domain(double t, double a, double b, bool periodic) {
    // The domain is half open, so b itself wraps to a: in [0, 4), 5 becomes 1, -1 becomes 3 and 4
    // becomes 0. Without periodicity the parameter goes through unchanged, even outside [a, b].
    return periodic && (t < a || t >= b) ? ElCLib::InPeriod(t, a, b) : t;
}

gp_Vec signed_vec(KRV::vector const& v, bool flip) {
    gp_Vec g = to_gp(v);
    return flip ? -g : g;
}

// Whether the evaluator reports a discontinuity of some derivative order.
template <class Ask>
bool any_discontinuity(Ask ask) {
    // Asks for orders 1 to 3 and stops at the first yes.
    for (int order = 1; order <= 3; ++order)
        if (ask(order)) return true;
    return false;
}

}  // namespace

// An iso-parameter line of an engine surface: U fixed (along V) or V fixed (along U).
class iso_curve : public Geom_Curve {
public:
    // Transform changes the surface in place, so the iso line needs one of its own: UIso and VIso
    // pass a copy. along_v means that fixed is the u value and the curve's parameter runs in v.
    iso_curve(Handle(Geom_Surface) s, double fixed, bool along_v) : s_(std::move(s)), fixed_(fixed), along_v_(along_v) {}

    // Reversal maps t to -t instead of mirroring within the range, so the ends swap and change
    // sign: v from 1 to 4 becomes -4 to -1.
    void Reverse() override { reversed_ = !reversed_; }
    Standard_Real ReversedParameter(const Standard_Real t) const override { return -t; }
    Standard_Real FirstParameter() const override { return reversed_ ? -hi() : lo(); }
    Standard_Real LastParameter() const override { return reversed_ ? -lo() : hi(); }
    Standard_Boolean IsClosed() const override { return along_v_ ? s_->IsVClosed() : s_->IsUClosed(); }
    Standard_Boolean IsPeriodic() const override { return along_v_ ? s_->IsVPeriodic() : s_->IsUPeriodic(); }
    Standard_Real Period() const override { return along_v_ ? s_->VPeriod() : s_->UPeriod(); }
    GeomAbs_Shape Continuity() const override { return s_->Continuity(); }
    // Asks about the direction of travel, whereas Continuity above answers for the surface as a
    // whole.
    Standard_Boolean IsCN(const Standard_Integer n) const override {
        return along_v_ ? s_->IsCNv(n) : s_->IsCNu(n);
    }
    void D0(const Standard_Real t, gp_Pnt& p) const override { s_->D0(u(t), v(t), p); }
    void D1(const Standard_Real t, gp_Pnt& p, gp_Vec& v1) const override {
        gp_Vec du, dv;
        s_->D1(u(t), v(t), p, du, dv);
        v1 = sign(along_v_ ? dv : du, 1);
    }
    void D2(const Standard_Real t, gp_Pnt& p, gp_Vec& v1, gp_Vec& v2) const override {
        gp_Vec du, dv, duu, dvv, duv;
        s_->D2(u(t), v(t), p, du, dv, duu, dvv, duv);
        v1 = sign(along_v_ ? dv : du, 1);
        // Takes no sign: reversing twice over cancels in even orders.
        v2 = along_v_ ? dvv : duu;
    }
    void D3(const Standard_Real t, gp_Pnt& p, gp_Vec& v1, gp_Vec& v2, gp_Vec& v3) const override {
        gp_Vec du, dv, duu, dvv, duv, duuu, dvvv, duuv, duvv;
        s_->D3(u(t), v(t), p, du, dv, duu, dvv, duv, duuu, dvvv, duuv, duvv);
        v1 = sign(along_v_ ? dv : du, 1);
        v2 = along_v_ ? dvv : duu;
        v3 = sign(along_v_ ? dvvv : duuu, 3);
    }
    gp_Vec DN(const Standard_Real t, const Standard_Integer n) const override {
        gp_Pnt p;
        gp_Vec d[3];
        // Orders beyond the third give a zero vector. The others come from D3, so even a first
        // derivative costs the full evaluation.
        if (n < 1 || n > 3) return gp_Vec(0, 0, 0);
        D3(t, p, d[0], d[1], d[2]);
        return d[n - 1];
    }
    void Transform(const gp_Trsf& t) override { s_->Transform(t); }
    Handle(Geom_Geometry) Copy() const override {
        auto* c = new iso_curve(Handle(Geom_Surface)::DownCast(s_->Copy()), fixed_, along_v_);
        // The constructor starts a curve unreversed, so the sense has to be carried over by hand.
        c->reversed_ = reversed_;
        return c;
    }
    // A break in either direction counts, which makes fitted_copy fit with C0 even if the line
    // runs along the smooth direction.
    bool broken() const { return !s_->IsCNu(2) || !s_->IsCNv(2); }

    DEFINE_STANDARD_RTTI_INLINE(iso_curve, Geom_Curve)

private:
    // Bounds before reversal, read from the surface at each call; FirstParameter and LastParameter
    // apply the sign.
    double lo() const {
        double u1, u2, v1, v2;
        s_->Bounds(u1, u2, v1, v2);
        return along_v_ ? v1 : u1;
    }
    double hi() const {
        double u1, u2, v1, v2;
        s_->Bounds(u1, u2, v1, v2);
        return along_v_ ? v2 : u2;
    }
    double param(double t) const { return reversed_ ? -t : t; }
    double u(double t) const { return along_v_ ? fixed_ : param(t); }
    double v(double t) const { return along_v_ ? param(t) : fixed_; }
    gp_Vec sign(gp_Vec const& d, int order) const { return reversed_ && order % 2 == 1 ? -d : d; }

    Handle(Geom_Surface) s_;
    double fixed_;
    bool along_v_;
    bool reversed_ = false;
};

namespace {
// Tolerance of the B-spline a copy of external geometry is made of.
constexpr double kCopyFit = 1e-6;
// A B-spline of the curve over its whole range within kCopyFit, or null.
Handle(Geom_BSplineCurve) fit_curve(Handle(Geom_Curve) const& g, bool broken);
}  // namespace

// ---- curves -------------------------------------------------------------------------

external_engine_curve::external_engine_curve(curve_evaluator_interface const* evaluator) : evaluator_(evaluator) {
    // The evaluator is asked once for range, periodicity and breaks, and the answers are kept.
    // first_ and last_ stay in the evaluator's own parameters; reversal is applied on the way in
    // and out.
    interval r = evaluator->param_range();
    first_ = r.start_pt();
    last_ = r.end_pt();
    periodic_ = evaluator->periodic();
    broken_ = any_discontinuity([&](int order) {
        int count = 0;
        // A refused query counts as no break, as does a count of zero.
        return evaluator->discontinuities(order, count) && count > 0;
    });
}

// Maps the parameter to the evaluator's, asks it, corrects the signs for reversal and transforms
// last. May answer fewer levels than asked; d needs room for min(nd, 3) vectors and may be null
// for nd = 0.
int external_engine_curve::evaluate(double u, int nd, int side, gp_Pnt& p, gp_Vec* d) const {
    int const n = std::clamp(nd, 0, 3);
    // The sign is undone before wrapping, since first_ and last_ are unreversed: with domain [0,
    // 4), reversed, u = -5 becomes 5 and then 1.
    double const t = in_domain(reversed_ ? -u : u, first_, last_, periodic_);
    KRV::position pos;
    KRV::vector derivs[3];
    // Just below u on a reversed curve is just above t for the evaluator, so the side turns over
    // too.
    int k = evaluator_->evaluate(t, pos, derivs, n, reversed_ ? -side : side);
    if (k < 0) evaluation_failed();
    // An evaluator that claims more levels than were asked for is cut down to n, which keeps the
    // loop inside derivs and d.
    k = std::min(k, n);
    p = to_gp(pos);
    p.Transform(trsf_);
    // d^k/du^k of c(-u) is (-1)^k c^(k)(-u).
    for (int i = 0; i < k; ++i) {
        d[i] = signed_vec(derivs[i], reversed_ && i % 2 == 0);
        // A vector ignores the translation in trsf_ but takes its rotation and scale.
        d[i].Transform(trsf_);
    }
    return k;
}

Handle(Geom_BSplineCurve) external_engine_curve::fitted() const {
    // The copy carries the reversal and transform, so the fit has the same parameters and points
    // as this curve.
    return fit_curve(Handle(Geom_Curve)::DownCast(Copy()), broken_);
}

void external_engine_curve::exactly(double u, int nd, gp_Pnt& p, gp_Vec* d) const {
    // D0 to D3 have no way to report fewer levels, so a short answer becomes an exception instead
    // of leaving vectors unset. Side 0 asks for neither side.
    if (evaluate(u, nd, 0, p, d) < nd) evaluation_failed();
}

void external_engine_curve::Reverse() { reversed_ = !reversed_; }
Standard_Real external_engine_curve::FirstParameter() const { return reversed_ ? -last_ : first_; }
Standard_Real external_engine_curve::LastParameter() const { return reversed_ ? -first_ : last_; }

Standard_Boolean external_engine_curve::IsClosed() const {
    if (periodic_) return Standard_True;
    // The ends are evaluated through the host. If that fails the curve counts as open, and no
    // exception leaves this query.
    try {
        gp_Pnt a, b;
        D0(FirstParameter(), a);
        D0(LastParameter(), b);
        return a.Distance(b) <= Precision::Confusion();
    } catch (Standard_Failure const&) {
        return Standard_False;
    }
}

Standard_Real external_engine_curve::Period() const {
    if (!periodic_) throw Standard_NoSuchObject("external curve: not periodic");
    return last_ - first_;
}

// A break of any order from 1 to 3 lowers the claim to C0, since the order is not kept. Otherwise
// C2 is the most that is promised, though D3 is served.
GeomAbs_Shape external_engine_curve::Continuity() const { return broken_ ? GeomAbs_C0 : GeomAbs_C2; }
Standard_Boolean external_engine_curve::IsCN(const Standard_Integer n) const { return n <= (broken_ ? 0 : 2); }

// The null is fine here: with no derivatives asked for, evaluate does not write to d.
void external_engine_curve::D0(const Standard_Real u, gp_Pnt& p) const { exactly(u, 0, p, nullptr); }
void external_engine_curve::D1(const Standard_Real u, gp_Pnt& p, gp_Vec& v1) const { exactly(u, 1, p, &v1); }
void external_engine_curve::D2(const Standard_Real u, gp_Pnt& p, gp_Vec& v1, gp_Vec& v2) const {
    gp_Vec d[2];
    exactly(u, 2, p, d);
    v1 = d[0];
    v2 = d[1];
}
void external_engine_curve::D3(const Standard_Real u, gp_Pnt& p, gp_Vec& v1, gp_Vec& v2, gp_Vec& v3) const {
    gp_Vec d[3];
    exactly(u, 3, p, d);
    v1 = d[0];
    v2 = d[1];
    v3 = d[2];
}
gp_Vec external_engine_curve::DN(const Standard_Real u, const Standard_Integer n) const {
    if (n < 1 || n > 3) return gp_Vec(0, 0, 0);  // the evaluator gives three derivatives at most
    gp_Pnt p;
    gp_Vec d[3];
    exactly(u, n, p, d);
    return d[n - 1];
}

// PreMultiply puts the new transform after those already held: a rotation followed by a
// translation turns first and then moves. The evaluator itself is left untouched.
void external_engine_curve::Transform(const gp_Trsf& t) { trsf_.PreMultiply(t); }
// The copy calls the same evaluator; fitted is what yields geometry free of it.
Handle(Geom_Geometry) external_engine_curve::Copy() const { return new external_engine_curve(*this); }

// ---- surfaces -----------------------------------------------------------------------

external_engine_surface::external_engine_surface(surface_evaluator_interface const* evaluator)
    : evaluator_(evaluator) {
    par_box box = evaluator->param_range();
    u0_ = box.u_range().start_pt();
    u1_ = box.u_range().end_pt();
    v0_ = box.v_range().start_pt();
    v1_ = box.v_range().end_pt();
    periodic_u_ = evaluator->periodic_u();
    periodic_v_ = evaluator->periodic_v();
    // Breaks are kept apart for u and v, so one broken direction does not lower the continuity of
    // the other. Two orders suffice, as evaluate asks for at most two levels.
    for (int order = 1; order <= 2; ++order) {
        int nu = 0, nv = 0;
        if (!evaluator->discontinuities(order, nu, nv)) continue;
        broken_u_ = broken_u_ || nu > 0;
        broken_v_ = broken_v_ || nv > 0;
    }
}

// The surface counterpart of the curve's evaluate. Derivatives go to d in the evaluator's order U,
// V, UU, UV, VV: level 1 fills two vectors and level 2 five.
int external_engine_surface::evaluate(double U, double V, int levels, bool u_below, bool v_below, bool sided,
                                      gp_Pnt& p, gp_Vec* d) const {
    int const n = std::clamp(levels, 0, 2);
    double const uv[2] = {in_domain(reversed_u_ ? -U : U, u0_, u1_, periodic_u_),
                          in_domain(reversed_v_ ? -V : V, v0_, v1_, periodic_v_)};
    int quadrant = 0;
    if (sided) {
        // Quadrants run counter-clockwise from both above: 1 is above in u and v, 2 below in u
        // alone, 3 below in both, 4 below in v alone. Reversing u turns 1 into 2 and 4 into 3.
        // Zero asks for no side.
        bool const ub = u_below != reversed_u_, vb = v_below != reversed_v_;
        quadrant = ub ? (vb ? 3 : 2) : (vb ? 4 : 1);
    }
    KRV::position pos;
    KRV::vector derivs[5];
    int k = evaluator_->evaluate(uv, pos, derivs, n, quadrant);
    if (k < 0) evaluation_failed();
    k = std::min(k, n);
    p = to_gp(pos);
    p.Transform(trsf_);
    if (k >= 1) {
        d[0] = signed_vec(derivs[0], reversed_u_);
        d[1] = signed_vec(derivs[1], reversed_v_);
    }
    if (k >= 2) {
        d[2] = to_gp(derivs[2]);
        // Each reversal brings one change of sign to the mixed derivative, so two cancel and it
        // flips just when one direction alone is reversed. UU and VV keep theirs.
        d[3] = signed_vec(derivs[3], reversed_u_ != reversed_v_);
        d[4] = to_gp(derivs[4]);
    }
    for (int i = 0; i < (k >= 2 ? 5 : 2 * k); ++i) d[i].Transform(trsf_);
    return k;
}

Handle(Geom_BSplineSurface) external_engine_surface::fitted() const {
    try {
        double a, b, c, d;
        Bounds(a, b, c, d);
        Handle(Geom_Surface) trimmed =
            new Geom_RectangularTrimmedSurface(Handle(Geom_Surface)::DownCast(Copy()), a, b, c, d);
        GeomAbs_Shape const u = broken_u_ ? GeomAbs_C0 : GeomAbs_C1, v = broken_v_ ? GeomAbs_C0 : GeomAbs_C1;
        // The fit aims ten times finer than it has to be, 1e-7 against 1e-6, so a result that
        // falls a little short of the aim can still be accepted below.
        GeomConvert_ApproxSurface fit(trimmed, 0.1 * kCopyFit, u, v, 9, 9, 100, 0);
        // The error is checked as well as the result, since an approximation that ran out of
        // segments may still offer a surface. A miss or an exception answers null.
        if (fit.HasResult() && fit.MaxError() <= kCopyFit) return fit.Surface();
    } catch (Standard_Failure const&) {
    }
    return {};
}

void external_engine_surface::exactly(double U, double V, int levels, gp_Pnt& p, gp_Vec* d) const {
    if (evaluate(U, V, levels, false, false, false, p, d) < levels) evaluation_failed();
}

void external_engine_surface::Bounds(Standard_Real& u1, Standard_Real& u2, Standard_Real& v1,
                                     Standard_Real& v2) const {
    // Reversed u from 1 to 4 is reported as -4 to -1; v follows its own flag. The periods below
    // are differences and need no sign.
    u1 = reversed_u_ ? -u1_ : u0_;
    u2 = reversed_u_ ? -u0_ : u1_;
    v1 = reversed_v_ ? -v1_ : v0_;
    v2 = reversed_v_ ? -v0_ : v1_;
}

Standard_Real external_engine_surface::UPeriod() const {
    if (!periodic_u_) throw Standard_NoSuchObject("external surface: not periodic in u");
    return u1_ - u0_;
}
Standard_Real external_engine_surface::VPeriod() const {
    if (!periodic_v_) throw Standard_NoSuchObject("external surface: not periodic in v");
    return v1_ - v0_;
}

Handle(Geom_Curve) external_engine_surface::UIso(const Standard_Real u) const {
    // u is in this surface's present parameters, reversal included, because the iso line passes it
    // back through the copy's own D0 to D2.
    return new iso_curve(Handle(Geom_Surface)::DownCast(Copy()), u, true);
}
Handle(Geom_Curve) external_engine_surface::VIso(const Standard_Real v) const {
    return new iso_curve(Handle(Geom_Surface)::DownCast(Copy()), v, false);
}

GeomAbs_Shape external_engine_surface::Continuity() const {
    return broken_u_ || broken_v_ ? GeomAbs_C0 : GeomAbs_C2;
}
Standard_Boolean external_engine_surface::IsCNu(const Standard_Integer n) const {
    return n <= (broken_u_ ? 0 : 2);
}
Standard_Boolean external_engine_surface::IsCNv(const Standard_Integer n) const {
    return n <= (broken_v_ ? 0 : 2);
}

void external_engine_surface::D0(const Standard_Real u, const Standard_Real v, gp_Pnt& p) const {
    exactly(u, v, 0, p, nullptr);
}
void external_engine_surface::D1(const Standard_Real u, const Standard_Real v, gp_Pnt& p, gp_Vec& du,
                                 gp_Vec& dv) const {
    gp_Vec d[2];
    exactly(u, v, 1, p, d);
    du = d[0];
    dv = d[1];
}
void external_engine_surface::D2(const Standard_Real u, const Standard_Real v, gp_Pnt& p, gp_Vec& du, gp_Vec& dv,
                                 gp_Vec& duu, gp_Vec& dvv, gp_Vec& duv) const {
    gp_Vec d[5];
    exactly(u, v, 2, p, d);
    du = d[0];
    dv = d[1];
    duu = d[2];
    // The evaluator's order has UV before VV, while the engine's signature has dvv before duv, so
    // these two cross over.
    duv = d[3];
    dvv = d[4];
}
void external_engine_surface::D3(const Standard_Real u, const Standard_Real v, gp_Pnt& p, gp_Vec& du, gp_Vec& dv,
                                 gp_Vec& duu, gp_Vec& dvv, gp_Vec& duv, gp_Vec& duuu, gp_Vec& dvvv,
                                 gp_Vec& duuv, gp_Vec& duvv) const {
    // The evaluator stops at the second level: the third by central differences of it.
    D2(u, v, p, du, dv, duu, dvv, duv);
    // The step grows with the parameter range, 1e-6 for a range up to 1 and 1e-3 for a range of
    // 1000, so that it does not drown in the rounding of large parameters.
    double const hu = 1e-6 * std::max(1.0, std::fabs(u1_ - u0_)), hv = 1e-6 * std::max(1.0, std::fabs(v1_ - v0_));
    gp_Pnt q;
    gp_Vec a[5], b[5];
    // a[4] comes before a[3] to match the signature, so a and b keep the order U, V, UU, UV, VV.
    // One call of D3 costs five evaluations by the host.
    D2(u + hu, v, q, a[0], a[1], a[2], a[4], a[3]);
    D2(u - hu, v, q, b[0], b[1], b[2], b[4], b[3]);
    duuu = (a[2] - b[2]) / (2.0 * hu);
    // Differences in u of UU and VV give UUU and UVV; those in v further down give VVV and UUV.
    duvv = (a[4] - b[4]) / (2.0 * hu);
    D2(u, v + hv, q, a[0], a[1], a[2], a[4], a[3]);
    D2(u, v - hv, q, b[0], b[1], b[2], b[4], b[3]);
    dvvv = (a[4] - b[4]) / (2.0 * hv);
    duuv = (a[2] - b[2]) / (2.0 * hv);
}
gp_Vec external_engine_surface::DN(const Standard_Real u, const Standard_Real v, const Standard_Integer nu,
                                   const Standard_Integer nv) const {
    gp_Pnt p;
    gp_Vec d[9];
    // Runs before the table is read: with a total order of 1 to 3 the entries of -1 cannot be
    // reached.
    if (nu < 0 || nv < 0 || nu + nv < 1 || nu + nv > 3) return gp_Vec(0, 0, 0);
    D3(u, v, p, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8]);
    // d: U, V, UU, VV, UV, UUU, VVV, UUV, UVV
    static constexpr int slot[4][4] = {{-1, 1, 3, 6}, {0, 4, 8, -1}, {2, 7, -1, -1}, {5, -1, -1, -1}};
    // nu = 1 and nv = 2 read slot 8, the UVV derivative.
    return d[slot[nu][nv]];
}

void external_engine_surface::Transform(const gp_Trsf& t) { trsf_.PreMultiply(t); }
Handle(Geom_Geometry) external_engine_surface::Copy() const { return new external_engine_surface(*this); }

namespace {
// Needs finite ends, which the makers below ensure for external geometry. A broken curve is fitted
// with C0, so that its kinks are not smoothed over.
Handle(Geom_BSplineCurve) fit_curve(Handle(Geom_Curve) const& g, bool broken) {
    try {
        Handle(Geom_Curve) trimmed = new Geom_TrimmedCurve(g, g->FirstParameter(), g->LastParameter());
        GeomConvert_ApproxCurve fit(trimmed, 0.1 * kCopyFit, broken ? GeomAbs_C0 : GeomAbs_C2, 200, 8);
        // Same rule as for surfaces: an error above kCopyFit answers null.
        if (fit.HasResult() && fit.MaxError() <= kCopyFit) return fit.Curve();
    } catch (Standard_Failure const&) {
    }
    return {};
}
}  // namespace

// Null means that there is nothing to put in place of an engine copy: g is null, does not call a
// host, or could not be fitted closely enough. Types are compared exactly, so a trimmed external
// curve is not recognised; new_curve has stripped trims by then.
Handle(Geom_BSplineCurve) fitted_copy(Handle(Geom_Curve) const& g) {
    if (g.IsNull()) return {};
    Handle(Standard_Type) const& type = g->DynamicType();
    if (type == STANDARD_TYPE(external_engine_curve)) return static_cast<external_engine_curve const*>(g.get())->fitted();
    if (type == STANDARD_TYPE(iso_curve)) return fit_curve(g, static_cast<iso_curve const*>(g.get())->broken());
    return {};
}

Handle(Geom_BSplineSurface) fitted_copy(Handle(Geom_Surface) const& g) {
    if (g.IsNull() || g->DynamicType() != STANDARD_TYPE(external_engine_surface)) return {};
    return static_cast<external_engine_surface const*>(g.get())->fitted();
}

}  // namespace KRV::detail

// ---- makers -------------------------------------------------------------------------

namespace {
// A range of no length would leave nothing to fit and no period to wrap by.
bool usable(KRV::interval const& r) { return r.finite() && r.length() > Precision::PConfusion(); }
}  // namespace

curve* ZKI_MAKE_CURVE::make_external_curve(curve_evaluator_interface* evaluator) {
    KRV_NOTE("ZKI_MAKE_CURVE::make_external_curve", static_cast<void const*>(evaluator));
    // The evaluator is called back at each evaluation, so it has to stay alive as long as the
    // curve, and the range tested here is the one the engine curve then reads.
    if (!evaluator || !usable(evaluator->param_range())) return nullptr;
    Handle(Geom_Curve) g = new KRV::detail::external_engine_curve(evaluator);
    return KRV::detail::new_curve(g, false, true);
}

surface* ZKI_MAKE_SURFACE::make_external_surface(surface_evaluator_interface* evaluator) {
    KRV_NOTE("ZKI_MAKE_SURFACE::make_external_surface", static_cast<void const*>(evaluator));
    if (!evaluator) return nullptr;
    KRV::par_box box = evaluator->param_range();
    // Both directions have to pass: a box that is fine in u but open in v gives no surface.
    if (!usable(box.u_range()) || !usable(box.v_range())) return nullptr;
    Handle(Geom_Surface) g = new KRV::detail::external_engine_surface(evaluator);
    return KRV::detail::new_surface(g, false, true);
}
