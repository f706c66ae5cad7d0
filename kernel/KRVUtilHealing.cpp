// KRVUtil healing: decomposition of composite curves.
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <krv/repair.h>

#include "kernel/KRVWarnings.h"

namespace GVX {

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

}  // namespace GVX
