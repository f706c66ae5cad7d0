// Pair intersection through ZKI_ICC and derivatives at the hits, shared by the two
// curve-curve intersection utilities.
#include "curves/CurveCurveHits.h"

#include <gvxkrv/KRVErrorChecker.h>

#include <gvx/Exception.h>
#include <gvx/NumericConverter.h>
#include <krv/geometry.h>

#include <algorithm>

#include "kernel/KRVWarnings.h"

namespace GVX {

// Intersects two curves with ZKI_ICC and passes each hit to the caller's sink, with derivatives on
// both curves when asked. IntersectCurvePair makes the kernel call and loops over the hits,
// calling EvaluateCurveDerivatives once per curve at the hit's two parameters. A failed
// computation ends the run with a warning and no sink call, while a failed evaluation costs only a
// warning and the hit is still delivered.
bool EvaluateCurveDerivatives(curve const* c, double t, std::size_t n, Position& position,
                              std::vector<Vector>& derivatives) {
    derivatives.clear();
    if (!c) return false;
    // The clamp matches the three slots of d: n = 5 asks the kernel for 3.
    int const k = n <= 3 ? NumericConverter::SizeToInt(n) : 3;
    KRV::position p;
    KRV::vector d[3];
    int const made = KRV::curve_const_xs(c).evaluate(t, p, d, k, 0);
    if (made < 0) return false;
    position = Position(p.x(), p.y(), p.z());
    derivatives.reserve(n);
    for (int i = 0; i < std::min(made, k); ++i) derivatives.emplace_back(d[i].x(), d[i].y(), d[i].z());
    return true;
}

void IntersectCurvePair(curve const* first, curve const* second, double tolerance, std::size_t derivatives,
                        EventManager const* eventManager, CurveCurveHitTexts const& texts,
                        CurveCurveHitSink const& sink) {
    KRVErrorChecker checker;
    // Under this policy a failed outcome assigned to checker is thrown, which the catch below
    // relies on.
    checker.SetReportPolicy(KRVErrorChecker::kThrow);
    ZKI_ICC icc(first, second);
    icc.set_tolerance(tolerance);
    try {
        checker = icc.compute();
    } catch (KRVException const& failure) {
        ReportKRVExceptionWarning(texts.computeFailed, eventManager, failure, kComponentRoleUnspecified);
        return;
    }
    KRV::krv_array<KRV::curve_curve_int> hits;
    icc.get_intersections(hits);
    for (KRV::curve_curve_int const& hit : hits) {
        // Fresh lists for each hit, so moving them into the sink leaves nothing behind for the
        // next one.
        std::vector<Vector> on1;
        std::vector<Vector> on2;
        if (derivatives > 0) {
            Position evaluated;
            if (!EvaluateCurveDerivatives(first, hit.param1, derivatives, evaluated, on1))
                ReportWarning(texts.derivatives1Failed, eventManager, kComponentRoleUnspecified);
            if (!EvaluateCurveDerivatives(second, hit.param2, derivatives, evaluated, on2))
                ReportWarning(texts.derivatives2Failed, eventManager, kComponentRoleUnspecified);
        }
        sink(hit, std::move(on1), std::move(on2));
    }
}

}  // namespace GVX
