// Profiles as loft sections: curves, edges and wire bodies of each closed area, the
// per-conversion wire cache, the placing of the wires and their loft sections.
#include "procedural/ProfileLoftSections.h"

#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVProfileDataUtil.h>
#include <gvxkrv/ProfileDataConverter.h>

#include <gvx/ProfileData.h>
#include <krv/accessors.h>
#include <krv/import.h>
#include <krv/krv.h>
#include <krv/operations.h>
#include <krv/transform.h>

#include "kernel/KRVHistoryCleanup.h"
#include "kernel/KRVWarnings.h"

namespace GVX {

namespace {

// Turns a profile into placed wire bodies and the loft sections read from them.
// ConvertProfileToSections drives the work: it asks the cache for copies, and on a miss converts
// the profile to curves, then edges, then wires, and stores copies of the result. Only then are
// the wires moved and their sections extracted. Kernel curves are temporary and are destroyed once
// the wires exist, while the wires stay in the caller's stream. During conversion an area that
// fails is left out; during placing or extraction one failure ends the whole call with a text in
// `error`.
constexpr ComponentRoleEnum kRole = kComponentRoleUnspecified;

// One wire body of edges in `stream`, or null after the warning.
BODY* WireOfEdges(std::vector<EDGE*> const& edges, HISTORY_STREAM* stream, EventManager const* eventManager,
                  double tolerance) {
    BODY* wire = nullptr;
    {
        // The inner block bounds the life of `scope`: it is built before the active stream is
        // switched and destroyed before the warning below is posted.
        KRVGlobalDataSaveRestore scope;
        KRVHistoryUtil::SetActiveHistoryStream(stream);
        wire = KRVProfileDataUtil::CreateWireBodyFromCurves(edges, stream, tolerance, eventManager);
    }
    if (!wire)
        ReportWarning("ConvertProfileEdgesToKRVProfileWire: KRVProfileDataUtil::CreateWireBodyFromCurves failed, ",
                      eventManager, kRole);
    return wire;
}

// The holders are plain structs without a destructor, so their curves must be released through
// here. The pointers inside `areas` are not cleared and must not be used afterwards.
void DestroyAll(std::vector<ProfileKRVCurves> const& areas) {
    for (ProfileKRVCurves const& a : areas) {
        KRVProfileDataUtil::DestroyKRVCurves(a.outer);
        for (auto const& hole : a.holes) KRVProfileDataUtil::DestroyKRVCurves(hole);
    }
}

}  // namespace

// The outer curve is required, while a failing inner curve only posts a warning and the area goes
// on. On false, `out.outer` may already hold some curves, and the caller has to destroy them.
bool KRVProfileDataUtil::ConvertProfileDataToKRVCurve(ProfileDataConverter::ProfileCurvesData const& record,
                                                      EventManager const* eventManager, double tolerance,
                                                      ProfileKRVCurves& out) {
    Import::ImportSettings settings;
    settings.set_point_tol(tolerance);
    if (!ConvertCurveDataToKRVCurve(record.OuterCurve, eventManager, settings, out.outer)) {
        ReportWarning("KRVProfileDataUtil::ConvertProfileDataToKRVCurve issue with converting GVX \"outer\" curve data "
                      "into KRV curve.",
                      eventManager, kRole);
        return false;
    }
    for (ICurveData* inner : record.InnerCurves) {
        KRV::krv_array<curve*> hole;
        if (!ConvertCurveDataToKRVCurve(inner, eventManager, settings, hole))
            ReportWarning("KRVProfileDataUtil::ConvertProfileDataToKRVCurve issue with converting GVX \"inner\" curve "
                          "data into KRV curve.",
                          eventManager, kRole);
        // The list is kept even after a failed conversion, so that DestroyAll still reaches any
        // curves in it. If it yields no edges, ConvertProfileCurvesToKRVEdges drops the hole.
        out.holes.push_back(hole);
    }
    out.profile = record.Profile;
    return true;
}

// A centre line profile bypasses the converter and gives at most one area, without holes. Other
// profiles give one area per converter record whose outer curve converts, so the result can be
// empty or shorter than the list of records. The caller owns the curves in the returned areas.
std::vector<ProfileKRVCurves> KRVProfileDataUtil::ConvertProfileDataToKRVCurves(IProfileData const* profile,
                                                                                EventManager const* eventManager,
                                                                                double tolerance) {
    std::vector<ProfileKRVCurves> areas;
    if (auto const* centre = dynamic_cast<ICenterLineProfileData const*>(profile)) {
        ProfileKRVCurves area;
        area.profile = profile;
        if (ConvertCenterLineProfileDataToKRVCurve(centre, tolerance, 1, eventManager, area.outer))
            areas.push_back(std::move(area));
        else
            DestroyKRVCurves(area.outer);
        return areas;
    }
    ProfileDataConverter converter(profile, eventManager, tolerance);
    for (ProfileDataConverter::ProfileCurvesData const& record : converter.Convert()) {
        ProfileKRVCurves area;
        if (ConvertProfileDataToKRVCurve(record, eventManager, tolerance, area)) {
            areas.push_back(std::move(area));
        } else {
            // The braces copy the holder into a one-element vector; its arrays carry the same
            // curve pointers, so whatever was converted before the failure is released.
            DestroyAll({area});
        }
    }
    return areas;
}

ProfileEdges KRVProfileDataUtil::ConvertProfileCurvesToKRVEdges(KRV::krv_array<curve*> const& outer,
                                                                std::vector<KRV::krv_array<curve*>> const& holes,
                                                                EventManager const* eventManager,
                                                                HISTORY_STREAM* stream) {
    ProfileEdges edges;
    int failures = 0;
    ConvertKRVCurveToKRVEdge(outer, stream, eventManager, edges.outer, failures);
    for (auto const& hole : holes) {
        std::vector<EDGE*> list;
        ConvertKRVCurveToKRVEdge(hole, stream, eventManager, list, failures);
        // An empty list would give no wire later and so cost the whole area. Dropping it means
        // hole indices need not match the input: three holes of which the second has no edges
        // leave two lists.
        if (!list.empty()) edges.holes.push_back(std::move(list));
    }
    return edges;
}

bool ConvertProfileEdgesToKRVProfileWire(ProfileEdges const& edges, HISTORY_STREAM* stream,
                                         EventManager const* eventManager, double tolerance, ProfileWires& out) {
    if (edges.outer.empty()) return false;
    BODY* outer = WireOfEdges(edges.outer, stream, eventManager, tolerance);
    if (!outer) return false;
    KRV::krv_array<WIRE*> wires;
    // The query only checks the outer body; hole bodies are not checked here. Several wires merely
    // cause a warning at this point, but ExtractSection later refuses such a body.
    outcome listed = ZKI_QUERY::get_wires(outer, wires);
    if (!listed.ok()) {
        ReportOutcomeWarning("ConvertProfileEdgesToKRVProfileWire: ZKI_QUERY::get_wires failed with status ",
                             eventManager, listed, kRole);
        return false;
    }
    if (wires.empty()) {
        ReportWarning("ConvertProfileEdgesToKRVProfileWire: No wire created from outer edge curves.", eventManager,
                      kRole);
        return false;
    }
    if (wires.size() > 1)
        ReportWarning("ConvertProfileEdgesToKRVProfileWire: More than one wire created from outer edge curves.",
                      eventManager, kRole);
    out.outer = outer;
    for (auto const& hole : edges.holes) {
        BODY* wire = WireOfEdges(hole, stream, eventManager, tolerance);
        // One failing hole rejects the area, although `out` already has its outer wire by now. Use
        // `out` only after a true result.
        if (!wire) return false;
        out.holes.push_back(wire);
    }
    return true;
}

std::vector<ProfileWires> KRVProfileDataUtil::ConvertProfileDataToKRVSections(IProfileData const* profile,
                                                                              EventManager const* eventManager,
                                                                              HISTORY_STREAM* stream,
                                                                              Import::ImportSettings* importSettings) {
    // The same tolerance serves both the curve conversion and the joining of edges into wires;
    // without import settings it is the kernel's own resolution.
    double const tolerance = importSettings ? importSettings->get_point_tol() : KRV::get_resabs();
    std::vector<ProfileKRVCurves> areas = ConvertProfileDataToKRVCurves(profile, eventManager, tolerance);
    std::vector<ProfileWires> result;
    for (ProfileKRVCurves const& area : areas) {
        ProfileEdges edges = ConvertProfileCurvesToKRVEdges(area.outer, area.holes, eventManager, stream);
        ProfileWires wires;
        if (ConvertProfileEdgesToKRVProfileWire(edges, stream, eventManager, tolerance, wires)) {
            wires.profile = area.profile;
            result.push_back(std::move(wires));
        }
    }
    // The curves are released only after the loop, because each area's edges are built from them.
    DestroyAll(areas);
    return result;
}

ProfileWireCache::ProfileWireCache() { KRVHistoryUtil::CreateHistoryStream(m_stream); }
// The map holds bare pointers to bodies in m_stream, so clearing the stream is what ends the
// cached wires. Wires handed out by Lookup were copied into the caller's stream and do not depend
// on it.
ProfileWireCache::~ProfileWireCache() { ClearHistoryStreamNoThrow(m_stream, true); }

std::vector<ProfileWires> ProfileWireCache::CopyProfileWires(std::vector<ProfileWires> const& wires,
                                                             HISTORY_STREAM* stream) {
    if (!stream) return {};
    KRVGlobalDataSaveRestore scope;
    KRVHistoryUtil::SetActiveHistoryStream(stream);
    auto copy = [](BODY* body) -> BODY* {
        ENTITY* made = nullptr;
        if (!body || !ZKI_COPY::deep_copy(body, made, true, true).ok()) return nullptr;
        return dynamic_cast<BODY*>(made);
    };
    std::vector<ProfileWires> copies;
    for (ProfileWires const& w : wires) {
        ProfileWires c;
        c.profile = w.profile;
        c.outer = copy(w.outer);
        // An outer wire that cannot be copied voids the entire result, not just its area. Lookup
        // then looks like a miss and Store keeps nothing, so a partial set of areas is not passed
        // off as the full profile.
        if (!c.outer) return {};
        // A failed hole stays as null to keep its place in the list. Placing skips it, but
        // ExtractSection then fails on it with an error.
        for (BODY* hole : w.holes) c.holes.push_back(copy(hole));
        copies.push_back(std::move(c));
    }
    return copies;
}

// An empty answer covers a null profile or stream, an unknown key and a failed copy alike;
// ConvertProfileToSections answers each by converting afresh.
std::vector<ProfileWires> ProfileWireCache::Lookup(IProfileData const* profile, HISTORY_STREAM* stream) const {
    if (!profile) return {};
    auto found = m_wires.find(profile->Key());
    if (found == m_wires.end()) return {};
    return CopyProfileWires(found->second, stream);
}

void ProfileWireCache::Store(IProfileData const* profile, std::vector<ProfileWires> const& wires) {
    if (!profile || profile->Key() == 0) return;
    std::vector<ProfileWires> kept = CopyProfileWires(wires, m_stream);
    if (kept.empty()) return;
    m_wires.emplace(profile->Key(), std::move(kept));
}

// Accepts a body with exactly one wire that has at least one coedge. The mapping points are the
// coedges' start positions in wire order, with the final end added for an open wire.
bool ExtractSection(BODY* wire, LoftSection& out, UTF8String& error) {
    if (!wire) {
        error = "ExtractSection: pWireBody is null.";
        return false;
    }
    KRV::krv_array<WIRE*> wires;
    if (!ZKI_QUERY::get_wires(wire, wires).ok()) {
        error = "ExtractSection: ZKI_QUERY::get_wires failed.";
        return false;
    }
    if (wires.empty()) {
        error = "ExtractSection: No wires extracted.";
        return false;
    }
    if (wires.size() > 1) {
        error = "ExtractSection: More than one wire found for one section.";
        return false;
    }
    KRV::krv_array<COEDGE*> coedges;
    if (!ZKI_QUERY::get_coedges(wires[0], coedges).ok()) {
        error = "ZKI_QUERY::get_coedges failed.";
        return false;
    }
    if (coedges.empty()) {
        error = "No coedges extracted from face.";
        return false;
    }
    std::vector<COEDGE*> list(coedges.begin(), coedges.end());
    out.section.set_coedges(static_cast<int>(list.size()), list.data()).set_checked();
    out.points.clear();
    for (COEDGE* c : list) {
        KRV::position p;
        if (KRV::COEDGE_const_xs(c).start_pos(p).ok()) out.points.push_back(p);
    }
    VERTEX const* first = list.front()->start();
    VERTEX const* last = list.back()->end();
    // A closed wire ends at the vertex it began with, so four coedges give four points. An open
    // wire of three coedges has a distinct last vertex, which is added as the fourth point.
    if (first && first != last && last) out.points.push_back(last->point());
    return true;
}

bool ExtractSections(std::vector<ProfileWires> const& wires, std::vector<ProfileLoftSections>& out, UTF8String& error) {
    out.clear();
    // Sizing once up front lets each section be filled in place at the index of its wires. After a
    // false result the entries past the failure are still empty.
    out.resize(wires.size());
    for (std::size_t i = 0; i < wires.size(); ++i) {
        out[i].profile = wires[i].profile;
        if (!ExtractSection(wires[i].outer, out[i].outer, error)) return false;
        for (BODY* hole : wires[i].holes) {
            out[i].holes.emplace_back();
            if (!ExtractSection(hole, out[i].holes.back(), error)) return false;
        }
    }
    return true;
}

bool ConvertProfileToSections(IProfileData const* profile, ProfileWireCache& cache, EventManager const* eventManager,
                              HISTORY_STREAM* stream, Import::ImportSettings* importSettings,
                              KRV::transf const& placement, std::vector<ProfileWires>& wires,
                              std::vector<ProfileLoftSections>& sections, UTF8String& error) {
    KRVGlobalDataSaveRestore scope;
    std::vector<ProfileWires> found = cache.Lookup(profile, stream);
    if (found.empty()) {
        found = KRVProfileDataUtil::ConvertProfileDataToKRVSections(profile, eventManager, stream, importSettings);
        if (found.empty()) {
            error = "ConvertProfileToSections::Failed to convert Profile data to KRV Profile wire.";
            return false;
        }
        // Store must come before the placing below: the cache has to hold unplaced copies, or a
        // later call would apply its own placement on top of this one. On a hit, Lookup has
        // already returned separate copies, so moving them leaves the cached bodies alone.
        cache.Store(profile, found);
    }
    if (!placement.identity()) {
        KRVHistoryUtil::SetActiveHistoryStream(stream);
        for (ProfileWires const& w : found) {
            std::vector<BODY*> bodies{w.outer};
            bodies.insert(bodies.end(), w.holes.begin(), w.holes.end());
            for (BODY* body : bodies) {
                if (!body) continue;
                if (!ZKI_EUCLIDEAN_TRANSFORM::apply_transform(body, placement, 1).ok()) {
                    error = "ZKI_AFFINE_TRANSFORM::apply_transform failed!";
                    return false;
                }
            }
        }
    }
    // The wires are handed over before extraction, so they are filled even when ExtractSections
    // returns false; after a failed placing they are left as the caller passed them.
    wires = found;
    return ExtractSections(wires, sections, error);
}

}  // namespace GVX
