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

#include <cstddef>
#include <string>

#include "import/TypeMemo.h"
#include "kernel/KRVAssertionHook.h"

namespace GVX::KRVConversionDataUtility {

namespace {

// One kind of a factory: its statistics key, the kind's interface in the data (null when
// the data is not of it), the adapter over that interface.
template <class Data, class Adapter>
struct Kind {
    std::string key;  // built once: counting a kind allocates nothing
    // Returns void* so that entries for different interfaces fit into one table. The address is
    // that of the kind's interface inside the object, not of the object itself.
    void* (*cast)(Data*);
    // Must be given the address that cast of the same entry produced, because the interface type
    // is lost in between.
    Adapter* (*make)(void*, EntityDataInterface const*);
};

template <class Interface, class Data>
void* Cast(Data* data) {
    // The result of the dynamic_cast is already adjusted to Interface before it turns into void*.
    // Make relies on exactly that address.
    return dynamic_cast<Interface*>(data);
}

template <class Interface, class Made, class Adapter>
Adapter* Make(void* kindData, EntityDataInterface const* owner) {
    // Going back from void* adjusts nothing, so this is valid only for an address obtained as
    // Interface*. Passing the plain Data pointer here would break when the interface sits at
    // another offset.
    return new Made(static_cast<Interface*>(kindData), owner);
}

template <class Interface, class Made>
Kind<ICurveData, CurveDataInterface> CurveKind(char const* key) {
    // Cast and Make are filled from one Interface argument, so the two functions of an entry
    // cannot disagree about the type behind the void*.
    return {key, &Cast<Interface, ICurveData>, &Make<Interface, Made, CurveDataInterface>};
}

template <class Interface, class Made>
Kind<ISurfaceData, SurfaceDataInterface> SurfaceKind(char const* key) {
    return {key, &Cast<Interface, ISurfaceData>, &Make<Interface, Made, SurfaceDataInterface>};
}

// A spiral goes in as the spline the framework derives from it. Without a spline the result is
// null, although the kind has matched and its key is already chosen, so the curve still counts as
// a spiral.
CurveDataInterface* MakeSpiral(void* kindData, EntityDataInterface const* owner) {
    INurbsCurveData* spline = static_cast<ISpiralData*>(kindData)->ToSplineData();
    return spline ? new KRVConversionNurbsCurveData(spline, owner) : nullptr;
}

// Alignment curves go in as their tessellation, when it is answered with 0 as given.
CurveDataInterface* MakeGradient(void* kindData, EntityDataInterface const* owner) {
    IPolyLineData* polyline = nullptr;
    // The raw framework status is compared here, not the mapped one. A polyline that comes with
    // any other status is dropped, and so is a success without a polyline.
    bool const made =
        static_cast<IGradientData*>(kindData)->TessellatedGradientCurve(polyline) == kDataSuccess && polyline;
    return made ? new KRVConversionPolyLineData(polyline, owner) : nullptr;
}

// Follows the same rule as the gradient. Both entries carry the polyline key, so the statistics do
// not tell these curves from plain polylines.
CurveDataInterface* MakeSegmentedReference(void* kindData, EntityDataInterface const* owner) {
    IPolyLineData* polyline = nullptr;
    bool const made = static_cast<ISegmentedReferenceData*>(kindData)->TessellatedSegmentedReferenceCurve(polyline) ==
                          kDataSuccess &&
                      polyline;
    return made ? new KRVConversionPolyLineData(polyline, owner) : nullptr;
}

// First match decides, in this order.
Kind<ICurveData, CurveDataInterface> const kCurveKinds[] = {
    CurveKind<ICompositeCurveData, KRVConversionCompositeCurveData>("ICurve.Type.Composite.Count"),
    CurveKind<IConicData, KRVConversionConicCurveData>("ICurve.Type.Conic.Count"),
    CurveKind<IEllipseData, KRVConversionEllipseData>("ICurve.Type.Ellipse.Count"),
    CurveKind<IEvaluatedCurveData, KRVConversionEvaluatedCurveData>("ICurve.Type.Evaluated.Count"),
    CurveKind<IHelixData, KRVConversionHelixData>("ICurve.Type.Helix.Count"),
    CurveKind<IIntCurveData, KRVConversionIntCurveData>("ICurve.Type.IntCurve.Count"),
    CurveKind<INurbsCurveData, KRVConversionNurbsCurveData>("ICurve.Type.Nurbs.Count"),
    {"ICurve.Type.Spiral.Count", &Cast<ISpiralData, ICurveData>, &MakeSpiral},
    {"ICurve.Type.PolyLine.Count", &Cast<IGradientData, ICurveData>, &MakeGradient},
    {"ICurve.Type.PolyLine.Count", &Cast<ISegmentedReferenceData, ICurveData>, &MakeSegmentedReference},
    CurveKind<IOffsetCurveData, KRVConversionOffsetCurveData>("ICurve.Type.Offset.Count"),
    CurveKind<IPolyLineData, KRVConversionPolyLineData>("ICurve.Type.PolyLine.Count"),
    CurveKind<IPowerBasisCurveData, KRVConversionPowerBasisCurveData>("ICurve.Type.PowerBasis.Count"),
    CurveKind<IRayData, KRVConversionRayData>("ICurve.Type.Ray.Count"),
    CurveKind<IStraightData, KRVConversionStraightData>("ICurve.Type.Straight.Count"),
    CurveKind<ITransformedCurveData, KRVConversionTransformedCurveData>("ICurve.Type.Transformed.Count"),
    CurveKind<ITrimmedCurveData, KRVConversionTrimmedCurveData>("ICurve.Type.Trimmed.Count"),
};

// First match decides, in this order.
Kind<ISurfaceData, SurfaceDataInterface> const kSurfaceKinds[] = {
    SurfaceKind<IBlendSurfaceData, KRVConversionBlendSurfaceData>("ISurface.Type.Blend.Count"),
    SurfaceKind<IConeData, KRVConversionConeData>("ISurface.Type.Cone.Count"),
    SurfaceKind<IEvaluatedSurfaceData, KRVConversionEvaluatedSurfaceData>("ISurface.Type.Evaluated.Count"),
    SurfaceKind<IExtrudedSurfaceData, KRVConversionExtrudeSurfaceData>("ISurface.Type.Extruded.Count"),
    SurfaceKind<INurbsSurfaceData, KRVConversionNurbsSurfaceData>("ISurface.Type.Nurbs.Count"),
    SurfaceKind<IOffsetSurfaceData, KRVConversionOffsetSurfaceData>("ISurface.Type.Offset.Count"),
    SurfaceKind<IPlaneData, KRVConversionPlaneData>("ISurface.Type.Plane.Count"),
    SurfaceKind<IPlaneToCylinderDeformedSurfaceData, KRVConversionPlaneToCylinderDeformedSurfaceData>(
        "ISurface.Type.PlaneToCylinderDeformed.Count"),
    SurfaceKind<IPowerBasisSurfaceData, KRVConversionPowerBasisSurfaceData>("ISurface.Type.PowerBasis.Count"),
    SurfaceKind<IRevolvedSurfaceData, KRVConversionRevolvedSurfaceData>("ISurface.Type.Revolved.Count"),
    SurfaceKind<IRuledSurfaceData, KRVConversionRuledSurfaceData>("ISurface.Type.Ruled.Count"),
    SurfaceKind<ISphereData, KRVConversionSphereData>("ISurface.Type.Sphere.Count"),
    SurfaceKind<ISubsettedSurfData, KRVConversionSubsettedSurfaceData>("ISurface.Type.Subsetted.Count"),
    SurfaceKind<ITorusData, KRVConversionTorusData>("ISurface.Type.Torus.Count"),
    SurfaceKind<ITransformedSurfaceData, KRVConversionTransformedSurfaceData>("ISurface.Type.Transformed.Count"),
};

// The first matching kind (N for none) and the place of its interface in the data.
struct Found {
    std::size_t kind;
    // Null exactly when kind is N; otherwise it is ready to be passed to make of that entry.
    void* kindData;
};

// Both depend on the data's type alone, so a body of many curves of a few types walks
// the chain (a failed cast each) once per type.
template <class Data, class Adapter, std::size_t N>
Found KindOf(Data* data, Kind<Data, Adapter> const (&kinds)[N]) {
    // Null data has no type to look up, so it leaves here as "no kind" and is reported by
    // MakeAdapter like an unsupported one.
    if (!data) return {N, nullptr};
    struct Seen {
        std::size_t kind = N;
        std::ptrdiff_t offset = 0;  // of the kind's interface in the complete object
    };
    // One memo exists for each combination of Data, Adapter and N, and the table itself is not
    // part of that. A second table with the same three would be answered with the indices of the
    // first.
    static detail::TypeMemo<Seen> kindOfType;
    char* const whole = const_cast<char*>(detail::CompleteObject(data));
    // Stores a distance instead of an address, because the address belongs to one object. If the
    // object starts at 1000 and the interface at 1016, 16 is kept; another object of that type at
    // 5000 then gives 5016.
    Seen const seen = kindOfType.Get(data, whole, [&] {
        // The lowest matching index wins, so data that implements two of the interfaces gets the
        // adapter listed first. Reordering a table can therefore change which adapter is made.
        for (std::size_t k = 0; k < N; ++k)
            if (void* kindData = kinds[k].cast(data)) return Seen{k, static_cast<char*>(kindData) - whole};
        return Seen{};
    });
    // The kind decides whether there was a match. An offset of 0 cannot, since an interface may
    // well sit at the start of its object.
    return {seen.kind, seen.kind == N ? nullptr : whole + seen.offset};
}

// The unsupported keys live as long as the tables' keys, because MakeAdapter hands out the address
// of a key and not a copy.
std::string const kUnsupportedCurve = "ICurve.Type.Unsupported.Count";
std::string const kUnsupportedSurface = "ISurface.Type.Unsupported.Count";

// Sets key on both paths, so callers may dereference it without a test. A null result does not
// imply the unsupported key: a spiral without a spline returns null under its own key.
template <class Data, class Adapter, std::size_t N>
Adapter* MakeAdapter(Data* data, EntityDataInterface const* owner, Kind<Data, Adapter> const (&kinds)[N],
                     std::string const& unsupported, char const* complaint, std::string const*& key) {
    Found const found = KindOf(data, kinds);
    if (found.kind == N) {
        // The key is set before the hook runs and before the null return, so that a rejected curve
        // or surface can still be counted.
        key = &unsupported;
        RunAssertionHook(complaint);
        return nullptr;
    }
    key = &kinds[found.kind].key;
    return kinds[found.kind].make(found.kindData, owner);
}

// Adds one to the counter `key`.
void Count(std::string const& key, KRVConvertWorkData& workData) {
    // Increasing is reserved for keys already in the map. A new key goes through ResetLocalMap,
    // which has to leave it at one for the totals to be right.
    if (workData.LocalEntityCountMap().count(key))
        workData.IncreaseLocalMap(key);
    else
        workData.ResetLocalMap(key);
}

}  // namespace

CurveDataInterface* CreateCurveDI(ICurveData* data, EntityDataInterface const* owner,
                                  std::shared_ptr<KRVConvertWorkData> workData) {
    std::string const* key = nullptr;
    CurveDataInterface* adapter = MakeAdapter(data, owner, kCurveKinds, kUnsupportedCurve,
                                              "CreateCurveDI: curve data of a kind without import adapter", key);
    // Counts after the adapter is made and whether or not there is one. Curve children arrive with
    // an empty pointer and are skipped here, so a composite counts once and its components do not.
    if (workData) Count(*key, *workData);
    return adapter;
}

void CountEntityType(UTF8String const& key, std::shared_ptr<KRVConvertWorkData> workData) {
    if (workData) Count(std::string(key.Value()), *workData);
}

// Takes no statistics argument, unlike the curve factory, and looks for them through the owner
// instead. Base and supporting surfaces made for another surface are therefore counted too,
// provided their owner chain ends in a body.
SurfaceDataInterface* CreateSurfaceDI(ISurfaceData* data, EntityDataInterface const* owner) {
    std::string const* key = nullptr;
    SurfaceDataInterface* adapter = MakeAdapter(data, owner, kSurfaceKinds, kUnsupportedSurface,
                                                "CreateSurfaceDI: surface data of a kind without import adapter", key);
    // Without an owner, a body at the root or a statistics object, the adapter is returned
    // uncounted. The reference named work keeps the returned shared pointer alive until the count
    // is done.
    if (owner)
        if (auto const* body = FindBody(owner))
            if (auto const& work = body->KRVConvertWorkDataResult()) Count(*key, *work);
    return adapter;
}

KRVConversionBodyData const* FindBody(EntityDataInterface const* adapter) {
    if (!adapter) return nullptr;
    // Starts at the adapter itself, so a body without an owner finds itself.
    EntityDataInterface const* root = adapter;
    while (root->Owner()) root = root->Owner();
    // Only the topmost owner is tested. A chain that ends in anything but a body gives null, even
    // if a body occurs further down.
    return dynamic_cast<KRVConversionBodyData const*>(root);
}

// Climbs the framework's owners, not the adapters'. The data itself is tested first, so a face
// returns itself and otherwise the nearest enclosing face wins; null data or a chain without a
// face gives null.
IFaceData const* GetFaceData(IBaseData const* data) {
    for (IBaseData const* d = data; d; d = d->Owner())
        if (auto const* face = dynamic_cast<IFaceData const*>(d)) return face;
    return nullptr;
}

}  // namespace GVX::KRVConversionDataUtility
