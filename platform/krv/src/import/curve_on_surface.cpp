// The importer's model-space curve of an intersection curve from a parameter-space curve
// on its owning surface.
#include <algorithm>

#include "geometry/occt_convert.h"
#include "import/function_curve.h"
#include "import/import_internal.h"
#include "krv/geometry.h"
#include "krv/import.h"
#include "krv/import_data.h"

namespace KRV::detail {

namespace {
// Fits a model-space B-spline to the composition of an owning surface with its parameter-space
// curve. curve_on_surface fetches both interfaces, imports them as temporary kernel geometry,
// chooses a finite parameter range and passes a chain-rule evaluator to approximate_evaluator. The
// temporaries must outlive the fit, because the evaluator reads them by reference, and the exits
// after the import go through one release step.
gp_Vec vec(vector const& v) { return gp_Vec(v.x(), v.y(), v.z()); }
}  // namespace

Handle(Geom_BSplineCurve) curve_on_surface(IntCurveDataInterface const& di, Import::ImportSettings const& s) {
    using ok_code = EntityDataInterface::errCode;
    ok_code const ok = EntityDataInterface::success;
    SurfaceDataInterface* owner = nullptr;
    CurveDataInterface *first = nullptr, *second = nullptr;
    // The default getFirstOwningSurface answers success with a null surface, so the pointer is
    // tested as well as the code.
    if (di.getFirstOwningSurface(owner) != ok || !owner) return {};
    if (di.ParameterSpaceCurves(first, second) != ok || !first) return {};

    // Parameters are no lengths: the parameter-space curve comes in unscaled.
    Import::ImportSettings flat = s;
    flat.set_scale_factor(1.0);
    krv_array<curve*> pcurve;
    surface* on = nullptr;
    // A ready interface hands out the surface it already holds, so release must not destroy that
    // one.
    bool const ready = dynamic_cast<KRVSurfaceDataInterface const*>(owner) != nullptr;
    auto release = [&] {
        for (curve* c : pcurve) curve_xs::destroy(c).set_checked();
        if (on && !ready) surface_xs::destroy(on).set_checked();
    };
    if (!Import::import_curves(first, flat, pcurve, true).ok() || pcurve.size() != 1 ||
        !Import::import_surface(owner, s, on, true).ok() || !on) {
        release();
        return {};
    }
    interval range = curve_const_xs(pcurve[0]).param_range();
    double a = 0.0, b = 0.0;
    // The intersection curve's own range wins only when finite and increasing; otherwise the range
    // of the parameter-space curve stays.
    if (di.ParameterRange(a, b) == ok && std::isfinite(a) && std::isfinite(b) && a < b) range = interval(a, b);
    if (!range.finite() || range.empty()) {
        release();
        return {};
    }

    curve_const_xs const c(pcurve[0]);
    surface_const_xs const f(on);
    // S(u(t), v(t)) and its derivatives by the chain rule (the third by differences).
    curve_evaluator second_order = [&](double t, int n, gp_Pnt& p, gp_Vec* d) {
        int const levels = std::min(n, 2);
        position q;
        vector qd[2];
        if (c.evaluate(t, q, qd, levels) < levels) return false;
        position at;
        vector sd[5];
        if (f.evaluate(par_pos(q.x(), q.y()), at, sd, levels) < levels) return false;
        p = to_gp(at);
        if (levels >= 1) d[0] = vec(sd[0]) * qd[0].x() + vec(sd[1]) * qd[0].y();
        if (levels >= 2) {
            double const du = qd[0].x(), dv = qd[0].y();
            // Example: S = (u, v, uv) with u = t, v = t² at t = 1 has du = 1, dv = 2. The mixed
            // term gives (0, 0, 4) and the curve's second derivative adds (0, 2, 2), together (0,
            // 2, 6).
            d[1] = vec(sd[2]) * (du * du) + vec(sd[3]) * (2.0 * du * dv) + vec(sd[4]) * (dv * dv) +
                   vec(sd[0]) * qd[1].x() + vec(sd[1]) * qd[1].y();
        }
        return true;
    };
    double const h = 1e-5 * std::max(1.0, range.length());
    curve_evaluator full = [&](double t, int n, gp_Pnt& p, gp_Vec* d) {
        if (!second_order(t, n, p, d)) return false;
        if (n < 3) return true;
        gp_Pnt q;
        gp_Vec above[2], below[2];
        if (!second_order(t + h, 2, q, above) || !second_order(t - h, 2, q, below)) return false;
        // Central difference of second derivatives: for t³ it is 12h / 2h = 6.
        d[2] = (above[1] - below[1]) / (2.0 * h);
        return true;
    };
    bool failed = false;
    Handle(Geom_BSplineCurve) g =
        approximate_evaluator(full, range.start_pt(), range.end_pt(), {}, engine_tolerance(s.get_point_tol()), failed);
    release();
    return failed ? Handle(Geom_BSplineCurve)() : g;
}

}  // namespace KRV::detail
