// ZKI_APPROX_CURVE and ZKI_APPROX_SURFACE: B-spline approximations of kernel
// geometry over its parameter range, in kernel parameters.
#include <algorithm>
#include <cmath>

#include <GCPnts_QuasiUniformDeflection.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomConvert_ApproxSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include "geometry/geometry_impl.h"
#include "geometry/occt_convert.h"
#include "krv/testing.h"
#include "krv/testing_geometry.h"

using namespace KRV;
using namespace KRV::detail;

namespace {

// Maps the knots of one direction linearly onto [a, b].
void remap_knots(Handle(Geom_BSplineSurface) const& g, bool in_u, double a, double b) {
    // The first and last distinct knots define the source range and every knot keeps its relative
    // place in it, so the surface shape and the multiplicities stay as they are. Knots 0, 1, 4
    // mapped onto [10, 18] become 10, 12, 18.
    int n = in_u ? g->NbUKnots() : g->NbVKnots();
    double k0 = in_u ? g->UKnot(1) : g->VKnot(1);
    double k1 = in_u ? g->UKnot(n) : g->VKnot(n);
    // An empty source range would divide by zero below, and an empty or reversed target would
    // produce knots that no longer increase, so both leave the surface unchanged. The negated
    // tests also catch NaN.
    if (!(k1 > k0) || !(b > a)) return;
    TColStd_Array1OfReal knots(1, n);
    for (int i = 1; i <= n; ++i) {
        double k = in_u ? g->UKnot(i) : g->VKnot(i);
        knots.SetValue(i, a + (k - k0) * (b - a) / (k1 - k0));
    }
    if (in_u)
        g->SetUKnots(knots);
    else
        g->SetVKnots(knots);
}

// Multiplies the knots by factor by remapping the range onto its scaled ends: knots 2, 3, 6 with
// factor 0.5 go onto [1, 3] and become 1, 1.5, 3. A zero or negative factor changes nothing,
// because remap_knots ignores a target that does not increase.
void scale_knots(Handle(Geom_BSplineSurface) const& g, bool in_u, double factor) {
    if (factor == 1.0) return;
    int n = in_u ? g->NbUKnots() : g->NbVKnots();
    double k0 = in_u ? g->UKnot(1) : g->VKnot(1);
    double k1 = in_u ? g->UKnot(n) : g->VKnot(n);
    remap_knots(g, in_u, k0 * factor, k1 * factor);
}

// A degree-1 B-spline through curve points within the deflection, parameterised by
// the curve parameters of the points.
Handle(Geom_BSplineCurve) polyline(Handle(Geom_Curve) const& g, double a, double b, double deflection) {
    GeomAdaptor_Curve adaptor(g, a, b);
    GCPnts_QuasiUniformDeflection points(adaptor, deflection);
    if (!points.IsDone() || points.NbPoints() < 2) return {};
    int n = points.NbPoints();
    TColgp_Array1OfPnt poles(1, n);
    TColStd_Array1OfReal knots(1, n);
    TColStd_Array1OfInteger mults(1, n);
    for (int i = 1; i <= n; ++i) {
        poles.SetValue(i, points.Value(i));
        knots.SetValue(i, points.Parameter(i));
        // Double end knots clamp the line to its first and last points and give the n + 2 flat
        // knots that degree 1 needs for n poles: four points have multiplicities 2, 1, 1, 2, six
        // in total.
        mults.SetValue(i, (i == 1 || i == n) ? 2 : 1);
    }
    return new Geom_BSplineCurve(poles, knots, mults, 1);
}

// Whole periods between a periodic direction's natural start and t (0 otherwise).
double period_shift(Handle(Geom_Surface) const& g, bool in_u, double t) {
    if (in_u ? !g->IsUPeriodic() : !g->IsVPeriodic()) return 0.0;
    double a1, a2, b1, b2;
    g->Bounds(a1, a2, b1, b2);
    double first = in_u ? a1 : b1;
    double period = in_u ? g->UPeriod() : g->VPeriod();
    // With a start of 0 and a period of 2*pi, t = 7 gives k = 1 and t = -1 gives k = -1. The small
    // addend keeps a t that rounding left just below a period boundary from counting as the period
    // before.
    double k = std::floor((t - first) / period + 1e-12);
    return k * period;
}

// Engine geometry whose exact B-spline keeps its parameter (the exact forms of conics
// and revolutions reparameterise, so those are fitted instead).
bool keeps_parameter(Handle(Geom_Curve) const& g) {
    return g->IsKind(STANDARD_TYPE(Geom_BSplineCurve)) || g->IsKind(STANDARD_TYPE(Geom_BezierCurve)) ||
           g->IsKind(STANDARD_TYPE(Geom_Line));
}
bool keeps_parameter(Handle(Geom_Surface) const& g) {
    return g->IsKind(STANDARD_TYPE(Geom_BSplineSurface)) || g->IsKind(STANDARD_TYPE(Geom_BezierSurface)) ||
           g->IsKind(STANDARD_TYPE(Geom_Plane));
}

}  // namespace

