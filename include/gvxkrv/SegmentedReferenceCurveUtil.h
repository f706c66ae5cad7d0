#pragma once
// SegmentedReferenceCurveUtil: a segmented reference curve as an ordered list of 3-D
// points: the points of its gradient's tessellated polyline, each raised by the
// profile's height at its plan station. Implemented in
// mesh/alignment/SegmentedReferenceCurveUtil.cpp.

#include <gvxkrv/Export.h>

#include <gvx/Enums.h>
#include <gvx/Units.h>
#include <gvx/Vector.h>

#include <vector>

namespace GVX {

class EventManager;
class ISegmentedReferenceData;
class KRVTessellationSettings;
class SegmentedReferenceCurveUtilImpl;

class GVXKRV_EXPORT SegmentedReferenceCurveUtil {
public:
    // The data, the event manager and the settings are borrowed and must outlive the
    // utility; the settings are kept but the base's own tessellation is used.
    SegmentedReferenceCurveUtil(ISegmentedReferenceData const* data, EventManager const* eventManager,
                                double tolerance, UnitTypeEnum unit, KRVTessellationSettings const* settings);
    ~SegmentedReferenceCurveUtil();
    SegmentedReferenceCurveUtil(SegmentedReferenceCurveUtil const&) = delete;
    SegmentedReferenceCurveUtil& operator=(SegmentedReferenceCurveUtil const&) = delete;

    // kDataSuccess with `points` replaced by the list (computed on the first call and
    // kept); kDataFailure with `points` untouched when there are none.
    DataReturnCodeEnum Tessellated3DCurvePoints(std::vector<Position>& points) const;

private:
    SegmentedReferenceCurveUtilImpl* m_impl;
};

}  // namespace GVX
