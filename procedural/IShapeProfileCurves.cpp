// ConvertShapeProfileToCurves and ConvertIAsymmetricIShapeProfileToCurves: I-shapes with
// equal and with different flanges, flange slopes, root fillets and flange edge radii.
#include "procedural/ParametricProfileCurves.h"

namespace GVX {

// Checks the sizes first and then lists the twelve corners of the outline about the centre of its
// bounding box. Each corner carries its own rounding radius for MakeShapeOutline, with 0 for a
// sharp one.
bool ConvertShapeProfileToCurves(IIShapeProfileData const* profile, double tolerance, ProfileCurvesData& record,
                                 UTF8String& error) {
    if (!profile) return false;
    double W = 0.0;
    double D = 0.0;
    if (!CheckShapeProfileWidthAndDepth(profile, W, D, error)) return false;
    Matrix3d placement;
    profile->Position(placement);
    double tw = 0.0;
    if (!RequiredLength(profile->WebThickness(tw), tw, "IIShapeProfileData::WebThickness failed with status %s",
                        "Web thickness %.6f of IIShapeProfileData is invalid", error))
        return false;
    // Keeps the flange overhang c above zero. With a web as wide as the flange the tip and root
    // corners would fall on the same x.
    if (tw >= W) {
        error = "IIShapeProfileData: The web thickness shall be less then the flange width.";
        return false;
    }
    double tf = 0.0;
    if (!RequiredLength(profile->FlangeThickness(tf), tf, "IIShapeProfileData::FlangeThickness failed with status %s",
                        "Flange thickness %.6f of IIShapeProfileData is invalid", error))
        return false;
    // Keeps e above zero: a depth of 200 with flanges of 100 would put both inner faces at y = 0
    // and leave no web.
    if (2 * tf >= D) {
        error = "IIShapeProfileData: The sum of flange thicknesses shall be less than the overall depth.";
        return false;
    }
    double rf = 0.0;
    if (!OptionalRadius(profile->FilletRadius(rf), rf, "IIShapeProfileData::FilletRadius failed with status %s",
                        "Fillet radius %.6f of IIShapeProfileData is invalid.", error))
        return false;
    // A fillet has to fit along the flange overhang and within half the clear web height. With W
    // 100, D 200, tw 10 and tf 15 the limits are 45 and 85, so 45 is the largest radius accepted.
    if (rf > (W - tw) / 2 || rf > (D - 2 * tf) / 2) {
        error = "IIShapeProfileData: The FilletRadius shall be within the range of allowed values.";
        return false;
    }
    double re = 0.0;
    if (!OptionalRadius(profile->FlangeEdgeRadius(re), re,
                        "IIShapeProfileData::FlangeEdgeRadius failed with status %s",
                        "Flange Edge radius %.6f of IIShapeProfileData is invalid.", error))
        return false;
    double slope = 0.0;
    double k = SlopeTangent(profile->FlangeSlope(slope), slope);

    // The flange thickness holds at the tips; the inner faces slope towards the web.
    double hw = W / 2, hd = D / 2, e = hd - tf, c = (W - tw) / 2, h = tw / 2;
    // The inner face drops by k for each unit of overhang. With W 100, D 200, tw 10, tf 15 and k
    // 0.1, e is 85, c is 45 and yr is 80.5, so the flange is 15 thick at its tip and 19.5 at the
    // web.
    double yr = e - k * c;
    // The order runs counter-clockwise from the top right corner and must stay unbroken, since
    // neighbours in the list are joined. The lower half repeats the upper one with y negated;
    // roots take rf, flange tips re.
    std::vector<ShapeVertex> corners{{{hw, hd}, 0},   {{-hw, hd}, 0},  {{-hw, e}, re},  {{-h, yr}, rf},
                                     {{-h, -yr}, rf}, {{-hw, -e}, re}, {{-hw, -hd}, 0}, {{hw, -hd}, 0},
                                     {{hw, -e}, re},  {{h, -yr}, rf},  {{h, yr}, rf},   {{hw, e}, re}};
    return MakeShapeOutline(corners, placement, tolerance, record, error);
}

// Follows the same steps as the symmetric shape, but each flange has its own width, thickness,
// radii and slope. The outline is centred on half the depth, whatever the flange sizes.
bool ConvertIAsymmetricIShapeProfileToCurves(IAsymmetricIShapeProfileData const* profile, double tolerance,
                                             ProfileCurvesData& record, UTF8String& error) {
    if (!profile) return false;
    double Wb = 0.0;  // the bottom flange width
    double D = 0.0;
    if (!CheckShapeProfileWidthAndDepth(profile, Wb, D, error)) return false;
    Matrix3d placement;
    profile->Position(placement);
    double wt = 0.0;
    if (!RequiredLength(profile->TopFlangeWidth(wt), wt,
                        "IAsymmetricIShapeProfileData::TopFlangeWidth failed with status %s",
                        "Top flange width %.6f of IAsymmetricIShapeProfileData is invalid", error))
        return false;
    double tw = 0.0;
    if (!RequiredLength(profile->WebThickness(tw), tw,
                        "IAsymmetricIShapeProfileData::WebThickness failed with status %s",
                        "Web thickness %.6f of IAsymmetricIShapeProfileData is invalid", error))
        return false;
    // Both flanges must reach beyond the web. With widths of 120 and 80, a web of 80 is refused
    // although it is narrower than the wider flange.
    if (tw >= Wb || tw >= wt) {
        error = "IAsymmetricIShapeProfileData: The web thickness shall be less than either flange width.";
        return false;
    }
    double tt = 0.0;
    double tb = 0.0;
    // The bottom thickness is read only when the top one was accepted, so the error text belongs
    // to the first value that failed.
    if (!RequiredLength(profile->TopFlangeThickness(tt), tt,
                        "IAsymmetricIShapeProfileData::TopFlangeThickness failed with status %s",
                        "Top flange thickness %.6f of IAsymmetricIShapeProfileData is invalid", error) ||
        !RequiredLength(profile->BottomFlangeThickness(tb), tb,
                        "IAsymmetricIShapeProfileData::BottomFlangeThickness failed with status %s",
                        "Bottom flange thickness %.6f of IAsymmetricIShapeProfileData is invalid", error))
        return false;
    // A depth of 200 with flanges of 20 and 180 would put both inner faces at y = 80, so a sum
    // equal to the depth is refused too.
    if (tb + tt >= D) {
        error = "IAsymmetricIShapeProfileData: The sum of flange thicknesses shall be less than the overall depth.";
        return false;
    }
    double rt = 0.0;
    if (!OptionalRadius(profile->TopFlangeFilletRadius(rt), rt,
                        "IAsymmetricIShapeProfileData::TopFlangeFilletRadius failed with status %s",
                        "Top flange fillet radius %.6f of IAsymmetricIShapeProfileData is invalid.", error))
        return false;
    // The limit is the overhang of this flange alone: a top width of 80 with a web of 10 allows up
    // to 35. The bottom fillet is held to its own flange in the same way.
    if (rt > (wt - tw) / 2) {
        error = "IAsymmetricIShapeProfileData: The TopFlangeFilletRadius shall be within the range of allowed values.";
        return false;
    }
    double rb = 0.0;
    if (!OptionalRadius(profile->BottomFlangeFilletRadius(rb), rb,
                        "IAsymmetricIShapeProfileData::BottomFlangeFilletRadius failed with status %s",
                        "Bottom flange fillet radius %.6f of IAsymmetricIShapeProfileData is invalid.", error))
        return false;
    if (rb > (Wb - tw) / 2) {
        error =
            "IAsymmetricIShapeProfileData: The BottomFlangeFilletRadius shall be within the range of allowed values.";
        return false;
    }
    double et = 0.0;
    double eb = 0.0;
    if (!OptionalRadius(profile->TopFlangeEdgeRadius(et), et,
                        "IAsymmetricIShapeProfileData::TopFlangeEdgeRadius failed with status %s",
                        "Top flange edge radius %.6f of IAsymmetricIShapeProfileData is invalid.", error) ||
        !OptionalRadius(profile->BottomFlangeEdgeRadius(eb), eb,
                        "IAsymmetricIShapeProfileData::BottomFlangeEdgeRadius failed with status %s",
                        "Bottom flange edge radius %.6f of IAsymmetricIShapeProfileData is invalid.", error))
        return false;
    double topSlope = 0.0;
    double kt = SlopeTangent(profile->TopFlangeSlope(topSlope), topSlope);
    double bottomSlope = 0.0;
    double kb = SlopeTangent(profile->BottomFlangeSlope(bottomSlope), bottomSlope);

    double hd = D / 2, h = tw / 2;
    // Here yt0 is the height of the inner face at the tip and ytr at the web. With D 200, wt 80,
    // tw 10, tt 20 and kt 0.1 they are 80 and 76.5.
    double ht = wt / 2, yt0 = hd - tt, ytr = yt0 - kt * (wt - tw) / 2;
    // The signs are reversed because this inner face rises towards the web. With D 200, Wb 120, tw
    // 10, tb 15 and kb 0.1, yb0 is -85 and ybr is -79.5, a thickness of 20.5 at the web.
    double hb = Wb / 2, yb0 = tb - hd, ybr = yb0 + kb * (Wb - tw) / 2;
    // Same counter-clockwise order as the symmetric outline, but the lower half uses its own
    // values and is no mirror image. Each radius must stay with the flange it belongs to.
    std::vector<ShapeVertex> corners{{{ht, hd}, 0},    {{-ht, hd}, 0},  {{-ht, yt0}, et}, {{-h, ytr}, rt},
                                     {{-h, ybr}, rb},  {{-hb, yb0}, eb}, {{-hb, -hd}, 0}, {{hb, -hd}, 0},
                                     {{hb, yb0}, eb},  {{h, ybr}, rb},  {{h, ytr}, rt},   {{ht, yt0}, et}};
    return MakeShapeOutline(corners, placement, tolerance, record, error);
}

}  // namespace GVX
