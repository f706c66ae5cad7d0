// The sheet road of the profile face makers: a private stream per call and the faces of a sheet.
#include "procedural/ProfileSheetRoad.h"

#include <gvxkrv/KRVHistoryUtil.h>

#include <gvx/KRVConversionSettings.h>
#include <gvx/MathUtil.h>
#include <gvx/NumericConverter.h>
#include <krv/import.h>
#include <krv/krv.h>
#include <krv/transform.h>
#include <krv/wire_sheet.h>

#include "kernel/KRVWarnings.h"

namespace GVX {

// Builds a planar sheet from kernel curves and copies its faces into a target stream, and answers
// whether the settings ask for curve splitting, which is false when there are no settings.
// FacesFromCurves checks each kernel outcome before going on, and a failure ahead of the copying
// posts a warning and gives an empty list. The target becomes the active stream only just before
// the copying, so the earlier steps run under the stream the caller left active.
bool WantSplit(KRVConversionSettings const* settings) {
    return settings && settings->WantSplitCompositeAndPolylineCurvesForProceduralGeometry();
}

// The sheet road shared by both face makers: sheet from the curves (projected when
// they lie in the plane), its transform baked, its faces copied into the target.
// Answers the copies in face order; empty after a posted failure.
std::vector<FACE*> FacesFromCurves(std::vector<curve*>& curves, KRVProfileDataUtil::ProfilePlane const& plane,
                                   HISTORY_STREAM* target, Import::ImportSettings* importSettings,
                                   EventManager const* eventManager) {
    ZKI_SHEET_FROM_PROFILE_CURVES maker;
    maker.set_gap_tol(importSettings ? importSettings->get_point_tol() : MathUtil::kLINEARTOLERANCE).set_checked();
    outcome result = maker.add_curves(NumericConverter::SizeToInt(curves.size()), curves.data());
    if (!result.ok()) {
        ReportOutcomeWarning("ConvertProfileCurveToFaces: ZKI_SHEET_FROM_PROFILE_CURVES::add_curve_data_interfaces failed!, ",
                             eventManager, result, kProfileUtilRole);
        return {};
    }
    BODY* sheet = nullptr;
    // Projection is used only when a plane is given and the curves are found to lie in it.
    // Otherwise the maker gets no plane from here and works from the curves alone.
    if (plane && KRVProfileDataUtil::CurveLiesInPlane(curves, *plane, eventManager)) {
        Position const& p = plane->first;
        UnitVector const& n = plane->second;
        result = maker.create_planar_sheet_from_projected_curves(KRV::position(p.X(), p.Y(), p.Z()),
                                                                 KRV::unit_vector(n.X(), n.Y(), n.Z()), sheet);
        if (!result.ok()) {
            ReportOutcomeWarning(
                "ConvertProfileCurveToFaces: ZKI_SHEET_FROM_PROFILE_CURVES::create_planar_sheet_from_projected_curves failed!, ",
                eventManager, result, kProfileUtilRole);
            return {};
        }
    } else {
        result = maker.create_planar_sheet(sheet);
        if (!result.ok()) {
            ReportOutcomeWarning("ConvertProfileCurveToFaces: ZKI_SHEET_FROM_PROFILE_CURVES::create_planar_sheet failed!, ",
                                 eventManager, result, kProfileUtilRole);
            return {};
        }
    }
    // The transform belongs to the sheet body, whereas the faces are copied one by one without it.
    // It is therefore applied to the geometry first, unless it is null or identity.
    KRV::transf const* own = sheet->transform();
    if (own && !own->identity()) {
        result = ZKI_AFFINE_TRANSFORM::apply_transform(sheet);
        if (!result.ok()) {
            ReportOutcomeWarning(
                "KRVProfileDataUtil::ConvertProfileDataToKRVFace: ZKI_AFFINE_TRANSFORM::apply_transform failed with error status ",
                eventManager, result, kProfileUtilRole);
            return {};
        }
    }
    KRV::krv_array<FACE*> faces;
    result = ZKI_QUERY::get_faces(sheet, faces);
    if (!result.ok()) {
        ReportOutcomeWarning("ConvertProfileCurveToFaces: ZKI_QUERY::get_faces failed!, ", eventManager, result, kProfileUtilRole);
        return {};
    }
    // This function does not switch back, so the target is still the active stream when it
    // returns.
    KRVHistoryUtil::SetActiveHistoryStream(target);
    std::vector<FACE*> copies;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        FACE* copy = nullptr;
        result = ZKI_COPY::copy_face(faces[i], copy);
        if (!result.ok() || !copy) {
            ReportOutcomeWarning(
                "KRVProfileDataUtil::ConvertProfileDataToKRVFace: ZKI_COPY::copy_face failed with error status ",
                eventManager, result, kProfileUtilRole);
            // A face that fails to copy is skipped, so the copies keep their order but not their
            // index: if the second of three fails, the third sits at index 1.
            continue;
        }
        copies.push_back(copy);
    }
    return copies;
}

}  // namespace GVX
