// ConvertCircleProfileToCurves and ConvertEllipseProfileToCurves: plain and hollow circles
// and the ellipse as full ellipse curves about the origin.
#include "procedural/ParametricProfileCurves.h"

#include <gvx/MathUtil.h>
#include <gvx/StringUtil.h>

namespace GVX {

// Plain and hollow circles both enter here, and the cast further down tells them apart. The outer
// curve goes into the record before the wall is read, so a false return can leave OuterCurve set;
// callers must go by the return value. A null profile returns false and leaves error untouched.
bool ConvertCircleProfileToCurves(ICircleProfileData const* profile, ProfileCurvesData& record, UTF8String& error) {
    if (!profile) return false;
    double radius = 0.0;
    if (!RequiredLength(profile->Radius(radius), radius, "ICircleProfileData::Radius failed with status %s",
                        "Value %.6f received from ICircleProfileData::Radius is invalid", error))
        return false;
    Matrix3d placement;
    profile->Position(placement);
    GVXPoint const origin(0, 0, 0);
    record.OuterCurve = KeepInRecord(record, MakeEllipseCurveData(radius, 1.0, origin, placement, nullptr));

    auto const* hollow = dynamic_cast<ICircleHollowProfileData const*>(profile);
    if (!hollow) return true;
    double wall = 0.0;
    DataReturnCodeEnum status = hollow->WallThickness(wall);
    if (status != kDataSuccess) {
        error = StringUtil::FromDataReturnType(status, "ICircleProfileData::WallThickness failed with status %s");
        return false;
    }
    // A negative wall also ends here as a full disc. That leaves inner >= radius below only for a
    // wall so small against the radius that the subtraction rounds it away.
    if (wall <= MathUtil::kZEROTOLERANCE) return true;  // no hole
    double inner = radius - wall;
    // Radius 10 with wall 2 gives an inner radius of 8; wall 10 gives 0 and is refused.
    if (inner < MathUtil::kZEROTOLERANCE || inner >= radius) {
        error = WithValue("Inner radius %.6f of ICircleProfileData is invalid", inner);
        return false;
    }
    record.InnerCurves.push_back(KeepInRecord(record, MakeEllipseCurveData(inner, 1.0, origin, placement, nullptr)));
    return true;
}

bool ConvertEllipseProfileToCurves(IEllipseProfileData const* profile, ProfileCurvesData& record, UTF8String& error) {
    if (!profile) return false;
    double a = 0.0;
    double b = 0.0;
    // The || stops at the first failure, so error describes the first bad axis and b is not read
    // after a bad a.
    if (!RequiredLength(profile->SemiXAxis(a), a, "IEllipseProfileData::SemiXAxis failed with status %s",
                        "Major radius %.6f of IEllipseProfileData is invalid", error) ||
        !RequiredLength(profile->SemiYAxis(b), b, "IEllipseProfileData::SemiYAxis failed with status %s",
                        "Minor radius %.6f of IEllipseProfileData is invalid", error))
        return false;
    Matrix3d placement;
    profile->Position(placement);
    // The ellipse is passed as one radius and a ratio: semi axes 40 and 20 become 40 and 0.5.
    record.OuterCurve = KeepInRecord(record, MakeEllipseCurveData(a, b / a, GVXPoint(0, 0, 0), placement, nullptr));
    return true;
}

}  // namespace GVX
