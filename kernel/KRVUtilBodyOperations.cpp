// KRVUtil operations on whole bodies: transforms by kernel transform, by placement and
// between length units, approximation, and wire bodies from kernel-side curves.
#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/Exception.h>
#include <gvx/KRVApproximationSettings.h>
#include <gvx/MathUtil.h>
#include <gvx/TransformUtil.h>
#include <gvxkrv/KRVCurve.h>
#include <krv/approx_body.h>
#include <krv/construct.h>
#include <krv/geometry.h>
#include <krv/operations.h>
#include <krv/wire_sheet.h>
#include <krv/topology.h>
#include <krv/transform.h>

#include "kernel/KRVAssertionHook.h"
#include "kernel/KRVWarnings.h"

namespace GVX {

namespace {

// One edge per kernel curve of the object, in `stream`; an edge failure throws.
void CurveToEdges(KRVCurve const* source, HISTORY_STREAM* stream, std::vector<EDGE*>& edges) {
    KRVGlobalDataSaveRestore scope;
    KRVHistoryUtil::SetActiveHistoryStream(stream);
    KRVErrorChecker checker(kComponentRoleConverter);
    KRV::krv_array<curve*> curves;
    source->Curves(curves);
    for (std::size_t i = 0; i < curves.size(); ++i) {
        // Null entries are skipped, so there can be fewer edges than curves and an edge's index
        // need not match its curve's.
        if (!curves[i]) continue;
        EDGE* edge = nullptr;
        checker = ZKI_CONSTRUCT::edge_from_curve(curves[i], edge, nullptr, 1);
        if (edge) edges.push_back(edge);
    }
}

// A wire body of the edges in `stream`, or null when the kernel makes none.
BODY* EdgesToWireBody(std::vector<EDGE*> const& edges, HISTORY_STREAM* stream, double tolerance) {
    // Returning here keeps the wire maker from being set up with nothing to consume.
    if (edges.empty()) return nullptr;
    KRVGlobalDataSaveRestore scope;
    KRVHistoryUtil::SetActiveHistoryStream(stream);
    KRVErrorChecker checker(kComponentRoleConverter);
    ZKI_MAKE_WIRE_FROM_EDGES maker;
    maker.set_check_for_self_ints(false).set_checked();
    maker.set_tolerance(tolerance).set_checked();
    // The maker is handed a copy of the list, so the caller's own vector stays intact and can
    // still be walked to delete the edges when no wire results.
    std::vector<EDGE*> consumed = edges;
    checker = maker.add_edges_to_consume(static_cast<int>(consumed.size()), consumed.data());
    BODY* body = nullptr;
    // Only make_wire is guarded. A KRVException from it becomes a null body after the hook has
    // run, while one raised by add_edges_to_consume above goes on to the caller.
    try {
        checker = maker.make_wire(body);
    } catch (KRVException const&) {
        body = nullptr;
        RunAssertionHook("KRVUtil::KRVCurveToKRVWireBody make_wire");
    }
    return body;
}

}  // namespace

// Callers must look at both the result and out. A source that is not a KRVCurve, or a null stream,
// gives kValueNotSpecified. A curve that yields no edges gives kValueSpecified with out still
// null. A finished wire gives kValueSpecified with out set, and edges that could not be joined are
// deleted before kValueNotSpecified is returned.
IsValueSpecifiedEnum KRVUtil::KRVCurveToKRVWireBody(ICurve const* source, HISTORY_STREAM* stream, BODY*& out) {
    out = nullptr;
    auto const* kernelCurve = dynamic_cast<KRVCurve const*>(source);
    if (!kernelCurve || !stream) return kValueNotSpecified;
    std::vector<EDGE*> edges;
    CurveToEdges(kernelCurve, stream, edges);
    if (edges.empty()) return kValueSpecified;  // nothing to make a wire of
    out = EdgesToWireBody(edges, stream, MathUtil::kLINEARTOLERANCE);
    if (out) return kValueSpecified;
    // No wire body: the edges made for it would be left in the caller's stream.
    for (EDGE* edge : edges) ZKI_DELETE::delete_all(edge).set_checked();
    return kValueNotSpecified;
}

// A null body or an identity transform returns before the body's history stream is touched.
// Failures go to the error checker rather than to an event manager, unlike in
// ApplyTransformToBody.
void KRVUtil::ApplyEuclideanTransformToBody(BODY* body, KRV::transf const& transform) {
    if (!body || transform.identity()) return;
    KRVErrorChecker checker(kComponentRoleConverter);
    KRVGlobalDataSaveRestore scope;
    KRVHistoryUtil::SetActiveHistoryStream(BodyToEntity(body));
    checker = ZKI_EUCLIDEAN_TRANSFORM::apply_transform(BodyToEntity(body), transform, 0);
}

// Converts the placement to a kernel transform and picks the operation from its content. A failure
// ends in a warning event, not in a return value, so the caller cannot tell from the call itself
// whether the body moved.
void KRVUtil::ApplyTransformToBody(BODY* body, Matrix3d const& placement, EventManager const* eventManager,
                                   bool keepFlags) {
    if (!body || placement.IsIdentity()) return;
    KRV::transf t;
    KRVTransf(placement, t);
    outcome result;
    {
        KRVGlobalDataSaveRestore scope;
        KRVHistoryUtil::SetActiveHistoryStream(BodyToEntity(body));
        // The Euclidean operation is used only without shear and with a scaling of 1 within
        // tolerance. A pure rotation takes this branch; the same rotation with a scaling of 2 goes
        // to the affine one. keepFlags matters only there, and is passed on negated.
        if (!t.shear() && MathUtil::IsEqual(t.scaling(), 1.0, MathUtil::kZEROTOLERANCE))
            result = ZKI_EUCLIDEAN_TRANSFORM::apply_transform(BodyToEntity(body), t, 0);
        else
            result = ZKI_AFFINE_TRANSFORM::apply_transform(body, t, !keepFlags);
    }
    // The outcome is declared outside the block so that it can be read, and the warning posted,
    // after the save/restore scope has ended.
    result.set_checked();
    if (!result.ok())
        ReportWarning("apply_transform failed in KRVUtil::ApplyTransformToBody!", eventManager,
                      kComponentRoleUnspecified);
}

// Without both a body and settings nothing happens. The save version is handed to the kernel only
// when the settings carry one; otherwise the approximation runs with the kernel's own choice.
void KRVUtil::ApproximateKRVBODY(BODY* body, KRVApproximationSettings* settings) {
    if (!body || !settings) return;
    KRVGlobalDataSaveRestore scope;
    KRVHistoryUtil::SetActiveHistoryStream(BodyToEntity(body));
    ZKI_APPROX_BODY approximation(body);
    if (settings->IsApproxForKVTVersionSet())
        approximation.set_approx_for_save_version(settings->ApproxForKVTVersion()).set_checked();
    KRVErrorChecker checker(kComponentRoleReader);
    checker = approximation.approx();
}

// Scales a body in place from one length unit to another. A source unit of 0 counts as unknown
// and, like equal units, leaves the body alone.
void KRVUtil::UnitScaleKRVBodyToTargetUnit(UnitTypeEnum from, UnitTypeEnum to, BODY* body,
                                           EventManager const* eventManager) {
    if (from == 0 || from == to || !body) return;
    Matrix3d placement = TransformUtil::UnitScaleTransform(Matrix3d(), from, to);
    KRV::transf t;
    // A placement without a Transf leaves t at its default value. The identity test that follows
    // then avoids a kernel operation that would change nothing.
    if (Transf const* gvx = placement.GVXTransf()) ConvertGVXTransfToKRVTransf(*gvx, t);
    if (t.identity()) return;
    outcome result;
    {
        KRVGlobalDataSaveRestore scope;
        KRVHistoryUtil::SetActiveHistoryStream(BodyToEntity(body));
        // The affine operation is used directly, without the choice made in ApplyTransformToBody,
        // since a change of unit is a scaling.
        result = ZKI_AFFINE_TRANSFORM::apply_transform(body, t, false);
    }
    result.set_checked();
    if (!result.ok())
        ReportWarning("ZKI_AFFINE_TRANSFORM::apply_transform failed!", eventManager, kComponentRoleUnspecified);
}

}  // namespace GVX
