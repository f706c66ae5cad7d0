// The curve and surface adapter factories with their fixed order of kinds, the statistics counting and
// the face lookup up the framework owner chain.
#include <gvxkrv/KRVConversionBodyData.h>
#include <gvxkrv/KRVConversionCompositeCurveData.h>
#include <gvxkrv/KRVConversionConicCurveData.h>
#include <gvxkrv/KRVConversionDataUtility.h>
#include <gvxkrv/KRVConversionDerivedSurfaceData.h>
#include <gvxkrv/KRVConversionEllipseData.h>
#include <gvxkrv/KRVConversionEvaluatedCurveData.h>
#include <gvxkrv/KRVConversionHelixData.h>
#include <gvxkrv/KRVConversionIntCurveData.h>
#include <gvxkrv/KRVConversionNurbsCurveData.h>
#include <gvxkrv/KRVConversionOffsetCurveData.h>
#include <gvxkrv/KRVConversionPolyLineData.h>
#include <gvxkrv/KRVConversionPowerBasisCurveData.h>
#include <gvxkrv/KRVConversionRayData.h>
#include <gvxkrv/KRVConversionStraightData.h>
#include <gvxkrv/KRVConversionSurfaceKindData.h>
#include <gvxkrv/KRVConversionTransformedCurveData.h>
#include <gvxkrv/KRVConversionTrimmedCurveData.h>

#include <gvx/IGradientData.h>
#include <gvx/ISegmentedReferenceData.h>
#include <gvx/ISpiralData.h>
#include <gvx/ISurfaceData.h>
#include <gvx/ITopologyData.h>

#include <string>

#include "kernel/KRVAssertionHook.h"

