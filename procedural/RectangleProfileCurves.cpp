// ConvertRectangleProfileToCurves: plain, rounded and hollow rectangles as outline curves.
#include "procedural/ParametricProfileCurves.h"

#include <gvx/MathUtil.h>

#include <algorithm>

namespace GVX {

namespace {

// A rounding radius of a hollow rectangle: any non-zero status means none.
double HollowRadius(DataReturnCodeEnum status, double const& value) { return status == kDataSuccess ? value : 0.0; }

// A radius at most `tolerance` above the largest that fits is taken as that largest.
bool FitRadius(double& radius, double largest, double tolerance, char const* tooBigText, UTF8String& error) {
    // With a largest radius of 3 and a tolerance of 0.01, a radius of 3.005 passes and is cut to
    // 3, while 3.02 is refused. The message shows the radius as it was given.
    if (radius > largest + tolerance) {
        error = WithValue(tooBigText, radius);
        return false;
    }
    radius = std::min(radius, largest);
    return true;
}

// Checks the outer radius, the wall and the inner radius before building either curve, so bad
// dimensions leave the record without curves. Each radius is fitted against half the shorter side
// of its own rectangle.
bool HollowRectangle(IRectangleHollowProfileData const* profile, double width, double height,
                     Matrix3d const& placement, double tolerance, ProfileCurvesData& record, UTF8String& error) {
    double outer = 0.0;
    // HollowRadius takes the value by reference, so it reads `outer` after the getter has filled
    // it. Passed by value, it could be copied before the getter ran, as the order of evaluating
    // arguments is not fixed.
    outer = HollowRadius(profile->OuterFilletRadius(outer), outer);
    if (outer < 0.0) {
        error = WithValue("Outer rounding outer radius %.6f of IRectangleHollowProfileData is negative.", outer);
        return false;
    }
    if (!FitRadius(outer, std::min(width / 2, height / 2), tolerance,
                   "Rounding radius %.6f of outer rectangle of IRoundedRectangleProfileData is too big.", error))
        return false;
    double wall = 0.0;
    if (!RequiredLength(profile->WallThickness(wall), wall,
                        "IRectangleHollowProfileData::WallThickness failed with status %s",
                        "Wall thickness %.6f of IRectangleHollowProfileData is invalid.", error))
        return false;
    double inner = 0.0;
    inner = HollowRadius(profile->InnerFilletRadius(inner), inner);
    if (inner < 0.0) {
        error = WithValue("Inner rounding radius %.6f of IRectangleHollowProfileData is negative.", inner);
        return false;
    }
    // The wall is taken off on both sides: a 10 by 6 rectangle with a wall of 1 leaves 8 by 4,
    // whose inner radius may reach 2. A wall of 4 would leave a height of -2 and is refused.
    double innerWidth = width - 2 * wall;
    double innerHeight = height - 2 * wall;
    if (innerWidth < MathUtil::kZEROTOLERANCE || innerHeight < MathUtil::kZEROTOLERANCE) {
        error = WithValue("Wall thickness %.6f of IRectangleHollowProfileDatais too big.", wall);
        return false;
    }
    if (!FitRadius(inner, std::min(innerWidth / 2, innerHeight / 2), tolerance,
                   "Rounding radius %.6f of inner rectangle of IRoundedRectangleProfileData is too big.", error))
        return false;
    record.OuterCurve =
        KeepInRecord(record, MakeRectangleCurveData(width, height, outer, placement, tolerance, nullptr, error));
    if (!record.OuterCurve) return false;
    ICurveData* hole =
        KeepInRecord(record, MakeRectangleCurveData(innerWidth, innerHeight, inner, placement, tolerance, nullptr, error));
    // The outer curve is already set here, but a false result makes AddParametricRecord drop the
    // whole record, so a hollow profile is not kept as a solid one.
    if (!hole) return false;
    record.InnerCurves.push_back(hole);
    return true;
}

}  // namespace

// Reads the sides common to the three kinds first, then looks for the rounded and hollow
// interfaces. A plain rectangle matches neither and keeps the radius of 0.
bool ConvertRectangleProfileToCurves(IRectangleProfileData const* profile, double tolerance,
                                     ProfileCurvesData& record, UTF8String& error) {
    if (!profile) return false;
    double width = 0.0;
    double height = 0.0;
    if (!RequiredLength(profile->Width(width), width, "IRectangleProfileData::Width failed with status %s",
                        "Width %.6f of IRectangleProfileData is invalid", error) ||
        !RequiredLength(profile->Height(height), height, "IRectangleProfileData::Height failed with status %s",
                        "Height %.6f of IRectangleProfileData is invalid", error))
        return false;
    Matrix3d placement;
    profile->Position(placement);

    double radius = 0.0;
    if (auto const* rounded = dynamic_cast<IRoundedRectangleProfileData const*>(profile)) {
        // Here the radius is mandatory and a failing getter is an error, unlike the hollow kind,
        // where a failing getter counts as a radius of 0.
        if (!RequiredLength(rounded->RoundingRadius(radius), radius,
                            "IRoundedRectangleProfileData::RoundingRadius failed with status %s",
                            "Rounding radius %.6f of IRoundedRectangleProfileData is invalid", error) ||
            !FitRadius(radius, std::min(width / 2, height / 2), tolerance,
                       "Rounding radius %.6f of IRoundedRectangleProfileData is too big.", error))
            return false;
    } else if (auto const* hollow = dynamic_cast<IRectangleHollowProfileData const*>(profile)) {
        // The hollow kind builds both of its curves itself and returns at once; the code below
        // serves only the plain and rounded kinds.
        return HollowRectangle(hollow, width, height, placement, tolerance, record, error);
    }
    record.OuterCurve =
        KeepInRecord(record, MakeRectangleCurveData(width, height, radius, placement, tolerance, nullptr, error));
    return record.OuterCurve != nullptr;
}

}  // namespace GVX
