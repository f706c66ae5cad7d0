// ConvertUShapeProfileToCurves: the channel with its web on the left, opening towards +x,
// sloped inner flange faces, root fillets and flange edge radii.
#include "procedural/ParametricProfileCurves.h"

namespace GVX {

bool ConvertUShapeProfileToCurves(IUShapeProfileData const* profile, double tolerance, ProfileCurvesData& record,
                                  UTF8String& error) {
    if (!profile) return false;
    double W = 0.0;  // the flange width
    double D = 0.0;
    if (!CheckShapeProfileWidthAndDepth(profile, W, D, error)) return false;
    Matrix3d placement;
    profile->Position(placement);
    double tw = 0.0;
    if (!RequiredLength(profile->WebThickness(tw), tw, "IUShapeProfileData::WebThickness failed with status %s",
                        "Web thickness %.6f of IUShapeProfileData is invalid", error))
        return false;
    if (tw >= W) {
        error = "IUShapeProfileData: The web thickness shall be smaller than the flange width.";
        return false;
    }
    double tf = 0.0;
    if (!RequiredLength(profile->FlangeThickness(tf), tf, "IUShapeProfileData::FlangeThickness failed with status %s",
                        "Flange thickness %.6f of IUShapeProfileData is invalid", error))
        return false;
    if (2 * tf >= D) {
        error = "IUShapeProfileData: The flange thickness shall be smaller than half of the depth.";
        return false;
    }
    double rf = 0.0;
    double re = 0.0;
    if (!OptionalRadius(profile->FilletRadius(rf), rf, "IUShapeProfileData::FilletRadius failed with status %s",
                        "Fillet radius %.6f of IUShapeProfileData is invalid.", error) ||
        !OptionalRadius(profile->EdgeRadius(re), re, "IUShapeProfileData::EdgeRadius failed with status %s",
                        "Edge radius %.6f of IUShapeProfileData is invalid.", error))
        return false;
    double slope = 0.0;
    double k = SlopeTangent(profile->FlangeSlope(slope), slope);

    // The inner flange faces are y = +-(hd - tf + k x): the thickness holds at x = 0.
    double hw = W / 2, hd = D / 2;
    double yt = hd - tf + k * hw;         // at the flange tip
    double yr = hd - tf - k * (hw - tw);  // at the web
    std::vector<ShapeVertex> corners{{{hw, hd}, 0},        {{-hw, hd}, 0},       {{-hw, -hd}, 0},
                                     {{hw, -hd}, 0},       {{hw, -yt}, re},      {{tw - hw, -yr}, rf},
                                     {{tw - hw, yr}, rf},  {{hw, yt}, re}};
    return MakeShapeOutline(corners, placement, tolerance, record, error);
}

}  // namespace GVX
