// Sectioned solids and surfaces: the cross sections as loft sections, the directrix as
// the centre line, each closed area lofted along it in G1 runs, holes taken off or added.
#include "procedural/KRVProceduralGeometryConverter.h"

#include <gvxkrv/KRVBoolean.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVProfileDataUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/StringUtil.h>
#include <krv/import.h>
#include <krv/krv.h>

#include "kernel/KRVWarnings.h"
#include "procedural/CenterlineLoft.h"
#include "procedural/KRVDirectrixWire.h"
#include "procedural/KRVSectionedBodyData.h"
#include "procedural/ProfileLoftSections.h"
#include "procedural/ScopedTemporaryStream.h"

namespace GVX {

namespace {

// One area's (or one hole's) sections over every cross section, with their mapping points.
struct LoftInputs {
    // The two vectors run in step: entry i of both belongs to cross section i, in the order of the
    // Add calls, so add a section only through Add.
    std::vector<ZKI_LOFT_COMMON::SECTION> sections;
    std::vector<std::vector<KRV::position>> mappings;
    void Add(LoftSection const& s) {
        sections.push_back(s.section);
        mappings.push_back(s.points);
    }
};

}  // namespace

// Gathers the sections of all cross sections first and lofts afterwards, because a loft needs the
// same area from every one of them. Failures end with false, but a directrix without a wire,
// unequal hole counts or a failed hole loft only give a warning.
bool KRVProceduralGeometryConverter::ConvertSectionedSolidHorizontalToKRVBody(KRVSectionedBodyData const* data,
                                                                             UTF8String& error) {
    if (!data) {
        error = "nullptr passed to ConvertSectionedSolidHorizontalToKRVBody";
        return false;
    }
    std::size_t n = 0, m = 0;
    if (data->NumberOfCrossSections(n) != kDataSuccess) {
        error = "ISectionedSolidHorizontalData::NumberOfCrossSections failed.";
        return false;
    }
    if (data->NumberOfCrossSectionPositions(m) != kDataSuccess) {
        error = "ISectionedSolidHorizontalData::NumberOfCrossSectionPositions failed.";
        return false;
    }
    // The loop below reads section i and placement i with the same index, so 3 sections with 2
    // placements cannot be paired and are refused.
    if (n != m) {
        error = "NumberOfCrossSectionPositions and NumberOfCrossSections does not match.";
        return false;
    }
    Import::ImportSettings importSettings;
    SetImportPointTolerance(&importSettings);
    // Locals go in reverse order, so the saved kernel state is put back last, after the curves and
    // the temporary stream are gone.
    KRVGlobalDataSaveRestore scope;
    ScopedTemporaryStream temporary;
    HISTORY_STREAM* stream = temporary.get();
    KRV::krv_array<curve*> directrixCurves;
    // Holds a reference, so the curves assigned further down are destroyed too, on early returns
    // as well. It must stay declared after the stream to run before the stream goes.
    struct DestroyCurves {
        KRV::krv_array<curve*>& curves;
        ~DestroyCurves() { KRVProfileDataUtil::DestroyKRVCurves(curves); }
    } destroyCurves{directrixCurves};
    ProfileWireCache cache;

    std::vector<KRV::transf> transforms;
    // Indexed by cross section first and by area second. The lofting loop walks it the other way
    // round, taking one area through all cross sections.
    std::vector<std::vector<ProfileLoftSections>> crossSections;
    for (std::size_t i = 0; i < n; ++i) {
        IProfileData const* profile = nullptr;
        if (data->CrossSectionAt(i, profile) != kDataSuccess) {
            error = "ISectionedSolidHorizontalData::CrossSectionAt failed.";
            return false;
        }
        Matrix3d placement;
        if (data->CrossSectionPositionAt(i, placement) != kDataSuccess) {
            error = "ISectionedSolidHorizontalData::CrossSectionPositionAt failed.";
            return false;
        }
        KRV::transf t;
        KRVUtil::KRVTransf(placement, t);
        transforms.push_back(t);
        std::vector<ProfileWires> wires;
        // The empty entry must exist before the conversion, which fills it through back().
        crossSections.emplace_back();
        if (!ConvertProfileToSections(profile, cache, m_eventManager, stream, &importSettings, t, wires,
                                      crossSections.back(), error))
            return false;
    }
    // Tested after the loop, so a faulty single section is reported by its own error first.
    // Passing it also guarantees that crossSections[0] exists below.
    if (n < 2) {
        error = "Unsufficient number of cross sections. There should be at least 2 of them.";
        return false;
    }
    ICurveData const* directrix = nullptr;
    if (data->Directrix(directrix) != kDataSuccess) {
        error = "The sectioned body's directrix getter failed.";
        return false;
    }
    LoftSection centreLine;
    DirectrixWire wire = ConvertDirectrixToKRVWireBody(directrix, stream, m_eventManager, &importSettings);
    directrixCurves = wire.second;
    // Without a wire the conversion goes on: centreLine stays empty and the areas are lofted with
    // no curve to follow.
    if (wire.first) {
        if (!ExtractSection(wire.first, centreLine, error)) return false;
    } else {
        ReportWarning(
            "KRVProceduralSolidConverter::ConvertSectionedSolidHorizontalToKRVBody: ConvertDirectrixCurveDataToKRVEntity "
            "failed to convert directrix curve to KRV curve",
            m_eventManager, kComponentRoleUnspecified);
    }
    std::vector<SplitPoint> splits;
    CenterlineLoftSplitter splitter(m_eventManager, centreLine, directrix, &transforms, importSettings.get_point_tol());
    if (!splitter.Split(splits)) {
        error = "SplitCenterlineToG1Segments failed.";
        return false;
    }
    // Points into the local centreLine, or is null when that has no coedges, so centreLine must
    // outlive the lofts.
    ZKI_LOFT_COMMON::SECTION const* follow = centreLine.section.coedges().empty() ? nullptr : &centreLine.section;
    // Outer loops and holes go through the same function, so both follow the same centre line and
    // are cut at the same split points. A null result means that the loft failed.
    auto loft = [&](LoftInputs const& in) {
        if (splits.empty()) {
            outcome last;
            BODY* body = CenterlineLoft(m_eventManager, in.sections, follow, in.mappings, data->IsSolid(), last,
                                        SplitPoint{0, std::nullopt}, 0);
            last.set_checked();
            return body;
        }
        return SegmentedCenterlineLoft(m_eventManager, in.sections, follow, in.mappings, splits, data->IsSolid());
    };
    // The first cross section sets how many areas are lofted. If it has 2 and a later one has 1,
    // area 0 passes the size test and area 1 ends with the error.
    std::size_t const areas = crossSections[0].size();
    for (std::size_t a = 0; a < areas; ++a) {
        std::size_t const h = crossSections[0][a].holes.size();
        bool useHoles = h > 0;
        LoftInputs outer;
        std::vector<IProfileData const*> profiles;
        for (auto const& section : crossSections) {
            if (section.size() < a + 1) {
                error = UTF8String("Unsufficient number of cross section components. There should be ") +
                        StringUtil::FromSizet(areas, "%llu") + " components";
                return false;
            }
            // With 2 holes in the first section and 1 in the third, the holes of this area are
            // dropped but its outer loops are still collected. Clearing useHoles also stops
            // further comparisons, so the warning comes once for each area.
            if (useHoles && section[a].holes.size() != h) {
                ReportWarning("KRVProceduralSolidConverter::ConvertSectionedSolidHorizontalToKRVBody: count of inner "
                              "loops missmatch. We'll ignore all inner loops in the cross sections",
                              m_eventManager, kComponentRoleUnspecified);
                useHoles = false;
            }
            outer.Add(section[a].outer);
            profiles.push_back(section[a].profile);
        }
        // Set before the lofts of each area, so that their bodies are made in the temporary
        // stream.
        KRVHistoryUtil::SetActiveHistoryStream(stream);
        BODY* body = loft(outer);
        if (!body) return false;
        // Holes are matched by index alone: hole j of one section is joined to hole j of the next.
        // Three sections with 2 holes each give two lofts of three sections.
        for (std::size_t j = 0; useHoles && j < h; ++j) {
            LoftInputs hole;
            for (auto const& section : crossSections) hole.Add(section[a].holes[j]);
            BODY* holeBody = loft(hole);
            // A hole that cannot be lofted is left out and the area's body is kept.
            if (!holeBody) {
                PostWarning(error);
                continue;
            }
            // In place, so that the result stays in the conversion's stream.
            body = KRVBoolean(m_eventManager, kComponentRoleUnspecified)
                       .DoNonCopyingBoolean(holeBody, body, data->IsSolid() ? KRVBoolean::kSubtract : KRVBoolean::kUnite);
            if (!body) break;
        }
        AddResultBody(body, profiles);
    }
    // The placements already went into the sections through t, so no further placement is passed
    // here.
    ApplyTransform(Matrix3d());
    return true;
}

// The caller gets no return value: a failed conversion shows only as a warning that carries the
// error text.
void KRVProceduralGeometryConverter::ConvertSectionedBody(KRVSectionedBodyData const& data) {
    UTF8String error;
    if (!ConvertSectionedSolidHorizontalToKRVBody(&data, error))
        ReportWarning(kProceduralMessagePrefix + error, m_eventManager, static_cast<ComponentRoleEnum>(1));
}

}  // namespace GVX
