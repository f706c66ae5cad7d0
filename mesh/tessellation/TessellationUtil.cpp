// TessellationUtil, TessellationUtilInternal and the dispatch that picks a path per
// request; the release rule of results.
#include <gvxkrv/TessellationUtil.h>

#include "kernel/KRVAssertionHook.h"
#include "kernel/KRVWarnings.h"
#include "kernel/readmodel/KRVBrepImpl.h"
#include "mesh/tessellation/TessellationContext.h"

#include <gvx/Events.h>
#include <gvx/Exception.h>
#include <gvx/PolygonMesh.h>
#include <gvxkrv/Curve.h>

#include <gvxkrv/KRVBrep.h>
#include <gvxkrv/KRVCurve.h>

#include <typeinfo>

namespace GVX {

// Turns breps and curves into display geometry by packing each request into a TessellationContext
// and letting one dispatch choose the path from what the context holds. Kernel curves and wires
// become polylines, other kernel bodies are faceted, and breps without a body need a setting that
// permits the solid definition. TessellationUtil records its answers here and releases them in its
// destructor, so callers must not release them or use them after it is gone. The
// TessellationUtilInternal functions record nothing, which leaves their results to the caller.
// Per-lump requests skip the dispatch and go straight to TessellateLumps.
class TessellationUtilImpl {
public:
    KRVTessellationSettings const* settings = nullptr;
    EventManager const* eventManager = nullptr;
    std::vector<IGeometry*> results;  // one per call, null entries included
    // True only for settings the constructor made itself; settings passed in are borrowed and must
    // outlive this object.
    bool ownsSettings = false;
};

BODY* KernelBodyOf(IBrep const* brep) {
    // A plain kernel brep (the common case) is told by its type alone, without a search
    // of the class graph.
    if (KRVBrep const* plain = PlainKRVBrep(brep)) return plain->Held().body;
    // A class derived from KRVBrep fails the exact type test above and is found here. A null brep
    // or one of another kind ends as null.
    auto const* k = dynamic_cast<KRVBrep const*>(brep);
    return k ? k->Body() : nullptr;
}

namespace {
// Leaves curve null, which is what sends the dispatch down its brep branch. The body is looked up
// once here, and the choice of path rests on whether it is null.
TessellationContext BrepContext(IBrep const* brep, KRVTessellationSettings const* settings,
                                EventManager const* eventManager) {
    TessellationContext context;
    context.brep = brep;
    context.body = KernelBodyOf(brep);
    context.settings = settings;
    context.eventManager = eventManager;
    return context;
}
}  // namespace

IGeometry* DispatchTessellation(TessellationContext const& context, bool planarFaceBoundaries) {
    // Tested before the brep, so planarFaceBoundaries has no effect on a curve request.
    if (context.curve) {
        // The curves stay the kernel-backed curve's.
        KRV::krv_array<curve*> curves;
        context.curve->Curves(curves);
        // A curve object that yields no kernel curves answers null, not an empty polyline curve.
        if (curves.size() == 0) return nullptr;
        return MakePolylineCurve(curves, *context.curve, context.settings);
    }
    if (!context.brep) return nullptr;
    IBrep const& brep = *context.brep;
    // A wire never goes to the faceting paths.
    if (IsWireBrep(brep)) return context.body ? TessellateWireBody(context.brep, context.body, context.settings) : nullptr;
    // A kernel body takes precedence: UseGVXBrep is read only when there is none.
    if (context.body)
        return FacetKRVBody<PolygonMesh>(context, context.brep, context.body, context.settings, planarFaceBoundaries);
    // Breps without a kernel body are faceted through a solid definition only with UseGVXBrep.
    if (context.settings && context.settings->UseGVXBrep())
        return TessellateSolidDefinition(context, context.brep, context.settings, planarFaceBoundaries);
    // Reached by a brep without a body when the settings are null or leave UseGVXBrep off.
    return nullptr;
}

void PostTessellationFailure(EventManager const* eventManager, KRVException const& failure) {
    ReportExceptionEvent(failure, eventManager);
}

void ReleaseTessellationResult(IGeometry* result) {
    // Must come first: typeid on a dereferenced null pointer throws. It also lets the destructor
    // pass the null entries of its results list.
    if (!result) return;
    // A plain mesh (what the kernel faceting gives) by its type alone, as KernelBodyOf.
    if (typeid(*result) == typeid(PolygonMesh)) {
        static_cast<PolygonMesh*>(result)->Destroy();
        return;
    }
    // Meshes of a class derived from PolygonMesh miss the exact test above and are caught here.
    if (auto* mesh = dynamic_cast<PolygonMesh*>(result)) {
        mesh->Destroy();
        return;
    }
    if (auto* curve = dynamic_cast<Curve*>(result)) {
        curve->Destroy();
        return;
    }
    RunAssertionHook("ReleaseTessellationResult: a result of unknown kind is not released");
}

TessellationUtil::TessellationUtil(KRVTessellationSettings const* settings, EventManager const* eventManager)
    : m_impl(new TessellationUtilImpl) {
    m_impl->eventManager = eventManager;
    if (settings) {
        m_impl->settings = settings;
    } else {
        // With defaults in place, calls through this object never pass null settings on, whereas
        // the static-style entries of TessellationUtilInternal hand on whatever they get, null
        // included.
        m_impl->settings = new EditableKRVTessellationSettings();
        m_impl->ownsSettings = true;
    }
}

TessellationUtil::~TessellationUtil() {
    if (m_impl->ownsSettings) delete m_impl->settings;
    // The results live inside the impl, so they are released before it is deleted.
    for (IGeometry* r : m_impl->results) ReleaseTessellationResult(r);
    delete m_impl;
}

IGeometry* TessellationUtil::TessellateBrep(IBrep const* brep) {
    IGeometry* result = TessellationUtilInternal::TessellateBrep(brep, m_impl->settings, m_impl->eventManager, false);
    // Recorded even when null, and once per call: tessellating the same brep twice gives two
    // separate entries.
    m_impl->results.push_back(result);
    return result;
}

ICurve* TessellationUtil::TessellateCurve(ICurve const* curve) {
    ICurve* result = TessellationUtilInternal::TessellateCurve(curve, m_impl->settings, m_impl->eventManager);
    m_impl->results.push_back(result);
    return result;
}

TessellationUtilInternal::TessellationUtilInternal() = default;
TessellationUtilInternal::~TessellationUtilInternal() = default;

IGeometry* TessellationUtilInternal::TessellateBrep(IBrep const* brep, KRVTessellationSettings const* settings,
                                                    EventManager const* eventManager, bool planarFaceBoundaries) {
    if (!brep) return nullptr;
    return DispatchTessellation(BrepContext(brep, settings, eventManager), planarFaceBoundaries);
}

ICurve* TessellationUtilInternal::TessellateCurve(ICurve const* curve, KRVTessellationSettings const* settings,
                                                  EventManager const* eventManager) {
    // A null curve and a curve that is not kernel-backed both fail this cast and answer null.
    auto const* kernelCurve = dynamic_cast<KRVCurve const*>(curve);
    if (!kernelCurve) return nullptr;
    TessellationContext context;
    context.curve = kernelCurve;
    context.settings = settings;
    context.eventManager = eventManager;
    return dynamic_cast<ICurve*>(DispatchTessellation(context, false));
}

// A wire or a brep without a kernel body gives an empty list, whatever UseGVXBrep says, because
// TessellateLumps works on the body alone.
std::vector<std::unique_ptr<IGeometry>> TessellationUtilInternal::TessellateKrvBrepForEachLump(
    IBrep const* brep, KRVTessellationSettings const* settings, EventManager const* eventManager,
    bool planarFaceBoundaries) {
    if (!brep) return {};
    return TessellateLumps(BrepContext(brep, settings, eventManager), planarFaceBoundaries);
}

}  // namespace GVX
