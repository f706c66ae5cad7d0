#pragma once
// Private: lofts of sectioned bodies along their centre line, cut into tangent-continuous
// segments: where each coedge of the centre line meets the cross sections, the single
// loft over a run of sections, and the segmented loft that unites the runs.

#include <krv/loft.h>
#include <krv/outcome.h>
#include <krv/values.h>

#include <cstddef>
#include <optional>
#include <vector>

class BODY;
class COEDGE;
class curve;

namespace GVX {

class EventManager;
class ICurveData;
struct LoftSection;

// A cross section where a stretch starts, and the centre-line coedge it follows (none: a
// stretch lofted without centre line).
struct SplitPoint {
    std::size_t section = 0;
    std::optional<std::size_t> coedge;
};

class CenterlineLoftSplitter {
public:
    CenterlineLoftSplitter(EventManager const* eventManager, LoftSection const& centreLine, ICurveData const* directrix,
                           std::vector<KRV::transf> const* transforms, double tolerance);
    bool Split(std::vector<SplitPoint>& out) const;
    void AddCoedgeSplitPoints(std::vector<COEDGE*> const& coedges, std::size_t k, std::size_t& cursor, bool last,
                              std::vector<SplitPoint>& out) const;
    bool FindSectionsOnCoedge(COEDGE* coedge, std::size_t start, std::size_t& first, std::size_t& last) const;
    bool SectionPlaneHitsCurve(KRV::transf const& transform, curve const* c, KRV::interval const& range,
                               std::optional<KRV::position> const& startPos,
                               std::optional<KRV::position> const& endPos) const;

private:
    EventManager const* m_eventManager;
    LoftSection const& m_centreLine;
    ICurveData const* m_directrix;
    std::vector<KRV::transf> const* m_transforms;
    double m_tolerance;
};

bool IsPiecewiseLinearCurveData(ICurveData const* curve);

BODY* CenterlineLoft(EventManager const* eventManager, std::vector<ZKI_LOFT_COMMON::SECTION> const& sections,
                     ZKI_LOFT_COMMON::SECTION const* centreLine, std::vector<std::vector<KRV::position>> const& mappings,
                     bool solid, outcome& last, SplitPoint const& start, std::size_t count);
BODY* SegmentedCenterlineLoft(EventManager const* eventManager, std::vector<ZKI_LOFT_COMMON::SECTION> const& sections,
                              ZKI_LOFT_COMMON::SECTION const* centreLine,
                              std::vector<std::vector<KRV::position>> const& mappings,
                              std::vector<SplitPoint> const& splits, bool solid);

}  // namespace GVX
