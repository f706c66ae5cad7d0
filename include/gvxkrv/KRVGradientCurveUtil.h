#pragma once
// KRVGradientCurveUtil: a gradient (vertical alignment) curve as an ordered list of 3-D
// points: plan positions from the tessellated base curve, elevations from the profile
// at each point's station. Implemented in mesh/alignment/KRVGradientCurveUtil.cpp.

#include <gvxkrv/Export.h>

#include <gvx/Enums.h>
#include <gvx/Units.h>
#include <gvx/Vector.h>

#include <vector>

namespace GVX {

class EventManager;
class ICurve;
class IGradientData;
class KRVGradientCurveUtilImpl;
class KRVTessellationSettings;

class GVXKRV_EXPORT KRVGradientCurveUtil {
public:
    // The data, the event manager and the settings are borrowed and must outlive the
    // utility; null settings use the framework's defaults. Nothing is computed here.
    KRVGradientCurveUtil(IGradientData const* data, EventManager const* eventManager, double tolerance,
                         UnitTypeEnum const& unit, KRVTessellationSettings const* settings);
    ~KRVGradientCurveUtil();
    KRVGradientCurveUtil(KRVGradientCurveUtil const&) = delete;
    KRVGradientCurveUtil& operator=(KRVGradientCurveUtil const&) = delete;

    // kDataSuccess with `points` replaced by the list (computed on the first call and
    // kept); kDataFailure with `points` untouched when there are none. Problems are
    // posted as warnings; without an event manager nothing is computed.
    DataReturnCodeEnum Tessellated3DCurvePoints(std::vector<Position>& points) const;
    // Not provided: always kDataNotProvided, `curve` untouched.
    DataReturnCodeEnum Gradient3DCurve(ICurve*& curve) const;

private:
    KRVGradientCurveUtilImpl* m_impl;
};

}  // namespace GVX