namespace GVX::KRVConversionDataUtility {

namespace {

// First match decides, in this order.
CurveDataInterface* MakeCurveAdapter(ICurveData* data, EntityDataInterface const* owner, char const*& key) {
    if (auto* d = dynamic_cast<ICompositeCurveData*>(data)) {
        key = "ICurve.Type.Composite.Count";
        return new KRVConversionCompositeCurveData(d, owner);
    }
    if (auto* d = dynamic_cast<IConicData*>(data)) {
        key = "ICurve.Type.Conic.Count";
        return new KRVConversionConicCurveData(d, owner);
    }
    if (auto* d = dynamic_cast<IEllipseData*>(data)) {
        key = "ICurve.Type.Ellipse.Count";
        return new KRVConversionEllipseData(d, owner);
    }
    if (auto* d = dynamic_cast<IEvaluatedCurveData*>(data)) {
        key = "ICurve.Type.Evaluated.Count";
        return new KRVConversionEvaluatedCurveData(d, owner);
    }
    if (auto* d = dynamic_cast<IHelixData*>(data)) {
        key = "ICurve.Type.Helix.Count";
        return new KRVConversionHelixData(d, owner);
    }
    if (auto* d = dynamic_cast<IIntCurveData*>(data)) {
        key = "ICurve.Type.IntCurve.Count";
        return new KRVConversionIntCurveData(d, owner);
    }
    if (auto* d = dynamic_cast<INurbsCurveData*>(data)) {
        key = "ICurve.Type.Nurbs.Count";
        return new KRVConversionNurbsCurveData(d, owner);
    }
    if (auto* d = dynamic_cast<ISpiralData*>(data)) {
        key = "ICurve.Type.Spiral.Count";
        INurbsCurveData* spline = d->ToSplineData();
        return spline ? new KRVConversionNurbsCurveData(spline, owner) : nullptr;
    }
    // Alignment curves go in as their tessellation, when it is answered with 0 as given.
    if (auto* d = dynamic_cast<IGradientData*>(data)) {
        key = "ICurve.Type.PolyLine.Count";
        IPolyLineData* polyline = nullptr;
        bool const made = d->TessellatedGradientCurve(polyline) == kDataSuccess && polyline;
        return made ? new KRVConversionPolyLineData(polyline, owner) : nullptr;
    }
    if (auto* d = dynamic_cast<ISegmentedReferenceData*>(data)) {
        key = "ICurve.Type.PolyLine.Count";
        IPolyLineData* polyline = nullptr;
        bool const made = d->TessellatedSegmentedReferenceCurve(polyline) == kDataSuccess && polyline;
        return made ? new KRVConversionPolyLineData(polyline, owner) : nullptr;
    }
    if (auto* d = dynamic_cast<IOffsetCurveData*>(data)) {
        key = "ICurve.Type.Offset.Count";
        return new KRVConversionOffsetCurveData(d, owner);
    }
    if (auto* d = dynamic_cast<IPolyLineData*>(data)) {
        key = "ICurve.Type.PolyLine.Count";
        return new KRVConversionPolyLineData(d, owner);
    }
    if (auto* d = dynamic_cast<IPowerBasisCurveData*>(data)) {
        key = "ICurve.Type.PowerBasis.Count";
        return new KRVConversionPowerBasisCurveData(d, owner);
    }
    if (auto* d = dynamic_cast<IRayData*>(data)) {
        key = "ICurve.Type.Ray.Count";
        return new KRVConversionRayData(d, owner);
    }
    if (auto* d = dynamic_cast<IStraightData*>(data)) {
        key = "ICurve.Type.Straight.Count";
        return new KRVConversionStraightData(d, owner);
    }
    if (auto* d = dynamic_cast<ITransformedCurveData*>(data)) {
        key = "ICurve.Type.Transformed.Count";
        return new KRVConversionTransformedCurveData(d, owner);
    }
    if (auto* d = dynamic_cast<ITrimmedCurveData*>(data)) {
        key = "ICurve.Type.Trimmed.Count";
        return new KRVConversionTrimmedCurveData(d, owner);
    }
    key = "ICurve.Type.Unsupported.Count";
    RunAssertionHook("CreateCurveDI: curve data of a kind without import adapter");
    return nullptr;
}

// First match decides, in this order.
SurfaceDataInterface* MakeSurfaceAdapter(ISurfaceData* data, EntityDataInterface const* owner, char const*& key) {
    if (auto* d = dynamic_cast<IBlendSurfaceData*>(data)) {
        key = "ISurface.Type.Blend.Count";
        return new KRVConversionBlendSurfaceData(d, owner);
    }
    if (auto* d = dynamic_cast<IConeData*>(data)) {
        key = "ISurface.Type.Cone.Count";
        return new KRVConversionConeData(d, owner);
    }
    if (auto* d = dynamic_cast<IEvaluatedSurfaceData*>(data)) {
        key = "ISurface.Type.Evaluated.Count";
        return new KRVConversionEvaluatedSurfaceData(d, owner);
    }
    if (auto* d = dynamic_cast<IExtrudedSurfaceData*>(data)) {
        key = "ISurface.Type.Extruded.Count";
        return new KRVConversionExtrudeSurfaceData(d, owner);
    }
    if (auto* d = dynamic_cast<INurbsSurfaceData*>(data)) {
        key = "ISurface.Type.Nurbs.Count";
        return new KRVConversionNurbsSurfaceData(d, owner);
    }
    if (auto* d = dynamic_cast<IOffsetSurfaceData*>(data)) {
        key = "ISurface.Type.Offset.Count";
        return new KRVConversionOffsetSurfaceData(d, owner);
    }
    if (auto* d = dynamic_cast<IPlaneData*>(data)) {
        key = "ISurface.Type.Plane.Count";
        return new KRVConversionPlaneData(d, owner);
    }
    if (auto* d = dynamic_cast<IPlaneToCylinderDeformedSurfaceData*>(data)) {
        key = "ISurface.Type.PlaneToCylinderDeformed.Count";
        return new KRVConversionPlaneToCylinderDeformedSurfaceData(d, owner);
    }
    if (auto* d = dynamic_cast<IPowerBasisSurfaceData*>(data)) {
        key = "ISurface.Type.PowerBasis.Count";
        return new KRVConversionPowerBasisSurfaceData(d, owner);
    }
    if (auto* d = dynamic_cast<IRevolvedSurfaceData*>(data)) {
        key = "ISurface.Type.Revolved.Count";
        return new KRVConversionRevolvedSurfaceData(d, owner);
    }
    if (auto* d = dynamic_cast<IRuledSurfaceData*>(data)) {
        key = "ISurface.Type.Ruled.Count";
        return new KRVConversionRuledSurfaceData(d, owner);
    }
    if (auto* d = dynamic_cast<ISphereData*>(data)) {
        key = "ISurface.Type.Sphere.Count";
        return new KRVConversionSphereData(d, owner);
    }
    if (auto* d = dynamic_cast<ISubsettedSurfData*>(data)) {
        key = "ISurface.Type.Subsetted.Count";
        return new KRVConversionSubsettedSurfaceData(d, owner);
    }
    if (auto* d = dynamic_cast<ITorusData*>(data)) {
        key = "ISurface.Type.Torus.Count";
        return new KRVConversionTorusData(d, owner);
    }
    if (auto* d = dynamic_cast<ITransformedSurfaceData*>(data)) {
        key = "ISurface.Type.Transformed.Count";
        return new KRVConversionTransformedSurfaceData(d, owner);
    }
    key = "ISurface.Type.Unsupported.Count";
    RunAssertionHook("CreateSurfaceDI: surface data of a kind without import adapter");
    return nullptr;
}

}  // namespace

CurveDataInterface* CreateCurveDI(ICurveData* data, EntityDataInterface const* owner,
                                  std::shared_ptr<KRVConvertWorkData> workData) {
    char const* key = "";
    CurveDataInterface* adapter = MakeCurveAdapter(data, owner, key);
    if (workData) CountEntityType(UTF8String(key), workData);
    return adapter;
}

void CountEntityType(UTF8String const& key, std::shared_ptr<KRVConvertWorkData> workData) {
    if (!workData) return;
    std::string const text(key.Value());
    if (workData->LocalEntityCountMap().count(text))
        workData->IncreaseLocalMap(text);
    else
        workData->ResetLocalMap(text);
}

SurfaceDataInterface* CreateSurfaceDI(ISurfaceData* data, EntityDataInterface const* owner) {
    char const* key = "ISurface.Type.Unsupported.Count";
    SurfaceDataInterface* adapter = MakeSurfaceAdapter(data, owner, key);
    if (owner)
        if (auto const* body = FindBody(owner)) CountEntityType(UTF8String(key), body->KRVConvertWorkDataResult());
    return adapter;
}

KRVConversionBodyData const* FindBody(EntityDataInterface const* adapter) {
    if (!adapter) return nullptr;
    EntityDataInterface const* root = adapter;
    while (root->Owner()) root = root->Owner();
    return dynamic_cast<KRVConversionBodyData const*>(root);
}

IFaceData const* GetFaceData(IBaseData const* data) {
    for (IBaseData const* d = data; d; d = d->Owner())
        if (auto const* face = dynamic_cast<IFaceData const*>(d)) return face;
    return nullptr;
}

}  // namespace GVX::KRVConversionDataUtility
