// Directrix wire bodies: trim, conversion into a healed wire body, and the repair of a
// chain that comes back to its start and runs on.
#include "procedural/KRVDirectrixWire.h"

#include <gvx/ITrimmedCurveData.h>
#include <gvx/MathUtil.h>
#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVProfileDataUtil.h>
#include <krv/accessors.h>
#include <krv/geometry.h>
#include <krv/history.h>
#include <krv/import.h>
#include <krv/operations.h>

#include <algorithm>

#include "curves/TrimmedCurveData.h"
#include "kernel/KRVHistoryCleanup.h"
#include "kernel/KRVWarnings.h"

namespace GVX {

namespace {

// The wire of the curves' edges, or none (the curves stay the caller's either way).
BODY* WireOfCurves(KRV::krv_array<curve*> const& curves, HISTORY_STREAM* stream, EventManager const* eventManager,
                   double tolerance) {
    std::vector<EDGE*> edges;
    int failures = 0;
    KRVProfileDataUtil::ConvertKRVCurveToKRVEdge(curves, stream, eventManager, edges, failures);
    // Null tells the callers that no wire exists, and they then destroy the curves they hold.
    if (edges.empty()) return nullptr;
    return KRVProfileDataUtil::CreateWireBodyFromCurves(edges, stream, tolerance, eventManager);
}

// Deletes a wire body the rebuild replaced: into a stream of its own, which then goes.
void DeleteReplacedWire(BODY* wire) {
    ENTITY* entity = wire;
    // The replaced wire was made in the same stream as its rebuilt successor, so clearing that
    // stream would take both. Moving the old wire out first limits the clearing to it.
    KRVHistoryUtil::CreateSeparateHistoryStream(1, &entity);
    HISTORY_STREAM* own = nullptr;
    KRVErrorChecker checker;
    checker.SetReportPolicy(KRVErrorChecker::kAssertOnly);
    checker = ZKI_HISTORY::get_history_from_entity(wire, own);
    if (own) ClearHistoryStreamNoThrow(own, true);
}

}  // namespace

bool CheckDirectrixTrimRange(Interval const& range, EventManager const* eventManager) {
    // A range open at either end is no trim request and is refused without a warning.
    if (!range.HasStart() || !range.HasEnd()) return false;
    // Both ends must match for the refusal: [0, 1] is turned down, while [0, 0.5] and [0, 2] still
    // count as trims.
    if (MathUtil::IsEqual(range.StartPt(), 0.0, MathUtil::kZEROTOLERANCE) &&
        MathUtil::IsEqual(range.EndPt(), 1.0, MathUtil::kZEROTOLERANCE)) {
        ReportWarning("Directrix curve parameters range is [0, 1]. Curve will not be trimmed! ", eventManager,
                      kComponentRoleUnspecified);
        return false;
    }
    return true;
}

TrimmedCurveData* TrimDirectrixCurveData(ICurveData const* directrix, Interval const& range) {
    if (!directrix) return nullptr;
    double start = range.StartPt(), end = range.EndPt();
    if (dynamic_cast<ITrimmedCurveData const*>(directrix)) {
        // The solid's parameters count from the start of the trimmed curve's own range.
        Interval own;
        directrix->ParameterRange(own);
        double const a = own.StartPt(), b = own.EndPt();
        // With an own range of [2, 10], a request of [1, 3] becomes [3, 5], and [5, 20] becomes
        // [7, 22], which is clamped to [7, 10]. A request of [9, 12] starts at 11, beyond the end,
        // and gives null.
        double const s = a + start, e = a + end;
        if (s > b || a > e) return nullptr;
        start = std::max(a, s);
        end = std::min(b, e);
    }
    // The caller owns the new object. For a directrix that was not trimmed before, the range is
    // used as given, with no clamping.
    return new TrimmedCurveData(const_cast<ICurveData*>(directrix), Interval(Interval::kIntervalFinite, start, end),
                                nullptr);
}

bool CutCurveChainAtStartPoint(KRV::krv_array<curve*> const& curves, double tolerance, KRV::krv_array<curve*>& out) {
    if (curves.empty()) return true;
    KRV::curve_const_xs first(curves[0]);
    KRV::position start;
    first.evaluate(first.param_range().start_pt(), start);
    // The first curve is copied whole and is never cut itself; only later curves are tested
    // against its start.
    out.push_back(first.make_copy());
    for (std::size_t i = 1; i < curves.size(); ++i) {
        KRV::curve_const_xs c(curves[i]);
        KRV::position foot;
        double t = 0.0;
        // Every entry in `out` is a fresh copy, so the input curves stay unchanged and the two
        // lists can be destroyed independently.
        curve* copy = c.make_copy();
        // point_perp drops the start point onto the curve, giving the foot and its parameter t.
        // Squared lengths avoid a root: with a tolerance of 0.01, a foot 0.005 away gives 0.000025
        // < 0.0001 and the chain is cut there.
        if (c.point_perp(start, foot, &t) && (foot - start).len_sq() < tolerance * tolerance) {
            // Keeps the piece from the curve's own start up to t; the break then drops all the
            // curves after it.
            KRV::curve_xs(copy).limit(KRV::interval(c.param_range().start_pt(), t)).set_checked();
            out.push_back(copy);
            break;
        }
        out.push_back(copy);
    }
    return true;
}

DirectrixWire RebuildWireUpToStartPoint(KRV::krv_array<curve*> const& curves, HISTORY_STREAM* stream,
                                        EventManager const* eventManager, Import::ImportSettings* importSettings) {
    if (curves.empty() || !stream || !eventManager || !importSettings) return {};
    double const tolerance = importSettings->get_point_tol();
    KRV::krv_array<curve*> cut;
    CutCurveChainAtStartPoint(curves, tolerance, cut);
    if (cut.empty()) return {};
    BODY* wire = WireOfCurves(cut, stream, eventManager, tolerance);
    if (!wire) {
        // The cut copies belong to this function until they are returned with a wire, so they are
        // destroyed here. The caller's curves are not touched.
        KRVProfileDataUtil::DestroyKRVCurves(cut);
        return {};
    }
    return {wire, cut};
}

DirectrixWire ConvertDirectrixToKRVWireBody(ICurveData const* directrix, HISTORY_STREAM* stream,
                                            EventManager const* eventManager, Import::ImportSettings* importSettings) {
    if (!directrix || !stream || !eventManager || !importSettings) return {};
    KRV::krv_array<curve*> curves;
    if (!KRVProfileDataUtil::ConvertCurveDataToKRVCurves(directrix, eventManager, importSettings, curves) ||
        curves.empty())
        return {};
    BODY* wire = WireOfCurves(curves, stream, eventManager, importSettings->get_point_tol());
    if (!wire) {
        // No wire means no pair to hand over, so the converted curves must be freed here.
        KRVProfileDataUtil::DestroyKRVCurves(curves);
        return {};
    }
    // The checks warn and pass the wire on; only a branched chain is rebuilt.
    KRV::krv_array<WIRE*> wires;
    outcome listed = ZKI_QUERY::get_wires(wire, wires);
    if (!listed.ok()) {
        ReportOutcomeWarning("CheckWireBody: ZKI_QUERY::get_wires failed.", eventManager, listed,
                             kComponentRoleUnspecified);
        return {wire, curves};
    }
    if (wires.size() != 1) {
        ReportWarning("CheckWireBody: One body is expected.", eventManager, kComponentRoleUnspecified);
        return {wire, curves};
    }
    if (!KRV::WIRE_const_xs(wires[0]).is_branched()) return {wire, curves};
    // The rebuild runs while the first wire and its curves still exist, so that a failed rebuild
    // can fall back to them.
    DirectrixWire rebuilt = RebuildWireUpToStartPoint(curves, stream, eventManager, importSettings);
    if (!rebuilt.first) return {wire, curves};
    // From here the rebuilt pair replaces the first one. It lists its own copies of the curves, so
    // the originals can be destroyed as well as the old wire.
    DeleteReplacedWire(wire);
    KRVProfileDataUtil::DestroyKRVCurves(curves);
    return rebuilt;
}

}  // namespace GVX
