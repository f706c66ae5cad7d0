// ConvertCShapeProfileToCurves: the lipped channel opening towards +x, with internal and
// outer corner radii; without lips it degenerates to a channel.
#include "procedural/ParametricProfileCurves.h"

namespace GVX {

// Reads and checks the dimensions first, returning false at the first bad one, and hands a list of
// corners with their fillet radii to MakeShapeOutline. The corners run anticlockwise along the
// outside and return along the inside.
bool ConvertCShapeProfileToCurves(ICShapeProfileData const* profile, double tolerance, ProfileCurvesData& record,
                                  UTF8String& error, ProfileWarning const& warn) {
    if (!profile) return false;
    double W = 0.0;
    double D = 0.0;
    if (!CheckShapeProfileWidthAndDepth(profile, W, D, error)) return false;
    double t = 0.0;
    double g = 0.0;
    if (!RequiredLength(profile->WallThickness(t), t, "ICShapeProfileData::WallThickness failed with status %s",
                        "Web thickness %.6f of ICShapeProfileData is invalid", error) ||
        !RequiredLength(profile->Girth(g), g, "ICShapeProfileData::Girth failed with status %s",
                        "Girth %.6f of ICShapeProfileData is invalid", error))
        return false;
    double ri = 0.0;
    DataReturnCodeEnum radiusStatus = profile->InternalFilletRadius(ri);
    if (!OptionalRadius(radiusStatus, ri, "ICShapeProfileData::InternalFilletRadius failed with status %s",
                        "InternalFilletRadius %.6f of ICShapeProfileData is invalid", error))
        return false;
    // Outer and inner arcs share a centre, which keeps the wall thickness constant round the bend:
    // ri = 5 and t = 2 give 7. If no radius is provided the outer corners stay sharp.
    double ro = radiusStatus == kDataNotProvided ? 0.0 : ri + t;
    Matrix3d placement;
    profile->Position(placement);
    // Keeps c above zero, so the two lips cannot meet: D = 100 and g = 20 leave their tips at +30
    // and -30.
    if (g >= D / 2) {
        error = "Girth shall be less than the half of depth.";
        return false;
    }
    if (ri >= D / 2) {
        error = "InternalFilletRadius shall be less than the half of Depth.";
        return false;
    }
    if (ri >= W / 2) {
        error = "InternalFilletRadius shall be less than the half of Width.";
        return false;
    }

    // a and b are the inner faces of the walls, c the height of the lip tips.
    double hw = W / 2, hd = D / 2, a = hw - t, b = hd - t, c = hd - g;
    std::vector<ShapeVertex> corners;
    // A lip no longer than the wall is thick would not reach past the inner face of the flange (c
    // >= b), so eight corners suffice.
    if (t >= g) {
        if (warn) warn("Girth is less than or equal to thickness. The C-shape is degenerated to a U-shape.");
        corners = {{{hw, b}, 0},   {{hw, hd}, 0},   {{-hw, hd}, ro}, {{-hw, -hd}, ro},
                   {{hw, -hd}, 0}, {{hw, -b}, 0},   {{-a, -b}, ri},  {{-a, b}, ri}};
    } else {
        double roLip = ro;
        double riLip = ri;
        // The inner lip arc ends at height b - ri, which must not fall below the tip at c; that is
        // ri + t <= g. With t = 2, ri = 5 and g = 6 the lip corners become sharp, while those at
        // the web keep their radii.
        if (ri + t > g) {
            if (warn)
                warn("The girth value is less thickness + inner radius. The inner and other radius cannot be applied.");
            roLip = 0.0;
            riLip = 0.0;
        }
        corners = {{{hw, c}, 0},     {{hw, hd}, roLip},  {{-hw, hd}, ro}, {{-hw, -hd}, ro},
                   {{hw, -hd}, roLip}, {{hw, -c}, 0},    {{a, -c}, 0},    {{a, -b}, riLip},
                   {{-a, -b}, ri},   {{-a, b}, ri},      {{a, b}, riLip}, {{a, c}, 0}};
    }
    return MakeShapeOutline(corners, placement, tolerance, record, error);
}

}  // namespace GVX