outcome ZKI_APPROX_CURVE::get_approx(bs3_curve_def*& out, double& achieved) const {
    out = nullptr;
    KRV_ENTRY("ZKI_APPROX_CURVE::get_approx", curve_, tolerance_, degree_);
    if (!curve_) return outcome(err::null_argument);
    if (!is_alive(curve_)) return outcome(err::entity_not_found);
    if (!(tolerance_ > 0.0)) return outcome(err::bad_argument);
    // Simulates a call that reports success yet leaves out null.
    if (testing::failure_injected(testing::points::approx_without_bspline)) return {};
    curve::impl const& d = curve_->data();
    interval r = d.engine_range();
    if (!r.finite() || r.length() <= Precision::PConfusion()) return outcome(err::bad_geometry);
    return occt_guarded([&]() -> outcome {
        Handle(Geom_BSplineCurve) g;
        achieved = 0.0;
        if (degree_ == 1) {
            // The point sampler gives no error figure to read back, so the requested deflection is
            // reported as the achieved one.
            g = polyline(d.geom, r.start_pt(), r.end_pt(), tolerance_);
            achieved = tolerance_;
        } else if (keeps_parameter(d.geom)) {
            // make_from_curve already applies the curve's negation, so this path returns before
            // the negate call below. If it yields null, control falls through to the fit.
            bs3_curve_def* exact = bs3_curve_xs::make_from_curve(curve_);
            if (exact) {
                out = exact;
                return {};
            }
        }
        if (g.IsNull() && degree_ != 1) {
            Handle(Geom_Curve) trimmed = new Geom_TrimmedCurve(d.geom, r.start_pt(), r.end_pt());
            // A requested degree is capped at 14, and anything below 1 means the default of 8: 20
            // becomes 14, 0 becomes 8.
            int max_degree = degree_ > 1 ? std::min(degree_, 14) : 8;
            GeomConvert_ApproxCurve fit(trimmed, tolerance_, GeomAbs_C2, 100, max_degree);
            // HasResult also holds for a fit that missed the tolerance, so callers must compare
            // achieved with what they asked for.
            if (!fit.HasResult()) return outcome(err::approximation_failed);
            g = fit.Curve();
            achieved = fit.MaxError();
        }
        if (g.IsNull()) return outcome(err::approximation_failed);
        auto* def = new bs3_curve_def;
        def->geom = g;
        // The polyline and the fit both run in the engine curve's direction; negation turns the
        // result to the kernel's.
        if (d.negated) bs3_curve_xs(def).negate();
        out = def;
        return {};
    });
}

outcome ZKI_APPROX_SURFACE::get_approx(bs3_surf_def*& out, double& achieved) const {
    out = nullptr;
    KRV_ENTRY("ZKI_APPROX_SURFACE::get_approx", surface_, tolerance_);
    if (!surface_) return outcome(err::null_argument);
    if (!is_alive(surface_)) return outcome(err::entity_not_found);
    if (!(tolerance_ > 0.0)) return outcome(err::bad_argument);
    if (testing::failure_injected(testing::points::approx_without_bspline)) return {};
    surface::impl const& d = surface_->data();
    par_box e = d.range();
    if (!e.u_range().finite() || !e.v_range().finite() || e.empty()) return outcome(err::bad_geometry);
    return occt_guarded([&]() -> outcome {
        double u0 = e.u_range().start_pt(), u1 = e.u_range().end_pt();
        double v0 = e.v_range().start_pt(), v1 = e.v_range().end_pt();
        // The engine approximates periodic surfaces inside their first period only: move
        // the window there and the result back.
        double su = period_shift(d.geom, true, u0), sv = period_shift(d.geom, false, v0);
        // For a u range of 7 to 8 on a 2*pi period, su is 2*pi and the trimmed window runs from
        // about 0.717 to 1.717.
        Handle(Geom_Surface) trimmed = new Geom_RectangularTrimmedSurface(d.geom, u0 - su, u1 - su, v0 - sv, v1 - sv);
        Handle(Geom_BSplineSurface) g;
        achieved = 0.0;
        if (keeps_parameter(d.geom)) {
            try {
                g = GeomConvert::SurfaceToBSplineSurface(trimmed);
            } catch (Standard_Failure const&) {
                // A failed exact conversion is not an error here: the null handle sends the
                // surface to the fit below.
                g.Nullify();
            }
        }
        if (g.IsNull()) {
            GeomConvert_ApproxSurface fit(trimmed, tolerance_, GeomAbs_C1, GeomAbs_C1, 9, 9, 60, 0);
            if (!fit.HasResult()) return outcome(err::approximation_failed);
            g = fit.Surface();
            achieved = fit.MaxError();
        }
        // Opened before any remapping, so that the first and last knots are the ends of a plain,
        // non-periodic knot list.
        if (g->IsUPeriodic()) g->SetUNotPeriodic();
        if (g->IsVPeriodic()) g->SetVNotPeriodic();
        // The range and its target have equal length, so this is a pure translation by su.
        if (su != 0.0) remap_knots(g, true, u0, u1);
        if (sv != 0.0) remap_knots(g, false, v0, v1);
        // To kernel parameters: swap the directions, undo the scale.
        if (d.swapped) g->ExchangeUV();
        // Must follow the exchange, since u_scale and v_scale belong to the kernel's directions.
        // With u_scale 2, knots from 0 to 6 become 0 to 3.
        scale_knots(g, true, 1.0 / d.u_scale);
        scale_knots(g, false, 1.0 / d.v_scale);
        // Test hook: the u range is overridden only when both a start and an end are scripted.
        if (std::optional<int> a = testing::scripted_answer(testing::scripts::approx_u_start, surface_)) {
            std::optional<int> b = testing::scripted_answer(testing::scripts::approx_u_end, surface_);
            if (b) remap_knots(g, true, *a, *b);
        }
        auto* def = new bs3_surf_def;
        def->geom = g;
        out = def;
        return {};
    });
}
