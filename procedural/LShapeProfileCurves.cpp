// ConvertLShapeProfileToCurves: the angle with its heel at the lower left, equal legs when
// no width is given, sloped inner leg faces, root fillet and leg edge radii.
#include "procedural/ParametricProfileCurves.h"

#include <gvx/MathUtil.h>
#include <gvx/StringUtil.h>

#include <cmath>

namespace GVX {

bool ConvertLShapeProfileToCurves(ILShapeProfileData const* profile, double tolerance, ProfileCurvesData& record,
                                  UTF8String& error) {
    if (!profile) return false;
    Matrix3d placement;
    profile->Position(placement);
    double D = 0.0;
    DataReturnCodeEnum status = profile->Depth(D);
    if (status != kDataSuccess) {
        error = StringUtil::FromDataReturnType(status, "ILShapeProfileData::Depth failed with status %s");
        return false;
    }
    double W = 0.0;
    if (profile->Width(W) != kDataSuccess || W == 0.0) W = D;  // an equal-leg angle
    double t = 0.0;
    status = profile->Thickness(t);
    if (status != kDataSuccess) {
        error = StringUtil::FromDataReturnType(status, "ILShapeProfileData::Thickness failed with status %s");
        return false;
    }
    if (t >= W || t >= D) {
        error = "ILShapeProfileData: The thickness shall be less then the depth and width.";
        return false;
    }
    double rf = 0.0;
    if (!OptionalRadius(profile->FilletRadius(rf), rf, "ILShapeProfileData::FilletRadius failed with status %s",
                        "Fillet radius %.6f of ILShapeProfileData is invalid.", error))
        return false;
    if (rf > W - t || rf > D - t) {
        error = "ILShapeProfileData: The FilletRadius shall be within the range of allowed values.";
        return false;
    }
    double re = 0.0;
    if (!OptionalRadius(profile->EdgeRadius(re), re, "ILShapeProfileData::EdgeRadius failed with status %s",
                        "Edge radius %.6f of ILShapeProfileData is invalid.", error))
        return false;
    if (re > t || re > D - t - rf || re > W - t - rf) {
        error = "ILShapeProfileData: The edge radius shall be within the range of allowed values.";
        return false;
    }
    double slope = 0.0;
    double k = SlopeTangent(profile->LegSlope(slope), slope);
    // A slope of 45 degrees makes the two inner faces parallel. No angle in radians has a
    // tangent of exactly 1, so the test allows for the rounding of tan.
    if (std::fabs(k * k - 1.0) < MathUtil::kZEROTOLERANCE) {
        error = "ILShapeProfileData: The leg slope is invalid.";
        return false;
    }

    // Both inner leg faces keep the thickness at the leg tips and slope by k towards the
    // heel; s is the inner corner's x-offset from x = t - hw.
    double hw = W / 2, hd = D / 2;
    double s = (k * k * W - k * D + k * t - k * k * t) / (k * k - 1.0);
    std::vector<ShapeVertex> corners{{{-hw, -hd}, 0},
                                     {{hw, -hd}, 0},
                                     {{hw, t - hd}, re},
                                     {{t - hw + s, t - hd + (W - t - s) * k}, rf},
                                     {{t - hw, hd}, re},
                                     {{-hw, hd}, 0}};
    return MakeShapeOutline(corners, placement, tolerance, record, error);
}

}  // namespace GVX
