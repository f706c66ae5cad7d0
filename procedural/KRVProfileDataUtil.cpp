// KRVProfileDataUtil: planar profile faces through a private stream, and the kernel-curve utilities.
#include <gvxkrv/KRVProfileDataUtil.h>

#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/Exception.h>
#include <gvx/KRVConversionSettings.h>
#include <gvx/MathUtil.h>
#include <gvx/NumericConverter.h>
#include <krv/import.h>
#include <krv/import_data.h>
#include <krv/krv.h>
#include <krv/transform.h>
#include <krv/repair.h>
#include <krv/wire_sheet.h>

#include "procedural/ProfileSheetRoad.h"
#include "procedural/ScopedTemporaryStream.h"
#include "kernel/KRVAssertionHook.h"
#include "kernel/KRVWarnings.h"

#include <memory>

namespace GVX {

// Flattens the outer loop and the inner loops into one list, outer curves first, and has
// FacesFromCurves build the faces from it. Nothing in that list marks where one loop ends and the
// next begins. Only pointers are copied, so the curves still belong to the caller and are not
// destroyed here.
std::vector<FACE*> KRVProfileDataUtil::ConvertProfileDataToKRVFace(KRV::krv_array<curve*> const& outer,
                                                                   std::vector<KRV::krv_array<curve*>> const& inners,
                                                                   EventManager const* eventManager,
                                                                   ProfilePlane const& plane, HISTORY_STREAM* target,
                                                                   Import::ImportSettings* importSettings) {
    // Inner loops alone build nothing: without an outer loop the result is empty.
    if (outer.size() == 0) return {};
    // Declared before the stream so that it is destroyed after it; the stream is torn down while
    // this scope is still in force.
    KRVGlobalDataSaveRestore scope;
    ScopedTemporaryStream stream;
    std::vector<curve*> curves(outer.data(), outer.data() + outer.size());
    for (auto const& inner : inners) curves.insert(curves.end(), inner.data(), inner.data() + inner.size());
    return FacesFromCurves(curves, plane, target, importSettings, eventManager);
}

// Makes one edge per curve, asks the kernel for the plane of the whole set in a single is_planar
// call, then compares that plane with the argument: direction first, offset second. Every step
// that fails warns and ends the test with false.
bool KRVProfileDataUtil::CurveLiesInPlane(std::vector<curve*> const& curves,
                                          std::pair<Position, UnitVector> const& plane,
                                          EventManager const* eventManager) {
    KRV::krv_array<EDGE*> edges;
    for (curve* c : curves) {
        EDGE* edge = nullptr;
        outcome result = ZKI_CONSTRUCT::edge_from_curve(c, edge, nullptr, 0);
        if (!result.ok()) {
            ReportOutcomeWarning("CurveLiesinPlane: ZKI_CONSTRUCT::edge_from_curve failed with ", eventManager, result,
                                 kProfileUtilRole);
            return false;
        }
        edges.push_back(edge);
    }
    int kind = 0;
    KRV::position point;
    KRV::unit_vector normal;
    outcome result = ZKI_QUERY::is_planar(edges.count(), edges.data(), kind, point, normal);
    if (!result.ok()) {
        ReportOutcomeWarning("CurveLiesInPlane: ZKI_CONSTRUCT::edge_from_curve failed with ", eventManager, result, kProfileUtilRole);
        return false;
    }
    if (kind != 2) {
        ReportWarning("CurveLiesInPlane: Curve is non planar", eventManager, kProfileUtilRole);
        return false;
    }
    KRV::unit_vector planeNormal(plane.second.X(), plane.second.Y(), plane.second.Z());
    // Either sense of the normal will do: a curve plane with normal (0,0,-1) matches a given
    // normal of (0,0,1).
    if (!KRV::biparallel(planeNormal, normal, MathUtil::kLINEARTOLERANCE)) {
        ReportWarning("CurveLiesInPlane: Plane defined by planar curve is not parallel to the plane of input argument 'plane'",
                      eventManager, kProfileUtilRole);
        return false;
    }
    KRV::position planePoint(plane.first.X(), plane.first.Y(), plane.first.Z());
    // Signed offset of the found point along the given normal. It measures the gap between the
    // planes only because they are already known to be parallel. With planePoint (0,0,0), normal
    // (0,0,1) and point (4,7,5) it is 5 and the curves are rejected; with point (4,7,0) it is 0
    // and they pass.
    double distance = KRV::dot(point - planePoint, planeNormal);
    if (!MathUtil::IsEqual(distance, 0.0, MathUtil::kLINEARTOLERANCE * MathUtil::kLINEARTOLERANCE)) {
        ReportWarning("CurveLiesInPlane: Planar curve does not lie in the plane of input argument 'plane'. There is a "
                      "distance between them",
                      eventManager, kProfileUtilRole);
        return false;
    }
    return true;
}

// All or nothing. One adapter may yield several curves; they are appended in adapter order with no
// record of which adapter made them. An empty result can mean a failure or an empty input, and
// only the warning tells them apart. The caller owns the returned curves.
std::vector<curve*> KRVProfileDataUtil::ConvertCurveDataInterfacesToKRVCurves(
    std::vector<CurveDataInterface*> const& adapters, Import::ImportSettings* importSettings,
    EventManager const* eventManager) {
    std::vector<curve*> out;
    for (CurveDataInterface* adapter : adapters) {
        KRV::krv_array<curve*> made;
        outcome result = Import::make_curves_from_data_interface(adapter, made, importSettings);
        if (!result.ok()) {
            ReportOutcomeWarning("CurveLiesInPlane: Import::make_curves_from_data_interface failed!, ", eventManager,
                                 result, kProfileUtilRole);
            // Nothing made so far is handed out, so nothing of it may stay alive.
            for (curve* c : out) KRV::curve_xs::destroy(c).set_checked();
            return {};
        }
        out.insert(out.end(), made.data(), made.data() + made.size());
    }
    return out;
}

// Goes on past curves that fail, and returns true even then, so a caller has to read failures.
// That count restarts at zero, while out is appended to: with four curves of which the second
// fails, three edges are added and failures is 1.
bool KRVProfileDataUtil::ConvertKRVCurveToKRVEdge(KRV::krv_array<curve*> const& curves, HISTORY_STREAM* stream,
                                                  EventManager const* eventManager, std::vector<EDGE*>& out,
                                                  int& failures) {
    KRVGlobalDataSaveRestore scope;
    KRVHistoryUtil::SetActiveHistoryStream(stream);
    failures = 0;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        EDGE* edge = nullptr;
        outcome result = ZKI_CONSTRUCT::edge_from_curve(curves[i], edge, nullptr, 0);
        if (!result.ok()) {
            ReportOutcomeWarning("ConvertKRVCurveToKRVEdge: ZKI_CONSTRUCT::edge_from_curve failed with ", eventManager,
                                 result, kProfileUtilRole);
            ++failures;
        } else if (!edge) {
            // An ok outcome without an edge also counts as a failure, which keeps null pointers
            // out of the list.
            ++failures;
        } else {
            out.push_back(edge);
        }
    }
    return true;
}

