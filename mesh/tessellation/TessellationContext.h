#pragma once
// Private: the request every tessellation path works on, and the paths' entries
// (TessellationUtil.cpp: DispatchTessellation, ReleaseTessellationResult;
// FacetKRVBody.cpp: FacetKRVBody; TessellateLumps.cpp: TessellateLumps;
// TessellateSolidDefinition.cpp: TessellateSolidDefinition).

#include <gvx/IBrep.h>
#include <gvx/KRVTessellationSettings.h>
#include <gvxkrv/KRVBrep.h>

#include "kernel/readmodel/KRVBrepImpl.h"

#include <krv/containers.h>
#include <krv/values.h>

#include <memory>
#include <typeinfo>
#include <vector>

class BODY;
class curve;

namespace GVX {

class EventManager;
class GVXCurve;
class KRVException;
class ICurve;
class KRVCurve;
class PolygonMesh;
class PolygonMeshWithSrcBrepInfo;

// Made on the stack for one call, never stored. Exactly one of brep and curve is set.
struct TessellationContext {
    IBrep const* brep = nullptr;
    // The kernel body of a kernel-backed brep (its whole body, also while one lump is
    // faceted): relative tolerances are scaled by its box. Null for other breps.
    BODY* body = nullptr;
    KRVCurve const* curve = nullptr;  // a kernel-backed curve
    KRVTessellationSettings const* settings = nullptr;  // may be null
    EventManager const* eventManager = nullptr;         // may be null
};

// The brep when it is a plain KRVBrep (told by its type alone), whose held values can
// be read in place; null otherwise.
inline KRVBrep const* PlainKRVBrep(IBrep const* brep) {
    return brep && typeid(*brep) == typeid(KRVBrep) ? static_cast<KRVBrep const*>(brep) : nullptr;
}
// The kernel body behind a kernel-backed brep, or null.
BODY* KernelBodyOf(IBrep const* brep);
// Wire geometry (SrcGeomType 5 or 6, or 0 with BrepType_ex 4).
inline bool IsWireBrep(IBrep const& brep) {
    KRVBrep const* plain = PlainKRVBrep(&brep);
    IBrep::ProducerGeometryTypeEnum t = plain ? plain->Held().srcGeomType : brep.SrcGeomType();
    return t == IBrep::kProducerGeometryWire || t == IBrep::kProducerGeometryCurves ||
           (t == IBrep::kProducerGeometryUnknown && brep.BrepType_ex() == IBrep::kBrepTypeWire);
}

IGeometry* DispatchTessellation(TessellationContext const& context, bool planarFaceBoundaries);
// Posts a kernel failure as an ExceptionEvent of type 2 (nothing without a manager).
void PostTessellationFailure(EventManager const* eventManager, KRVException const& failure);
// Releases by dynamic type: PolygonMesh::Destroy; anything else raises the assertion hook.
void ReleaseTessellationResult(IGeometry* result);

// The kernel faceting of `body` into a new mesh of kind M (owned by the caller), or
// null after posting the kernel failure. `brep` gives id, label and attributes.
template <class M>
M* FacetKRVBody(TessellationContext const& context, IBrep const* brep, BODY* body,
                KRVTessellationSettings const* settings, bool planarFaceBoundaries);
extern template PolygonMesh* FacetKRVBody<PolygonMesh>(TessellationContext const&, IBrep const*, BODY*,
                                                       KRVTessellationSettings const*, bool);
extern template PolygonMeshWithSrcBrepInfo* FacetKRVBody<PolygonMeshWithSrcBrepInfo>(
    TessellationContext const&, IBrep const*, BODY*, KRVTessellationSettings const*, bool);

// WirePolylines.cpp: polyline curves (the caller releases them with Curve::Destroy).
class Curve;
Curve* TessellateWireBody(IBrep const* brep, BODY* body, KRVTessellationSettings const* settings);
Curve* MakePolylineCurve(KRV::krv_array<curve*> const& curves, IGeometry const& source,
                         KRVTessellationSettings const* settings);
std::vector<GVXCurve*> ApproximateCurvesByPolylines(KRV::krv_array<curve*> const& curves,
                                                    KRVTessellationSettings const* settings);
bool ApproximateCurveByPolyline(curve const* c, std::vector<KRV::position>& points, double tolerance, bool relative);

// A brep without a kernel body faceted through a solid definition (settings non-null):
// a new mesh in unit 13, owned by the caller; partial after a posted kernel failure,
// without geometry when the solid definition cannot be made; null only for a null brep.
PolygonMesh* TessellateSolidDefinition(TessellationContext const& context, IBrep const* brep,
                                       KRVTessellationSettings const* settings, bool planarFaceBoundaries);

std::vector<std::unique_ptr<IGeometry>> TessellateLumps(TessellationContext const& context,
                                                        bool planarFaceBoundaries);

}  // namespace GVX
