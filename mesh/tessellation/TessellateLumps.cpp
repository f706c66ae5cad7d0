// Per-lump tessellation: the brep's body split into one body per lump, each faceted
// into a PolygonMeshWithSrcBrepInfo marked as a sheet or a solid by that lump alone.
#include "mesh/tessellation/TessellationContext.h"

#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/Exception.h>
#include <gvx/PolygonMeshWithSrcBrepInfo.h>

#include <krv/accessors.h>

namespace GVX {

std::vector<std::unique_ptr<IGeometry>> TessellateLumps(TessellationContext const& context,
                                                        bool planarFaceBoundaries) {
    std::vector<std::unique_ptr<IGeometry>> result;
    if (!context.brep || IsWireBrep(*context.brep) || !context.body) return result;
    std::vector<std::unique_ptr<BODY, KRVBodyHistoryStreamDeleter>> owned;
    try {
        KRV::krv_array<BODY*> lumps;
        KRVUtil::SeparateLump(context.body, lumps, context.eventManager).set_checked();
        for (std::size_t i = 0; i < lumps.size(); ++i) owned.emplace_back(lumps[i]);
    } catch (KRVException const& failure) {
        // A failure while splitting the body stays inside, as every tessellation
        // failure does: posted, and nothing answered.
        PostTessellationFailure(context.eventManager, failure);
        return result;
    }
    for (auto const& lump : owned) {
        PolygonMeshWithSrcBrepInfo* mesh = FacetKRVBody<PolygonMeshWithSrcBrepInfo>(
            context, context.brep, lump.get(), context.settings, planarFaceBoundaries);
        if (mesh) {
            bool const sheet = KRV::BODY_const_xs(lump.get()).is_sheet_body();
            mesh->SetSourceIBrepGeomType(sheet ? IBrep::kProducerGeometrySheet : IBrep::kProducerGeometrySolid);
            mesh->SetSourceIBrepType(sheet ? IBrep::kBrepTypeSheet : IBrep::kBrepTypeClosedSolid);
        }
        result.emplace_back(mesh);
    }
    return result;
}

}  // namespace GVX
