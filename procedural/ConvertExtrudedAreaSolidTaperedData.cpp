// Worker of tapered extrusions: each closed area of the start profile lofted to the
// matching area of the end profile, its holes' lofts subtracted, then placed.
#include "procedural/KRVProceduralSolidConverter.h"

#include <gvxkrv/KRVBoolean.h>
#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVHistoryUtil.h>

#include <gvx/Exception.h>
#include <gvx/ProceduralBodyData.h>
#include <krv/import.h>
#include <krv/krv.h>
#include <krv/loft.h>

#include "kernel/KRVHistoryCleanup.h"
#include "kernel/KRVWarnings.h"
#include "procedural/ProfileLoftSections.h"

namespace GVX {

// Lofts each area of a start profile to the area at the same index of an end profile, after
// shifting the end sections by the extrusion vector. The converter turns both profiles into
// sections through one cache and one stream, then lofts the outer loops and each pair of holes,
// subtracting every hole body from the outer one. A failed outer loft ends the conversion with
// false, while trouble with holes only posts warnings. Finished areas become result bodies and are
// placed together at the end.
BODY* KRVProceduralSolidConverter::LoftBetweenSections(LoftSection const& start, LoftSection const& end,
                                                       UTF8String& error) {
    try {
        ZKI_LOFT loft;
        KRVErrorChecker checker(static_cast<ComponentRoleEnum>(1));
        ZKI_LOFT_COMMON::SECTION sections[] = {start.section, end.section};
        checker = loft.set_solid(true);
        checker = loft.set_sections(2, sections);
        // Points are paired by index, so the lists must be equally long and not empty: 4 and 4
        // give four mappings, while 4 and 5, or 0 and 0, take the default mapping with a warning.
        if (!start.points.empty() && start.points.size() == end.points.size()) {
            for (std::size_t k = 0; k < start.points.size(); ++k) {
                KRV::position pair[] = {start.points[k], end.points[k]};
                checker = loft.add_mapping(pair);
            }
        } else {
            PostWarning(
                "Start profile and end profile or IExtrudedAreaSolidTaperedData have different count of mapping "
                "points. Default mapping is used.");
            checker = loft.set_default_mappings();
        }
        BODY* body = nullptr;
        checker = loft.build_body(body);
        return body;
    } catch (KRVException const& failure) {
        // The caller decides how much this text weighs: for an outer loop it ends the conversion,
        // for a hole it is posted as a warning.
        error = UTF8String("ZKI_LOFT failed.") + FormatOutcomeError(failure.KRVErrorNumber());
        return nullptr;
    }
}

bool KRVProceduralSolidConverter::ConvertExtrudedAreaSolidTaperedDataToKRVBody(
    IExtrudedAreaSolidTaperedData const* data, UTF8String& error) {
    if (!data) {
        error = "nullptr passed to ConvertExtrudedAreaSolidDataToKRVBody";
        return false;
    }
    IProfileData const* startProfile = nullptr;
    IProfileData const* endProfile = nullptr;
    Matrix3d placement;
    if (!ExtractSweptAreaProfileData(data, error, startProfile, placement) ||
        !ReadValue(data, &IExtrudedAreaSolidTaperedData::EndSweptArea, endProfile,
                   "ISweptAreaSolidData::SweptArea failed.", error))
        return false;
    Import::ImportSettings importSettings;
    importSettings.set_point_tol(GetLinearTolerance());
    KRVGlobalDataSaveRestore scope;
    HISTORY_STREAM* stream = nullptr;
    KRVHistoryUtil::CreateHistoryStream(stream);
    // The stream dies after the cache's (declared later, destroyed first) and before the scope.
    struct StreamGuard {
        HISTORY_STREAM* stream;
        ~StreamGuard() { ClearHistoryStreamNoThrow(stream, true); }
    } guard{stream};
    ProfileWireCache cache;

    std::vector<ProfileWires> startWires, endWires;
    std::vector<ProfileLoftSections> startSections, endSections;
    if (!ConvertProfileToSections(startProfile, cache, m_eventManager, stream, &importSettings, KRV::transf(),
                                  startWires, startSections, error))
        return false;
    Vector extrusion;
    DataReturnCodeEnum const status = data->ExtrusionVector(extrusion);
    KRV::transf move;
    // A vector that is not provided is accepted and leaves the default transform, the same one the
    // start profile was converted with; other failures end the work.
    if (status == kDataSuccess) {
        move = KRV::translate_transf(KRV::vector(extrusion.X(), extrusion.Y(), extrusion.Z()));
    } else if (status != kDataNotProvided) {
        error = "IExtrudedAreaTaperedSolidData::ExtrusionVector failed.";
        return false;
    }
    if (!ConvertProfileToSections(endProfile, cache, m_eventManager, stream, &importSettings, move, endWires,
                                  endSections, error))
        return false;
    // Areas are matched by index alone, so unequal counts leave no valid pairing.
    if (startSections.size() != endSections.size()) {
        error = "Count of sections extracted from start swept area and end swept area is not the same.";
        return false;
    }
    KRVHistoryUtil::SetActiveHistoryStream(stream);
    for (std::size_t i = 0; i < startSections.size(); ++i) {
        ProfileLoftSections const& from = startSections[i];
        ProfileLoftSections const& to = endSections[i];
        BODY* outer = LoftBetweenSections(from.outer, to.outer, error);
        if (!outer) return false;
        // With 2 holes against 1 there is no pairing either, but here the area is kept, lofted
        // from its outer loops only.
        if (from.holes.size() != to.holes.size()) {
            PostWarning("Count of inner loops on start profile and end profile does not match.");
        } else {
            // Ends early once a subtraction has left no outer body to cut further.
            for (std::size_t j = 0; j < from.holes.size() && outer; ++j) {
                BODY* hole = LoftBetweenSections(from.holes[j], to.holes[j], error);
                // The outer body is untouched at this point, so the remaining holes can still be
                // cut from it.
                if (!hole) {
                    PostWarning(error);
                    continue;
                }
                // In place, so that the result stays in the conversion's stream.
                outer = KRVBoolean(m_eventManager, kComponentRoleUnspecified)
                            .DoNonCopyingBoolean(hole, outer, KRVBoolean::kSubtract);
                if (!outer) PostWarning("Subtracting the loft of an inner loop failed: the area is left out.");
            }
        }
        // Both profiles are recorded with the body, since it derives from each of them.
        if (outer) AddResultBody(outer, {from.profile, to.profile});
    }
    ApplyTransform(placement);
    return true;
}

}  // namespace GVX
