// Centre-line lofts of sectioned bodies, cut into runs of sections along one coedge each.
#include "procedural/CenterlineLoft.h"

#include <gvxkrv/KRVErrorChecker.h>

#include <gvx/Exception.h>
#include <gvx/ICompositeCurveData.h>
#include <gvx/IPolyLineData.h>
#include <krv/accessors.h>
#include <krv/boolean.h>
#include <krv/errors.h>
#include <krv/geometry.h>
#include <krv/intersect.h>
#include <krv/operations.h>

#include "kernel/KRVWarnings.h"
#include "procedural/ProfileLoftSections.h"

namespace GVX {

namespace {

constexpr ComponentRoleEnum kRole = kComponentRoleUnspecified;

// The two failures that SegmentedCenterlineLoft answers by lofting again without a centre line.
bool ContinuityFailure(int error) {
    return error == KRV::err::loft_g1_continuity || error == KRV::err::loft_section_continuity;
}

}  // namespace

// Composites are searched recursively, and one curved component is enough for false. A composite
// whose count cannot be read or is below 1 counts as linear, and null components are passed over;
// a null curve gives false.
bool IsPiecewiseLinearCurveData(ICurveData const* curve) {
    if (dynamic_cast<IPolyLineData const*>(curve) || dynamic_cast<IStraightData const*>(curve)) return true;
    if (auto const* composite = dynamic_cast<ICompositeCurveData const*>(curve)) {
        int count = 0;
        if (composite->NumComponents(count) != kDataSuccess || count < 1) return true;
        for (int i = 0; i < count; ++i) {
            ICurveData* part = nullptr;
            composite->ComponentCurve(i, part);
            if (part && !IsPiecewiseLinearCurveData(part)) return false;
        }
        return true;
    }
    return false;
}

CenterlineLoftSplitter::CenterlineLoftSplitter(EventManager const* eventManager, LoftSection const& centreLine,
                                               ICurveData const* directrix, std::vector<KRV::transf> const* transforms,
                                               double tolerance)
    : m_eventManager(eventManager), m_centreLine(centreLine), m_directrix(directrix), m_transforms(transforms),
      m_tolerance(tolerance) {}

// Tells whether the plane of a section crosses the given stretch of the curve. Failure to build
// the plane or to intersect counts as no hit.
bool CenterlineLoftSplitter::SectionPlaneHitsCurve(KRV::transf const& transform, curve const* c,
                                                   KRV::interval const& range,
                                                   std::optional<KRV::position> const& startPos,
                                                   std::optional<KRV::position> const& endPos) const {
    // The plane passes through the section's origin; row 2 of the affine part is the image of the
    // local z axis and serves as its normal.
    KRV::vector const t = transform.translation();
    plane* cut = KRV::plane_xs::make(KRV::position(t.x(), t.y(), t.z()), KRV::normalise(transform.affine().row(2)));
    if (!cut) return false;
    // Frees the plane on each way out. It is declared before hits, so the intersector is destroyed
    // first and never outlives the plane it was given.
    struct Destroy {
        plane* p;
        ~Destroy() { KRV::surface_xs::destroy(p).set_checked(); }
    } destroy{cut};
    ZKI_ICS hits(c, cut);
    hits.set_tolerance(m_tolerance);
    if (!hits.compute().ok()) return false;
    KRV::krv_array<KRV::curve_surface_int> found;
    if (hits.get_intersections(found) == 0) return false;
    double const tol2 = m_tolerance * m_tolerance;
    for (KRV::curve_surface_int const& h : found) {
        if (range.contains(h.param, 0.0)) return true;
        // Rounding can put a hit at an end of the edge just outside its range. The parameter slack
        // of 0.001 has no fixed length in space, so such a hit must also lie within the tolerance
        // of one of the end positions.
        if (range.contains(h.param, 0.001) &&
            ((startPos && (h.point - *startPos).len_sq() < tol2) || (endPos && (h.point - *endPos).len_sq() < tol2)))
            return true;
    }
    return false;
}

// Finds the first unbroken run of sections, from start on, whose planes cross the coedge. If
// sections 3, 4, 5 and 8 cross it, first is 3 and last is 5. Both stay unset when the result is
// false.
bool CenterlineLoftSplitter::FindSectionsOnCoedge(COEDGE* coedge, std::size_t start, std::size_t& first,
                                                  std::size_t& last) const {
    std::size_t const n = m_transforms->size();
    if (start >= n || !coedge || !coedge->edge() || !coedge->edge()->geometry()) return false;
    EDGE* edge = coedge->edge();
    KRV::interval range;
    if (!KRV::EDGE_const_xs(edge).param_range(range).ok()) return false;
    std::optional<KRV::position> startPos, endPos;
    KRV::position p;
    if (KRV::COEDGE_const_xs(coedge).start_pos(p).ok()) startPos = p;
    if (coedge->end()) endPos = coedge->end()->point();
    bool found = false;
    for (std::size_t k = start; k < n; ++k) {
        if (SectionPlaneHitsCurve((*m_transforms)[k], edge->geometry(), range, startPos, endPos)) {
            if (!found) first = k;
            found = true;
            last = k;
        } else if (found) {
            // Stopping at the first miss keeps out later sections whose planes happen to cross the
            // same coedge again.
            break;
        }
    }
    return found;
}

// Called for the coedges in order; cursor carries the last section of the previous run. The search
// starts at that section again, since it may lie on the joint of both coedges. With seven
// sections, hits 0 to 3 on the first coedge and 3 to 6 on the second give split points 0, 3 and 6.
void CenterlineLoftSplitter::AddCoedgeSplitPoints(std::vector<COEDGE*> const& coedges, std::size_t k,
                                                  std::size_t& cursor, bool lastCoedge,
                                                  std::vector<SplitPoint>& out) const {
    std::size_t first = 0, last = 0;
    if (FindSectionsOnCoedge(coedges[k], cursor, first, last)) {
        // Closes the previous run when there is a gap. If the first coedge ends at section 3 and
        // the second begins at 4, a point at 3 without a coedge is added, so that sections 3 to 4
        // are joined by a run with no centre line.
        if (cursor < first && !out.empty() && out.back().section < cursor) out.push_back({cursor, std::nullopt});
        out.push_back({first, k});
        cursor = last;
        if (!lastCoedge) return;
        if (last > first) out.push_back({last, k});
    } else if (!lastCoedge) {
        return;
    }
    std::size_t const n = m_transforms->size();
    // Sections after the last hit are covered by one final run up to n - 1. If no coedge was hit,
    // the list stays empty.
    if (!out.empty() && out.back().section < n - 1) out.push_back({n - 1, std::nullopt});
}

// A curved directrix is split by coedge, a piecewise linear one at each section, so that
// neighbouring sections are lofted in pairs with no centre line.
bool CenterlineLoftSplitter::Split(std::vector<SplitPoint>& out) const {
    out.clear();
    if (!IsPiecewiseLinearCurveData(m_directrix)) {
        std::vector<COEDGE*> const& coedges = m_centreLine.section.coedges();
        if (coedges.empty()) {
            ReportWarning("CenterlineLoftSplitter::Split: Centerline with no co-edges.", m_eventManager, kRole);
            return false;
        }
        std::size_t cursor = 0;
        for (std::size_t k = 0; k < coedges.size(); ++k)
            AddCoedgeSplitPoints(coedges, k, cursor, k + 1 == coedges.size(), out);
        return true;
    }
    for (std::size_t k = 0; k < m_transforms->size(); ++k) out.push_back({k, std::nullopt});
    return true;
}

// Lofts count sections from start.section on, following one coedge of the centre line if start
// names one. A null result means failure, and last then tells at which kernel error, if a kernel
// step was reached.
BODY* CenterlineLoft(EventManager const* eventManager, std::vector<ZKI_LOFT_COMMON::SECTION> const& sections,
                     ZKI_LOFT_COMMON::SECTION const* centreLine, std::vector<std::vector<KRV::position>> const& mappings,
                     bool solid, outcome& last, SplitPoint const& start, std::size_t count) {
    std::size_t const n = sections.size();
    if (n < 2) {
        ReportWarning("CenterlineLoft: At least 2 sections are required", eventManager, kRole);
        return nullptr;
    }
    // A count of 0 stands for n, which passes the range check below only when starting at section
    // 0.
    if (count == 0) count = n;
    if (count < 2) {
        ReportWarning("CenterlineLoft: At least 2 sections to loft are required", eventManager, kRole);
        return nullptr;
    }
    // n is at least 2 here, so the unsigned n - 1 cannot wrap.
    if (start.section >= n - 1) {
        ReportWarning("CenterlineLoft: Starting section is out of range", eventManager, kRole);
        return nullptr;
    }
    if (start.section + count > n) {
        ReportWarning("CenterlineLoft: Number of section is out of range", eventManager, kRole);
        return nullptr;
    }
    ZKI_LOFT_COMMON::SECTION one;
    ZKI_LOFT_COMMON::SECTION const* follow = nullptr;
    if (centreLine && start.coedge) {
        std::vector<COEDGE*> const& coedges = centreLine->coedges();
        if (*start.coedge < coedges.size()) {
            COEDGE* c = coedges[*start.coedge];
            one.set_coedges(1, &c).set_checked();
            follow = &one;
        } else {
            // Not fatal: follow stays null and the loft is built without a centre line.
            ReportWarning("CenterlineLoft: Index of co-edge is out of range", eventManager, kRole);
        }
    }
    try {
        ZKI_CENTERLINE_LOFT loft;
        KRVErrorChecker checker(static_cast<ComponentRoleEnum>(1));
        // last is set before the checker sees the outcome, so the caller can still read the error
        // of the failed step after an exception.
        auto step = [&](outcome const& o) {
            last = o;
            checker = o;
        };
        step(loft.set_solid(solid));
        std::vector<ZKI_LOFT_COMMON::SECTION> range(sections.begin() + static_cast<long>(start.section),
                                                    sections.begin() + static_cast<long>(start.section + count));
        step(loft.set_sections_and_centerline(static_cast<int>(count), range.data(), follow));
        // Usable mappings have one list for each of the n sections, and the lists of this run are
        // equally long; otherwise index m below could run past the end of one.
        bool valid = mappings.size() == n && start.section < mappings.size();
        for (std::size_t s = start.section; valid && s < start.section + count; ++s)
            valid = mappings[s].size() == mappings[start.section].size();
        if (valid) {
            // mappings is ordered by section, then point, whereas add_mapping receives one line
            // across the run. With four sections, line m collects the m-th point of each of the
            // four.
            for (std::size_t m = 0; m < mappings[start.section].size(); ++m) {
                std::vector<KRV::position> points;
                for (std::size_t s = start.section; s < start.section + count; ++s) points.push_back(mappings[s][m]);
                step(loft.add_mapping(points.data()));
            }
        } else {
            ReportWarning("CenterlineLoft: Mapping points are invalid. Default mapping is used.", eventManager, kRole);
            step(loft.set_default_mappings());
        }
        BODY* body = nullptr;
        step(loft.build_body(body));
        return body;
    } catch (KRVException const& failure) {
        // Continuity failures are left unreported here because the caller finds them in last and
        // tries again.
        if (!ContinuityFailure(failure.KRVErrorNumber()))
            ReportKRVExceptionWarning("CenterlineLoft: ZKI_CENTERLINE_LOFT failed.", eventManager, failure, kRole);
        return nullptr;
    }
}

// Lofts between neighbouring split points, which must be in ascending order, and joins the pieces
// into one body. Fewer than two split points give null.
BODY* SegmentedCenterlineLoft(EventManager const* eventManager, std::vector<ZKI_LOFT_COMMON::SECTION> const& sections,
                              ZKI_LOFT_COMMON::SECTION const* centreLine,
                              std::vector<std::vector<KRV::position>> const& mappings,
                              std::vector<SplitPoint> const& splits, bool solid) {
    BODY* result = nullptr;
    for (std::size_t i = 0; i + 1 < splits.size(); ++i) {
        // Both ends belong to the run, so neighbouring runs share a section: splits 0, 3, 6 give
        // sections 0 to 3 and 3 to 6, four each.
        std::size_t const count = splits[i + 1].section - splits[i].section + 1;
        outcome last;
        BODY* piece = CenterlineLoft(eventManager, sections, centreLine, mappings, solid, last, splits[i], count);
        // CenterlineLoft swallows the exception, so the reason has to be read from last. The
        // second attempt passes no centre line.
        if (!piece && ContinuityFailure(last.error_number())) {
            ReportOutcomeWarning(
                "SegmentedCenterlineLoft: Creating of loft with G1 continuity failed. Create loft with G0 continuity.",
                eventManager, last, kRole);
            piece = CenterlineLoft(eventManager, sections, nullptr, mappings, solid, last, splits[i], count);
        }
        last.set_checked();
        if (i == 0) {
            // The first piece is the body the others are joined to, so nothing can be built
            // without it; a later piece that fails is left out.
            if (!piece) return nullptr;
            result = piece;
            continue;
        }
        if (!piece) continue;
        try {
            KRVErrorChecker checker(static_cast<ComponentRoleEnum>(1));
            checker = ZKI_BOOLEAN::do_full_boolean(piece, result, BOOL_TYPE(0));
        } catch (KRVException const& failure) {
            ReportKRVExceptionWarning("SegmentedCenterlineLoft: ZKI_BOOLEAN failed.", eventManager, failure, kRole);
            break;
        }
    }
    return result;
}

}  // namespace GVX
