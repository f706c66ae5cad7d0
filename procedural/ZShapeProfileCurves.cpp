// ConvertZShapeProfileToCurves: the zed with its web centred on x = 0, the bottom flange
// pointing to +x and the top one to -x, root fillets and flange edge radii.
#include "procedural/ParametricProfileCurves.h"

#include <gvx/StringUtil.h>

namespace GVX {

bool ConvertZShapeProfileToCurves(IZShapeProfileData const* profile, double tolerance, ProfileCurvesData& record,
                                  UTF8String& error) {
    if (!profile) return false;
    Matrix3d placement;
    profile->Position(placement);
    double W = 0.0;  // the flange width
    double D = 0.0;
    if (!CheckShapeProfileWidthAndDepth(profile, W, D, error)) return false;
    double t = 0.0;
    DataReturnCodeEnum status = profile->Thickness(t);
    if (status != kDataSuccess) {
        error = StringUtil::FromDataReturnType(status, "IZShapeProfileData::Thickness failed with status %s");
        return false;
    }
    double tf = 0.0;
    status = profile->flangeThickness(tf);
    if (status != kDataSuccess) {
        error = StringUtil::FromDataReturnType(status, "IZShapeProfileData::flangeThickness failed with status %s");
        return false;
    }
    if (tf >= D / 2) {
        error = "IZShapeProfileData: The flange thickness shall be less than half the depth.";
        return false;
    }
    double rf = 0.0;
    double re = 0.0;
    if (!OptionalRadius(profile->FilletRadius(rf), rf, "IZShapeProfileData::FilletRadius failed with status %s",
                        "Fillet radius %.6f of IZShapeProfileData is invalid.", error) ||
        !OptionalRadius(profile->EdgeRadius(re), re, "IZShapeProfileData::EdgeRadius failed with status %s",
                        "Edge radius %.6f of IZShapeProfileData is invalid.", error))
        return false;

    // Each flange is W long from the web's outer face.
    double h = t / 2, x1 = W - h, hd = D / 2;
    std::vector<ShapeVertex> corners{{{-h, -hd}, 0},      {{x1, -hd}, 0},      {{x1, tf - hd}, re},
                                     {{h, tf - hd}, rf},  {{h, hd}, 0},        {{-x1, hd}, 0},
                                     {{-x1, hd - tf}, re}, {{-h, hd - tf}, rf}};
    return MakeShapeOutline(corners, placement, tolerance, record, error);
}

}  // namespace GVX
