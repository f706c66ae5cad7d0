// ConvertTrapeziumProfileToCurves: the trapezium with its bottom edge centred on the origin.
#include "procedural/ParametricProfileCurves.h"

#include <gvx/StringUtil.h>

namespace GVX {

// Works out four corners counter-clockwise from the bottom right and leaves joining and placing
// them to MakeShapeOutline. The origin lies at half the height, above the middle of the bottom
// edge.
bool ConvertTrapeziumProfileToCurves(ITrapeziumProfileData const* profile, double tolerance,
                                     ProfileCurvesData& record, UTF8String& error) {
    if (!profile) return false;
    Matrix3d placement;
    profile->Position(placement);
    double bottom = 0.0;
    double top = 0.0;
    double height = 0.0;
    if (!RequiredLength(profile->BottomWidth(bottom), bottom, "ITrapeziumProfileData::BottomWidth failed with status %s",
                        "Bottom Width %.6f of ITrapeziumProfileData is invalid", error) ||
        !RequiredLength(profile->TopWidth(top), top, "ITrapeziumProfileData::TopWidth failed with status %s",
                        "Top Width %.6f of ITrapeziumProfileData is invalid", error) ||
        !RequiredLength(profile->Height(height), height, "ITrapeziumProfileData::Height failed with status %s",
                        "Height %.6f of ITrapeziumProfileData is invalid", error))
        return false;
    double offset = 0.0;  // any value, negative included
    // Read apart from the three lengths because only the status is tested here, not the value.
    DataReturnCodeEnum status = profile->TopXOffset(offset);
    if (status != kDataSuccess) {
        error = StringUtil::FromDataReturnType(status, "ITrapeziumProfileData::TopXOffset failed with status % s");
        return false;
    }
    // Bottom 100, top 60, height 40 and offset 20 give hb 50 and hh 20, so the top edge runs from
    // x = -30 to x = 30, centred over the bottom edge.
    double hb = bottom / 2;
    double hh = height / 2;
    // The top edge starts `offset` to the right of the bottom edge's left end.
    std::vector<ShapeVertex> corners{
        {{hb, -hh}, 0}, {{offset - hb + top, hh}, 0}, {{offset - hb, hh}, 0}, {{-hb, -hh}, 0}};
    // The 0 beside each corner is its rounding radius, so the outline keeps four sharp corners.
    return MakeShapeOutline(corners, placement, tolerance, record, error);
}

}  // namespace GVX