namespace {

// Repairs only when the check lists a problem or a warning. A check that fails is reported, and
// the two lists still decide.
void HealKRVBody(BODY* body, EventManager const* eventManager) {
    KRVGlobalDataSaveRestore scope;
    // The body's own stream is made active, so that the repair works in the stream the body
    // belongs to and not in whichever was active before.
    KRVHistoryUtil::SetActiveHistoryStream(KRVUtil::BodyToEntity(body));
    ZKI_REPAIR repair(body);
    KRV::krv_array<KRV::check_problem> problems, warnings;
    outcome result = repair.check(problems, warnings);
    if (!result.ok()) ReportOutcomeWarning("HealKRVBody: ZKI_REPAIR::check failed.", eventManager, result, kProfileUtilRole);
    if (problems.size() > 0 || warnings.size() > 0) repair.repair(0, nullptr).set_checked();
}

}  // namespace

// Joins the edges into one wire body and heals it. The edges are given to the maker to consume, so
// the caller must not use them afterwards. Null means no edges were given or no wire was made.
BODY* KRVProfileDataUtil::CreateWireBodyFromCurves(std::vector<EDGE*> const& edges, HISTORY_STREAM* stream,
                                                   double tolerance, EventManager const* eventManager) {
    if (edges.empty()) return nullptr;
    BODY* body = nullptr;
    {
        KRVGlobalDataSaveRestore scope;
        KRVHistoryUtil::SetActiveHistoryStream(stream);
        KRVErrorChecker checker(static_cast<ComponentRoleEnum>(3));
        ZKI_MAKE_WIRE_FROM_EDGES maker;
        maker.set_check_for_self_ints(false).set_checked();
        maker.set_tolerance(tolerance).set_checked();
        // The maker wants a writable array and the argument is const, so the pointers are copied;
        // the edges are the same objects.
        std::vector<EDGE*> consumed(edges);
        checker = maker.add_edges_to_consume(NumericConverter::SizeToInt(consumed.size()), consumed.data());
        try {
            checker = maker.make_wire(body);
        } catch (KRVException const& failure) {
            ReportKRVExceptionWarning("KRVProfileDataUtil::CreateWireBodyFromCurves: ZKI_MAKE_WIRE_FROM_EDGES::make_wire failed!",
                                      eventManager, failure, kProfileUtilRole);
            RunAssertionHook("KRVProfileDataUtil::CreateWireBodyFromCurves");
            // Keeps whatever make_wire had stored before it threw from reaching the healing step
            // or the caller.
            body = nullptr;
        }
    }
    // Runs after the block has closed, so the making's scope and checker are gone before
    // HealKRVBody sets up its own.
    if (body) HealKRVBody(body, eventManager);
    return body;
}

// The array keeps its old pointers, which no longer lead to curves; the caller must not read them
// or destroy them a second time.
void KRVProfileDataUtil::DestroyKRVCurves(KRV::krv_array<curve*> const& curves) {
    for (std::size_t i = 0; i < curves.size(); ++i) KRV::curve_xs::destroy(curves[i]).set_checked();
}

}  // namespace GVX
