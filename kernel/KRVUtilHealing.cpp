// KRVUtil healing: decomposition of composite curves and removal of sliver volumes.
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <krv/repair.h>

#include "kernel/KRVWarnings.h"

namespace GVX {

// True means the kernel call succeeded, not that a curve was actually split. A null entity gives
// false without a warning.
bool KRVUtil::DecomposeCompositeCurves(ENTITY* entity, EventManager const* eventManager) {
    if (!entity) return false;
    KRVGlobalDataSaveRestore scope;
    KRVHistoryUtil::SetActiveHistoryStream(entity);
    outcome result = ZKI_HEAL::decompose_composite_curves(entity);
    if (result.ok()) return true;
    ReportWarning("KRVUtil::DecomposeCompositeCurves: KRVUtilDecomposeCompositeCurves failed!", eventManager,
                  kComponentRoleUnspecified);
    return false;
}

// True only when the call succeeded and the kernel reported a change. False therefore has three
// meanings: no body, nothing to repair, or a failure. Only the failure posts a warning, so a
// caller who must tell them apart needs the event manager.
bool KRVUtil::RepairSliverVolumes(BODY* body, double tolerance, EventManager const* eventManager) {
    if (!body) return false;
    KRVGlobalDataSaveRestore scope;
    KRVHistoryUtil::SetActiveHistoryStream(BodyToEntity(body));
    bool changed = false;
    outcome result = ZKI_HEAL::repair_sliver_volumes(body, tolerance, changed);
    result.set_checked();
    if (result.ok()) return changed;
    ReportWarning("KRVUtil::RepairSliverVolumes: ZKI_HEAL::repair_sliver_volumes failed!", eventManager,
                  kComponentRoleUnspecified);
    return false;
}

}  // namespace GVX
