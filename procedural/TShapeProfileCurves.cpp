// ConvertTShapeProfileToCurves: the tee with its flange at the top, sloped flange underside
// and web faces, root fillets and flange and web edge radii.
#include "procedural/ParametricProfileCurves.h"

#include <gvx/MathUtil.h>

#include <cmath>

namespace GVX {

bool ConvertTShapeProfileToCurves(ITShapeProfileData const* profile, double tolerance, ProfileCurvesData& record,
                                  UTF8String& error) {
    if (!profile) return false;
    double W = 0.0;  // the flange width
    double D = 0.0;
    if (!CheckShapeProfileWidthAndDepth(profile, W, D, error)) return false;
    Matrix3d placement;
    profile->Position(placement);
    double tw = 0.0;
    if (!RequiredLength(profile->WebThickness(tw), tw, "ITShapeProfileData::WebThickness failed with status %s",
                        "Web thickness %.6f of ITShapeProfileData is invalid", error))
        return false;
    if (tw >= W) {
        error = "ITShapeProfileData: The web thickness shall be smaller than the flange width.";
        return false;
    }
    double tf = 0.0;
    if (!RequiredLength(profile->FlangeThickness(tf), tf, "ITShapeProfileData::FlangeThickness failed with status %s",
                        "Flange thickness %.6f of ITShapeProfileData is invalid", error))
        return false;
    if (tf >= D) {
        error = "ITShapeProfileData: The flange thickness shall be smaller than the depth.";
        return false;
    }
    double rf = 0.0;
    double rfe = 0.0;
    double rwe = 0.0;
    if (!OptionalRadius(profile->FilletRadius(rf), rf, "ITShapeProfileData::FilletRadius failed with status %s",
                        "Fillet radius %.6f of ITShapeProfileData is invalid.", error) ||
        !OptionalRadius(profile->FlangeEdgeRadius(rfe), rfe,
                        "ITShapeProfileData::FlangeEdgeRadius failed with status %s",
                        "Flange edge radius %.6f of ITShapeProfileData is invalid.", error) ||
        !OptionalRadius(profile->WebEdgeRadius(rwe), rwe, "ITShapeProfileData::WebEdgeRadius failed with status %s",
                        "Web edge radius %.6f of ITShapeProfileData is invalid.", error))
        return false;
    double webSlope = 0.0;
    double kw = SlopeTangent(profile->WebSlope(webSlope), webSlope);
    double flangeSlope = 0.0;
    double kf = SlopeTangent(profile->FlangeSlope(flangeSlope), flangeSlope);

    // The flange underside passes through (+-hw/2, a) with slope kf, the web faces through
    // (+-h, 0) narrowing by kw; (h + dx, a - dy) is where they meet. Slopes with
    // kw kf = 1 are parallel faces that never meet: no outline (the test allows for the
    // rounding of tan).
    double hw = W / 2, hd = D / 2, h = tw / 2, a = hd - tf, b = hw / 2 - h;
    double q = 1.0 - kw * kf;
    if (std::fabs(q) < MathUtil::kZEROTOLERANCE) {
        error = "ITShapeProfileData: The web and flange slopes do not meet.";
        return false;
    }
    double dx = kw * (a - kf * b) / q;
    double dy = kf * (b - kw * a) / q;
    double tip = a + kf * hw / 2;
    std::vector<ShapeVertex> corners{{{hw, hd}, 0},           {{-hw, hd}, 0},          {{-hw, tip}, rfe},
                                     {{-h - dx, a - dy}, rf}, {{kw * hd - h, -hd}, rwe}, {{h - kw * hd, -hd}, rwe},
                                     {{h + dx, a - dy}, rf},  {{hw, tip}, rfe}};
    return MakeShapeOutline(corners, placement, tolerance, record, error);
}

}  // namespace GVX
