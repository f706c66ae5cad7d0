#pragma once
// ProfileDataConversionUtil: the exported entry of the profile conversion.

#include <gvxkrv/Export.h>
#include <gvxkrv/ProfileDataConverter.h>

#include <vector>

namespace GVX {

class GVXKRV_EXPORT ProfileDataConversionUtil {
public:
    // The profile's records (empty for a null profile). The records' curve data are
    // either the profile's own (curve-bounded kinds) or made for them; the latter are
    // held by each record's OwnedCurves and freed with the last record that holds
    // them. The host must not delete curve data taken from a record.
    static std::vector<ProfileDataConverter::ProfileCurvesData> ProfileDataToGVXCurveData(
        IProfileData const* profile, EventManager const* eventManager, double tolerance);
};

}  // namespace GVX
