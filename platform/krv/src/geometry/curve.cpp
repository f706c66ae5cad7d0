// Kernel curves over engine curves: kinds, kernel parameters (t -> -t on a negated
// curve), limits, evaluation (one-sided at B-spline knots) and the curve accessors.
#include <algorithm>
#include <cmath>
#include <limits>

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>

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

#include "geometry/external.h"
#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/testing.h"

using namespace KRV;
using namespace KRV::detail;

// ---- the entity ------------------------------------------------------------------

curve::curve(impl_ptr data) : impl_(std::move(data)) {}
curve::curve(impl_ptr data, KRV::free_standing_t f) : ENTITY(f), impl_(std::move(data)) {}
curve::~curve() = default;
// Deleting an impl needs its complete type, which this file has, so code holding an impl_ptr can
// leave the destruction to this operator.
void curve::impl_deleter::operator()(impl* p) const { delete p; }

// Builds the copy without the free-standing tag, unlike curve_const_xs::make_copy. Limits and
// sense come along either way.
ENTITY* curve::copy_self() const { return copy_curve(*this, false); }

// ---- ranges -----------------------------------------------------------------------

interval curve::impl::engine_natural_range() const {
    // No geometry gives a default interval. A periodic curve gives one full period from its first
    // parameter: f = 0 with period 6.283 gives [0, 6.283].
    if (geom.IsNull()) return interval();
    if (geom->IsPeriodic()) {
        double f = geom->FirstParameter();
        return interval(f, f + geom->Period());
    }
    return engine_interval(geom->FirstParameter(), geom->LastParameter());
}

// Limits are stored in kernel parameters and returned as they stand. The natural range comes from
// the engine, so a negated curve has to mirror it first: [0, 3] becomes [-3, 0].
interval curve::impl::kernel_range() const {
    if (limits) return *limits;
    interval r = engine_natural_range();
    if (negated) r.negate();
    return r;
}

// Mirrors the kernel range back: limits [-5, -2] on a negated curve select the engine's [2, 5].
// Code that hands bounds to the engine needs this form, because the engine curve itself is neither
// trimmed nor reversed.
interval curve::impl::engine_range() const {
    interval r = kernel_range();
    if (negated) r.negate();
    return r;
}

// Has to run again whenever geom is replaced. Clearing line_of first means that an early return
// leaves no line cached, and evaluate compares line_of with geom before it uses the root and
// direction copied here.
void curve::impl::cache_line() {
    line_of = nullptr;
    // A type compare: the down-cast's dynamic_cast cost more than the rest of a small edge.
    if (geom.IsNull() || geom->DynamicType() != STANDARD_TYPE(Geom_Line)) return;
    auto const* line = static_cast<Geom_Line const*>(geom.get());
    gp_Ax1 const& ax = line->Position();
    // Engine coordinates count from 1, the arrays from 0. The direction has unit length, so a
    // line's parameter is the distance from its root.
    for (int i = 0; i < 3; ++i) {
        line_root[i] = ax.Location().Coord(i + 1);
        line_dir[i] = ax.Direction().Coord(i + 1);
    }
    line_of = line;
}

// ---- factories --------------------------------------------------------------------

