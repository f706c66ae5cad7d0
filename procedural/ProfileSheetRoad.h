#pragma once
// Private: the sheet road shared by the profile face makers (procedural/KRVProfileDataUtil.cpp):
// the private stream of one call and the faces of a sheet made from kernel curves.

#include <gvxkrv/KRVProfileDataUtil.h>

#include <gvx/Enums.h>

#include <vector>

namespace GVX {

class KRVConversionSettings;

// Warnings of the profile utilities go out under role 0.
inline constexpr ComponentRoleEnum kProfileUtilRole = kComponentRoleUnspecified;

bool WantSplit(KRVConversionSettings const* settings);

// Sheet from the curves (projected when they lie in the plane), its transform baked,
// its faces copied into the target: the copies in face order, empty after a posted failure.
std::vector<FACE*> FacesFromCurves(std::vector<curve*>& curves, KRVProfileDataUtil::ProfilePlane const& plane,
                                   HISTORY_STREAM* target, Import::ImportSettings* importSettings,
                                   EventManager const* eventManager);

}  // namespace GVX
