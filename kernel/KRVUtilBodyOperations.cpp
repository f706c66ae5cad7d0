// KRVUtil operations on whole bodies: transforms by kernel transform, by placement and
// between length units.
#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/MathUtil.h>
#include <gvx/TransformUtil.h>
#include <krv/topology.h>
#include <krv/transform.h>

#include "kernel/KRVWarnings.h"

namespace GVX {

void KRVUtil::ApplyEuclideanTransformToBody(BODY* body, KRV::transf const& transform) {
    if (!body || transform.identity()) return;
    KRVErrorChecker checker(kComponentRoleConverter);
    KRVGlobalDataSaveRestore scope;
    KRVHistoryUtil::SetActiveHistoryStream(BodyToEntity(body));
    checker = ZKI_EUCLIDEAN_TRANSFORM::apply_transform(BodyToEntity(body), transform, 0);
}

void KRVUtil::ApplyTransformToBody(BODY* body, Matrix3d const& placement, EventManager const* eventManager,
                                   bool keepFlags) {
    if (!body || placement.IsIdentity()) return;
    KRV::transf t;
    KRVTransf(placement, t);
    outcome result;
    {
        KRVGlobalDataSaveRestore scope;
        KRVHistoryUtil::SetActiveHistoryStream(BodyToEntity(body));
        if (!t.shear() && MathUtil::IsEqual(t.scaling(), 1.0, MathUtil::kZEROTOLERANCE))
            result = ZKI_EUCLIDEAN_TRANSFORM::apply_transform(BodyToEntity(body), t, 0);
        else
            result = ZKI_AFFINE_TRANSFORM::apply_transform(body, t, !keepFlags);
    }
    result.set_checked();
    if (!result.ok())
        ReportWarning("apply_transform failed in KRVUtil::ApplyTransformToBody!", eventManager,
                      kComponentRoleUnspecified);
}

void KRVUtil::UnitScaleKRVBodyToTargetUnit(UnitTypeEnum from, UnitTypeEnum to, BODY* body,
                                           EventManager const* eventManager) {
    if (from == 0 || from == to || !body) return;
    Matrix3d placement = TransformUtil::UnitScaleTransform(Matrix3d(), from, to);
    KRV::transf t;
    if (Transf const* gvx = placement.GVXTransf()) ConvertGVXTransfToKRVTransf(*gvx, t);
    if (t.identity()) return;
    outcome result;
    {
        KRVGlobalDataSaveRestore scope;
        KRVHistoryUtil::SetActiveHistoryStream(BodyToEntity(body));
        result = ZKI_AFFINE_TRANSFORM::apply_transform(body, t, false);
    }
    result.set_checked();
    if (!result.ok())
        ReportWarning("ZKI_AFFINE_TRANSFORM::apply_transform failed!", eventManager, kComponentRoleUnspecified);
}

}  // namespace GVX
