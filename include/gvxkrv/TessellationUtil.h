#pragma once
// TessellationUtil (results owned by the object) and TessellationUtilInternal (static
// entries, results owned by the caller): kernel-backed breps to polygon meshes, wire
// breps and kernel-backed curves to polyline curves, breps lump by lump.
//
// Failures: kernel failures while faceting are posted as a GVX::ExceptionEvent of type
// 2 (when an event manager is given) and give null; no kernel exception reaches the
// caller. Unsupported input (null, a curve or brep that is not kernel-backed) gives
// null without a report.

#include <gvxkrv/Export.h>

#include <gvx/IBrep.h>
#include <gvx/IGeometry.h>
#include <gvx/KRVTessellationSettings.h>

#include <memory>
#include <vector>

namespace GVX {

class EventManager;
class ICurve;
class TessellationUtilImpl;

class GVXKRV_EXPORT TessellationUtil {
public:
    // Null settings: the object makes and owns default EditableKRVTessellationSettings.
    explicit TessellationUtil(KRVTessellationSettings const* settings = nullptr,
                              EventManager const* eventManager = nullptr);
    // Deletes owned default settings, then releases every result in the order made.
    ~TessellationUtil();
    TessellationUtil(TessellationUtil const&) = delete;
    TessellationUtil& operator=(TessellationUtil const&) = delete;

    // A polygon mesh, a polyline curve (wire brep) or null; owned by this object.
    IGeometry* TessellateBrep(IBrep const* brep);
    // A polyline curve or null; owned by this object.
    ICurve* TessellateCurve(ICurve const* curve);

private:
    TessellationUtilImpl* m_impl;
};

class GVXKRV_EXPORT TessellationUtilInternal {
public:
    TessellationUtilInternal();
    ~TessellationUtilInternal();

    // As TessellationUtil's, the result owned by the caller (PolygonMesh::Destroy or
    // Curve::Destroy); `planarFaceBoundaries` adds the boundary loops of planar faces.
    static IGeometry* TessellateBrep(IBrep const* brep, KRVTessellationSettings const* settings,
                                     EventManager const* eventManager, bool planarFaceBoundaries);
    static ICurve* TessellateCurve(ICurve const* curve, KRVTessellationSettings const* settings,
                                   EventManager const* eventManager);
    // One PolygonMeshWithSrcBrepInfo per lump of a kernel-backed brep (null entries for
    // lumps that failed); empty for a null, wire or not kernel-backed brep.
    static std::vector<std::unique_ptr<IGeometry>> TessellateKrvBrepForEachLump(
        IBrep const* brep, KRVTessellationSettings const* settings, EventManager const* eventManager,
        bool planarFaceBoundaries);
};

}  // namespace GVX