namespace KRV::detail {

// The answer picks the class that make_kind builds, and the makers below rely on it for their
// static_casts. Trims are not looked through: a trimmed line would count as an intcurve, which is
// why new_curve strips trims before it asks.
int curve_kind(Handle(Geom_Curve) const& g) {
    if (g.IsNull()) return -1;
    // Type compares first: the engine's own classes, without walking the class graph.
    Handle(Standard_Type) const& type = g->DynamicType();
    if (type == STANDARD_TYPE(Geom_Line)) return curve_straight;
    if (type == STANDARD_TYPE(Geom_Circle) || type == STANDARD_TYPE(Geom_Ellipse)) return curve_ellipse;
    // Reached by classes derived from the engine's own, which the exact compares above miss.
    if (g->IsKind(STANDARD_TYPE(Geom_Line))) return curve_straight;
    if (g->IsKind(STANDARD_TYPE(Geom_Circle)) || g->IsKind(STANDARD_TYPE(Geom_Ellipse))) return curve_ellipse;
    return curve_intcurve;
}

namespace {
curve* make_kind(curve::impl_ptr data, bool free_standing, int kind) {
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

// Takes the handle as it is, without copying the geometry, and answers null for a null handle, so
// the accessors below can use geom without testing it.
curve* new_curve(Handle(Geom_Curve) g, bool negated, bool free_standing) {
    if (g.IsNull()) return nullptr;
    curve::impl_ptr data(new curve::impl);
    data->geom = std::move(g);
    data->negated = negated;
    std::optional<interval> trim;
    // The outermost trim is met first and is the one kept: a trim to [2, 5] of a trim to [0, 10]
    // gives limits [2, 5] on the basis curve. Afterwards geom is untrimmed and the limits alone
    // bound the curve.
    while (data->geom->DynamicType() == STANDARD_TYPE(Geom_TrimmedCurve)) {
        Handle(Geom_TrimmedCurve) t(static_cast<Geom_TrimmedCurve*>(data->geom.get()));  // held while replaced
        if (!trim) trim = interval(t->FirstParameter(), t->LastParameter());
        data->geom = t->BasisCurve();
    }
    if (trim) {
        // The trim was read in engine parameters, while limits are kept in kernel ones: [2, 5] is
        // stored as [-5, -2].
        if (negated) trim->negate();
        data->limits = trim;
    }
    data->cache_line();
    // Read before the call below, since data is moved from there and the order in which arguments
    // are evaluated is not fixed.
    int kind = curve_kind(data->geom);
    return make_kind(std::move(data), free_standing, kind);
}

// The copied impl brings limits and sense with it; just the geometry is made anew, so that a
// change to one curve's geometry does not reach the other's.
curve* copy_curve(curve const& source, bool free_standing) {
    curve::impl_ptr data(new curve::impl(source.data()));
    // The copy of an engine curve is an engine curve of the same type; that of a curve calling
    // a host's evaluator back (external, or an iso line of such a surface) a B-spline fitted now, so that it never calls a host's evaluator back.
    Handle(Geom_BSplineCurve) fit = fitted_copy(data->geom);
    if (!fit.IsNull())
        data->geom = fit;
    else if (!data->geom.IsNull())
        data->geom = Handle(Geom_Curve)(static_cast<Geom_Curve*>(data->geom->Copy().get()));
    // The copied line_of still points at the source's line. Without this call it would not match
    // the new geom, and evaluate would take the slower engine path.
    data->cache_line();
    // The source's kind still holds: an engine copy keeps its type, and the curves that get fitted
    // are intcurves before and after.
    return make_kind(std::move(data), free_standing, source.type());
}

}  // namespace KRV::detail

// ---- read access -----------------------------------------------------------------

int curve_const_xs::get_type() const { return c_ ? c_->type() : -1; }

interval curve_const_xs::param_range() const { return c_ ? c_->data().kernel_range() : interval(); }

// Limits play no part here: a circle cut to a quarter still reports its period, while periodic()
// answers false for it.
double curve_const_xs::param_period() const {
    if (!c_ || !c_->data().geom->IsPeriodic()) return 0.0;
    return c_->data().geom->Period();
}

bool curve_const_xs::periodic() const {
    if (!c_) return false;
    curve::impl const& d = c_->data();
    if (!d.geom->IsPeriodic()) return false;
    // A limited curve stays periodic if its limits span one whole period within get_resabs(): [1,
    // 1 + 2 pi] on a circle does, [0, pi] does not.
    return !d.limits || std::fabs(d.limits->length() - d.geom->Period()) <= get_resabs();
}

bool curve_const_xs::closed() const {
    if (!c_) return false;
    curve::impl const& d = c_->data();
    // Without limits the engine's answer stands. With them the cheap tests come first, then the
    // two end points are compared, so an arc of a B-spline that meets itself counts as closed
    // though the whole curve may not be.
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

namespace KRV::detail {

// Turns the two knot indices around a parameter into one span [from, to]. With knots 1 to 4, a
// parameter on knot 3 gives 2 to 3 for side < 0 and 3 to 4 otherwise; knot 1 gives 1 to 2 and knot
// 4 gives 3 to 4 whatever the side.
void knot_span(int i1, int i2, int first, int last, int side, int& from, int& to) {
    if (i1 == i2) {
        // On a knot: the span below it when asked (and there is one), else the span above.
        bool below = (side < 0 && i1 > first) || i1 >= last;
        from = below ? i1 - 1 : i1;
        to = from + 1;
        return;
    }
    // Between knots the side does not matter. The clamp sends a parameter outside the knots to the
    // first or last span, whose polynomial is then extended.
    from = std::max(first, std::min(i1, last - 1));
    to = from + 1;
}

namespace {
template <class Spline>
void span_of(Spline const& g, double u, int side, int& from, int& to) {
    int i1 = 0, i2 = 0;
    // A parameter within PConfusion of a knot counts as on it and comes back with i1 == i2. The
    // false asks for indices of distinct knots, without repeats, which is what LocalD1 to LocalD3
    // expect.
    g->LocateU(u, Precision::PConfusion(), i1, i2, false);
    knot_span(i1, i2, g->FirstUKnotIndex(), g->LastUKnotIndex(), side, from, to);
}
}  // namespace

void bspline_span(Handle(Geom_BSplineCurve) const& g, double u, int side, int& from, int& to) {
    span_of(g, u, side, from, to);
}
void bspline_span(Handle(Geom2d_BSplineCurve) const& g, double u, int side, int& from, int& to) {
    span_of(g, u, side, from, to);
}

// Answers how many derivatives were written to v, which needs room for min(levels, 3) of them.
// Engine exceptions pass through, so the caller has to catch Standard_Failure.
int engine_curve_derivs(Handle(Geom_Curve) const& g, double u, int levels, int side, gp_Pnt& p, gp_Vec* v) {
    if (levels > 3) levels = 3;
    // External curves take the side to their evaluator and may answer fewer levels.
    if (g->DynamicType() == STANDARD_TYPE(external_engine_curve))
        return static_cast<external_engine_curve const*>(g.get())->evaluate(u, levels, side, p, v);
    // LocalD1 to LocalD3 evaluate the polynomial of the given span, which makes the derivatives
    // one-sided where the curve has a kink at a knot. A bare point needs no side and goes to D0
    // below.
    if (Handle(Geom_BSplineCurve) bs = Handle(Geom_BSplineCurve)::DownCast(g); !bs.IsNull() && levels > 0) {
        int from = 0, to = 0;
        bspline_span(bs, u, side, from, to);
        switch (levels) {
            case 1: bs->LocalD1(u, from, to, p, v[0]); break;
            case 2: bs->LocalD2(u, from, to, p, v[0], v[1]); break;
            default: bs->LocalD3(u, from, to, p, v[0], v[1], v[2]); break;
        }
        return levels;
    }
    switch (levels) {
        case 0: g->D0(u, p); break;
        case 1: g->D1(u, p, v[0]); break;
        case 2: g->D2(u, p, v[0], v[1]); break;
        default: g->D3(u, p, v[0], v[1], v[2]); break;
    }
    return levels;
}

}  // namespace KRV::detail

namespace {

// Evaluation through the engine: every kind, the hooks, derivatives beyond the first.
// Kept out of line so that the straight's path below needs no frame of its own.
[[gnu::noinline]] int evaluate_engine(curve const* c, double t, position& pos, vector* derivs, int nd, int side) {
    // Answers the number of derivatives written, or -1 on bad arguments or an engine failure. At
    // most three are filled: nd = 5 answers 3 and leaves derivs[3] and derivs[4] untouched.
    if (!c || nd < 0 || (nd > 0 && !derivs)) return -1;
    curve::impl const& d = c->data();
    if (testing::failure_injected(testing::points::evaluate_minus_one)) return -1;
    try {
        double u = d.to_engine(t);
        int levels = nd > 3 ? 3 : nd;
        // Straights and ellipses are smooth, so side can be ignored for them. A first derivative
        // of an intcurve has to go on to the code below, where the side picks the knot span.
        if (levels == 0 || (levels == 1 && c->type() != curve_intcurve)) {
            // The common cases without the derivative table (no knots: no sides).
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
        gp_Vec v[3];
        // Below t in kernel parameters is above -t on a negated curve.
        levels = engine_curve_derivs(d.geom, u, nd, d.negated ? -side : side, p, v);
        pos = to_krv(p);
        // d^k/dt^k of c(-t) is (-1)^k c^(k)(-t).
        for (int k = 0; k < levels; ++k) {
            // The index k stands for derivative k + 1, so an even k is an odd order: on a negated
            // curve the first and third derivatives change sign and the second keeps its own.
            vector dk = to_krv(v[k]);
            derivs[k] = (d.negated && k % 2 == 0) ? -dk : dk;
        }
        // An armed hook claims one level more than was written, which lets tests see how callers
        // take a wrong count.
        if (testing::failure_injected(testing::points::evaluate_wrong_levels)) return levels + 1;
        return levels;
    } catch (Standard_Failure const&) {
        return -1;
    }
}

}  // namespace

int curve_const_xs::evaluate(double t, position& pos, vector* derivs, int nd, int side) const {
    // A first derivative asked for without an array skips the short path and gets its -1 from
    // evaluate_engine.
    if (c_ && (nd == 0 || (nd == 1 && derivs))) {
        curve::impl const& d = c_->data();
        // Comparing line_of with geom keeps a stale cache from being used. Any armed hook also
        // leads to the engine path, because the injected failures are raised there.
        if (d.line_of && d.line_of == d.geom.get() && testing::armed() == 0) [[likely]] {
            // A straight with the hooks disarmed: the kernel point at t is the engine's at
            // -t on a negated curve, its derivative the engine direction negated.
            double const u = d.negated ? -t : t;
            // Root (1, 0, 0) and direction (1, 0, 0), negated, at t = 2: u = -2 gives the point
            // (-1, 0, 0) and the derivative (-1, 0, 0). No engine call is made, so nothing has to
            // be caught.
            double const* r = d.line_root;
            double const* v = d.line_dir;
            pos = position(r[0] + u * v[0], r[1] + u * v[1], r[2] + u * v[2]);
            if (nd == 1) derivs[0] = d.negated ? vector(-v[0], -v[1], -v[2]) : vector(v[0], v[1], v[2]);
            return nd;
        }
    }
    return evaluate_engine(c_, t, pos, derivs, nd, side);
}

// Finds the kernel parameter of the curve point nearest to p and writes t just on success. On a
// straight the limits are not applied, so t may lie outside them: point_perp clamps it,
// test_point_tol rejects it.
bool curve_const_xs::param(position const& p, double& t, double const* guess) const {
    if (!c_) return false;
    if (testing::failure_injected(testing::points::param_not_found)) return false;
    curve::impl const& d = c_->data();
    try {
        double u = 0.0;
        if (Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(d.geom)) {
            u = ElCLib::Parameter(line->Lin(), to_gp(p));
        } else {
            // The projection needs finite bounds. Limits with an open end fall back to the natural
            // range, and if that is open too the search gives up.
            interval r = d.engine_range();
            if (!r.finite()) r = d.engine_natural_range();
            if (!r.finite()) return false;
            GeomAPI_ProjectPointOnCurve proj(to_gp(p), d.geom, r.start_pt(), r.end_pt());
            if (proj.NbPoints() == 0) return false;
            u = proj.LowerDistanceParameter();
            if (guess && proj.NbPoints() > 1) {
                // Among equally near points prefer the one closest to the guess.
                double best = proj.LowerDistance();
                // The guess arrives in kernel parameters and is compared in engine ones, as the
                // candidates are. Points farther than the best distance plus get_resabs() are
                // passed over, however close to the guess.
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
            // Brings the parameter into the period that starts at the range's start: with start 7
            // and period 6.283, k = 1 becomes 7.283. The get_resabs() slack keeps a parameter at
            // either end from jumping a whole period through rounding.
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

bool curve_const_xs::point_perp(position const& p, position& foot, double* t, double const* guess) const {
    double at = 0.0;
    if (!param(p, at, guess)) return false;
    interval r = param_range();
    // A foot beyond the limits moves to the nearer end: at = 12 on a straight limited to [0, 10]
    // gives the point at 10, where p need no longer be perpendicular to the curve. The returned t
    // belongs to the moved foot.
    if (r.bounded_below() && at < r.start_pt()) at = r.start_pt();
    if (r.bounded_above() && at > r.end_pt()) at = r.end_pt();
    if (evaluate(at, foot) < 0) return false;
    if (t) *t = at;
    return true;
}

bool curve_const_xs::evaluate_tangent(double t, position& pos, unit_vector& tangent) const {
    vector d;
    // Fails where the first derivative vanishes, as at coincident end poles, since no direction
    // can be normalised there. The position may have been written by then.
    if (evaluate(t, pos, &d, 1) < 1 || !(d.len() > 0.0)) return false;
    tangent = normalise(d);
    return true;
}

// Arc length ignores the sense, so the engine range serves as it is. An unbounded curve answers
// infinity; no curve or an engine failure answers 0.
double curve_const_xs::length() const {
    if (!c_) return 0.0;
    curve::impl const& d = c_->data();
    interval r = d.engine_range();
    if (!r.finite()) return std::numeric_limits<double>::infinity();
    try {
        GeomAdaptor_Curve adaptor(d.geom, r.start_pt(), r.end_pt());
        return GCPnts_AbscissaPoint::Length(adaptor);
    } catch (Standard_Failure const&) {
        return 0.0;
    }
}

// Signed: negative when t1 < t0. Limits are not consulted.
double curve_const_xs::length(double t0, double t1) const {
    if (!c_ || t0 == t1) return 0.0;
    curve::impl const& d = c_->data();
    double u0 = d.to_engine(t0), u1 = d.to_engine(t1);
    try {
        GeomAdaptor_Curve adaptor(d.geom);
        // Negation swaps the order of the two parameters: t from 1 to 3 is u from -1 to -3, hence
        // the min and max. The sign then comes from the kernel parameters.
        double len = GCPnts_AbscissaPoint::Length(adaptor, std::min(u0, u1), std::max(u0, u1));
        return t1 < t0 ? -len : len;
    } catch (Standard_Failure const&) {
        return 0.0;
    }
}

// The reverse of length(t0, t1): finds the t at signed distance arc from t0. On a negated straight
// t0 = 2 and arc = 3 give u0 = -2 and along = -3, so u = -5 and t = 5. A failed search leaves t
// alone.
bool curve_const_xs::length_param(double t0, double arc, double& t, double const* guess) const {
    if (!c_) return false;
    curve::impl const& d = c_->data();
    // A negated curve runs the engine's parameter the other way: so does its arc length.
    double const u0 = d.to_engine(t0);
    double const along = d.negated ? -arc : arc;
    try {
        GeomAdaptor_Curve adaptor(d.geom);
        double const tol = std::max(get_resabs() * 1e-3, 1e-12);
        auto found = [&](GCPnts_AbscissaPoint const& at) {
            if (!at.IsDone()) return false;
            t = d.to_kernel(at.Parameter());
            return true;
        };
        // The two constructors take the tolerance in different places, last with a starting guess
        // and first without one.
        if (guess) return found(GCPnts_AbscissaPoint(adaptor, along, u0, d.to_engine(*guess), tol));
        return found(GCPnts_AbscissaPoint(tol, adaptor, along, u0));
    } catch (Standard_Failure const&) {
        return false;
    }
}

bool curve_const_xs::test_point_tol(position const& p, double tol) const {
    double t = 0.0;
    if (!param(p, t)) return false;
    interval r = param_range();
    // The range test comes before the distance, because param can answer a parameter past the
    // limits of a straight, where p would lie on the line but not on the limited curve.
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
    // A curve whose owner is still alive is refused, since deleting it would leave that owner with
    // a dangling pointer.
    if (c->owner() && KRV::is_alive(c->owner())) return outcome(err::bad_argument);
    delete c;
    return {};
}

outcome curve_xs::destroy() {
    outcome r = destroy(get());
    // The pointer is dropped just when the curve has really gone; after a refusal this object
    // still refers to it.
    if (r.ok()) c_ = nullptr;
    return r;
}

// Flips the flag and leaves the engine curve alone. Limits are mirrored with it so that they cover
// the same points: [2, 5] becomes [-5, -2]. The cached line stays valid, as it describes the
// engine's line, and a second call restores the first state.
curve* curve_xs::negate() {
    curve* c = get();
    if (!c) return nullptr;
    curve::impl& d = c->data();
    d.negated = !d.negated;
    if (d.limits) d.limits->negate();
    KRV::detail::curve_changed(c, true);
    return c;
}

// Takes kernel parameters. The new range is tested against the natural range, not against present
// limits, so a second call can widen the curve again.
outcome curve_xs::limit(interval const& range) {
    KRV_ENTRY("curve_xs::limit", get(), range);
    curve* c = get();
    if (!c) return outcome(err::null_argument);
    if (!range.finite() || range.empty()) return outcome(err::bad_argument);
    curve::impl& d = c->data();
    if (!d.geom->IsPeriodic()) {
        // With a natural range [0, 10] on a negated curve, [-5, -2] passes and [2, 5] is refused.
        // Ends may overshoot by get_resabs(). Periodic curves skip this test, since a range such
        // as [5, 8] may cross the seam.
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
    // a lies at t = 0 and b at t = |b - a|: (0, 0, 0) and (0, 3, 4) put b at t = 5. The straight
    // is not limited to that piece.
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
    // Seen against the engine's axis a negated curve runs backwards, so the normal turns over to
    // keep the curve counter-clockwise about it. The major axis stays, because t = 0 is the same
    // point in both senses.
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

intcurve* intcurve_xs::make(bs3_curve_def const* bspline) {
    if (!bspline || bspline->geom.IsNull()) return nullptr;
    try {
        // Works on a copy, so later edits of the given definition do not reach the curve.
        Handle(Geom_Curve) g = Handle(Geom_Curve)::DownCast(bspline->geom->Copy());
        return static_cast<intcurve*>(new_curve(g, false, true));
    } catch (Standard_Failure const&) {
        return nullptr;
    }
}

ellipse* ellipse_xs::make(position const& centre, unit_vector const& normal, vector const& major_axis,
                          double ratio) {
    double r = major_axis.len();
    // The ratio test is written as !(ratio > 0.0) so that NaN is refused too. The slack above 1
    // admits rounded circles.
    if (normal.is_zero(get_resnor()) || r <= get_resabs() || !(ratio > 0.0) || ratio > 1.0 + get_resnor())
        return nullptr;
    // The frame would quietly project a slanted major axis into the plane and so alter the
    // ellipse. The bound grows with the radius: r = 1000 allows a dot product of 1e-6.
    if (std::fabs(dot(normal, major_axis)) > 1e-9 * r) return nullptr;
    try {
        gp_Ax2 frame(to_gp(centre), gp_Dir(normal.x(), normal.y(), normal.z()),
                     gp_Dir(major_axis.x(), major_axis.y(), major_axis.z()));
        Handle(Geom_Curve) g;
        // A ratio of 1 within get_resnor() makes a true circle. Otherwise r = 10 and ratio = 0.5
        // give radii 10 and 5. The frame's x direction is the major axis, so t = 0 lies at centre
        // + major_axis.
        if (std::fabs(ratio - 1.0) <= get_resnor())
            g = new Geom_Circle(frame, r);
        else
            g = new Geom_Ellipse(frame, r, r * ratio);
        return static_cast<ellipse*>(new_curve(g, false, true));
    } catch (Standard_Failure const&) {
        return nullptr;
    }
}
