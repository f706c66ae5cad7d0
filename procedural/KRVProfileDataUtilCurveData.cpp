// KRVProfileDataUtil: profile records of framework curve data as planar kernel faces, and
// framework surface data as kernel surfaces.
#include <gvxkrv/KRVConversionDataUtility.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVProfileDataUtil.h>
#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/Exception.h>

#include <gvx/MathUtil.h>
#include <krv/import.h>
#include <krv/import_data.h>
#include <krv/krv.h>

#include "kernel/KRVWarnings.h"
#include "procedural/ProfileSheetRoad.h"
#include "procedural/ScopedTemporaryStream.h"

namespace GVX {

namespace {

// Frees the import adapters of one record.
struct AdapterList {
    // The destructor deletes each entry, so a pointer may be added only once and must not be
    // deleted elsewhere.
    std::vector<CurveDataInterface*> items;
    ~AdapterList() {
        for (CurveDataInterface* a : items) delete a;
    }
};

// Destroys the kernel curves of one record.
struct CurveList {
    // Takes over the curves returned by ConvertCurveDataInterfacesToKRVCurves, which leaves them
    // to its caller.
    std::vector<curve*> items;
    ~CurveList() {
        for (curve* c : items) KRV::curve_xs::destroy(c).set_checked();
    }
};


}  // namespace

// Splits the profile into records and converts each on its own, so a record that yields no face
// does not stop the others. The faces come back in record order, each paired with the profile its
// record names.
std::vector<KRVProfileDataUtil::FaceWithProfile> KRVProfileDataUtil::ConvertProfileDataToKRVFaces(
    IProfileData const* profile, EventManager const* eventManager, HISTORY_STREAM* target,
    KRVConversionSettings const* settings, Import::ImportSettings* importSettings) {
    // Without import settings the library's linear tolerance is used.
    double tolerance = importSettings ? importSettings->get_point_tol() : MathUtil::kLINEARTOLERANCE;
    ProfileDataConverter converter(profile, eventManager, tolerance);
    std::vector<ProfileDataConverter::ProfileCurvesData> records = converter.Convert();
    ProfilePlane plane;
    Position origin;
    Vector normal;
    // One plane serves all records. If the converter has none, plane stays empty and is passed on
    // that way.
    if (converter.GetPlane(origin, normal)) plane.emplace(origin, UnitVector(normal));
    std::vector<FaceWithProfile> out;
    for (auto const& record : records) {
        std::vector<FaceWithProfile> faces =
            ConvertProfileDataToKRVFace(record, plane, target, settings, importSettings, eventManager);
        out.insert(out.end(), faces.begin(), faces.end());
    }
    return out;
}

// Takes one record through adapters, kernel curves and faces. The locals are destroyed in reverse
// order: curves, adapters, stream, then the saved global state. The curves and adapters are thus
// gone once the faces are returned.
std::vector<KRVProfileDataUtil::FaceWithProfile> KRVProfileDataUtil::ConvertProfileDataToKRVFace(
    ProfileDataConverter::ProfileCurvesData const& record, ProfilePlane const& plane, HISTORY_STREAM* target,
    KRVConversionSettings const* settings, Import::ImportSettings* importSettings, EventManager const* eventManager) {
    if (!record.OuterCurve) return {};
    KRVGlobalDataSaveRestore scope;
    ScopedTemporaryStream stream;
    AdapterList adapters;
    CurveDataInterface* outer = KRVConversionDataUtility::CreateCurveDI(record.OuterCurve, nullptr, nullptr);
    // The outer curve is essential: without its adapter the record gives no faces. An inner curve
    // without an adapter is passed over.
    if (!outer) return {};
    // The outer adapter goes in first, and the conversion keeps this order, so the outer curves
    // lead the list given to FacesFromCurves.
    adapters.items.push_back(outer);
    for (ICurveData* inner : record.InnerCurves)
        if (CurveDataInterface* a = KRVConversionDataUtility::CreateCurveDI(inner, nullptr, nullptr))
            adapters.items.push_back(a);
    bool split = WantSplit(settings);
    // Has to happen before the curves are made, because the import is given these settings. The
    // change is made on the caller's object and is still there after this call.
    if (split && importSettings) importSettings->set_interpolate_polylines(false);
    CurveList curves;
    curves.items = ConvertCurveDataInterfacesToKRVCurves(adapters.items, importSettings, eventManager);
    if (curves.items.empty()) return {};
    std::vector<FaceWithProfile> out;
    for (FACE* face : FacesFromCurves(curves.items, plane, target, importSettings, eventManager)) {
        // Works on the finished face in place, so the pointer stored next is the same one.
        if (split) KRVUtil::DecomposeCompositeCurves(face, eventManager);
        out.emplace_back(face, record.Profile);
    }
    return out;
}

// Imports the surface through an adapter that lives only for this call. False means a KRVException
// was caught and reported as a warning.
bool KRVProfileDataUtil::ConvertSurfaceDataToKRVSurface(ISurfaceData* surfaceData, EventManager const* eventManager,
                                                        Import::ImportSettings* importSettings, surface*& out) {
    KRVErrorChecker checker(kProfileUtilRole);
    checker.SetReportPolicy(KRVErrorChecker::kAssertOnly);
    std::unique_ptr<SurfaceDataInterface> adapter(KRVConversionDataUtility::CreateSurfaceDI(surfaceData, nullptr));
    try {
        checker = Import::make_surface_from_data_interface(adapter.get(), out, importSettings);
    } catch (KRVException const& failure) {
        ReportKRVExceptionWarning(
            "KRVProfileDataUtil::ConvertSurfaceDataToKRVSurface issue with converting GVX curve data into KRV curve.",
            eventManager, failure, kProfileUtilRole);
        return false;
    }
    return true;
}

// Imports one curve data object, which may append several kernel curves to out. As above, a caught
// KRVException becomes a warning and false.
bool KRVProfileDataUtil::ConvertCurveDataToKRVCurve(ICurveData const* curveData, EventManager const* eventManager,
                                                    Import::ImportSettings const& importSettings,
                                                    KRV::krv_array<curve*>& out) {
    // The const_cast is there because the factory takes a non-const pointer.
    std::unique_ptr<CurveDataInterface> adapter(
        KRVConversionDataUtility::CreateCurveDI(const_cast<ICurveData*>(curveData), nullptr, nullptr));
    // The import wants settings it can write to, so it is given a copy and the caller's const
    // object stays as it is.
    Import::ImportSettings settings = importSettings;
    KRVErrorChecker checker;
    try {
        checker = Import::make_curves_from_data_interface(adapter.get(), out, &settings);
    } catch (KRVException const& failure) {
        ReportKRVExceptionWarning(
            "KRVProfileDataUtil::ConvertCurveDataToKRVCurve issue with converting GVX curve data into KRV curve.",
            eventManager, failure, kProfileUtilRole);
        return false;
    }
    return true;
}

// Variant of ConvertCurveDataToKRVCurve that accepts null settings, using default ones instead. It
// collects into a local array first, so a failed import adds nothing to out, and earlier entries
// are kept in both cases.
bool KRVProfileDataUtil::ConvertCurveDataToKRVCurves(ICurveData const* curveData, EventManager const* eventManager,
                                                     Import::ImportSettings* importSettings,
                                                     KRV::krv_array<curve*>& out) {
    KRV::krv_array<curve*> made;
    Import::ImportSettings defaults;
    if (!ConvertCurveDataToKRVCurve(curveData, eventManager, importSettings ? *importSettings : defaults, made))
        return false;
    for (std::size_t i = 0; i < made.size(); ++i) out.push_back(made[i]);
    return true;
}

}  // namespace GVX
