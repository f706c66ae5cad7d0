// Parametric profile workers' shared part: getter rules, rectangle and ellipse outlines,
// the width and depth of shape profiles, corner lists through the shape curve generator.
#include "procedural/ParametricProfileCurves.h"

#include <gvx/MathUtil.h>
#include <gvx/StringUtil.h>

#include "procedural/GVXCurveDataStandAlone.h"

#include <memory>

namespace GVX {

// Holds what the parametric profile workers share: rules that turn a getter's status and value
// into pass or fail with an error text, and makers that turn checked sizes into closed outline
// curve data. A worker reads its sizes first, then builds. MakeShapeOutline stores its curve in
// the record, while the rectangle and ellipse makers return theirs, which KeepInRecord can then
// hand to a record.
bool RequiredLength(DataReturnCodeEnum status, double& value, char const* statusText, char const* invalidText,
                    UTF8String& error) {
    if (status != kDataSuccess) {
        error = StringUtil::FromDataReturnType(status, statusText);
        return false;
    }
    if (value < MathUtil::kZEROTOLERANCE) {
        error = WithValue(invalidText, value);
        return false;
    }
    return true;
}

bool OptionalRadius(DataReturnCodeEnum status, double& value, char const* statusText, char const* invalidText,
                    UTF8String& error) {
    // Tested before the general failure, since this status is not a success either; the 0 replaces
    // whatever the getter left.
    if (status == kDataNotProvided) {
        value = 0.0;
        return true;
    }
    if (status != kDataSuccess) {
        error = StringUtil::FromDataReturnType(status, statusText);
        return false;
    }
    if (value < 0.0) {
        error = WithValue(invalidText, value);
        return false;
    }
    return true;
}

double SlopeTangent(DataReturnCodeEnum status, double const& angle) { return status == kDataSuccess ? std::tan(angle) : 0.0; }

UTF8String WithValue(char const* text, double value) { return StringUtil::FromDouble(value, text); }

ICurveData* KeepInRecord(ProfileCurvesData& record, ICurveData* made) {
    // Call this once per curve: a second entry made from the same raw pointer would free it twice.
    if (made) record.OwnedCurves.emplace_back(made);
    return made;
}

bool CheckShapeProfileWidthAndDepth(IShapeProfileData const* profile, double& width, double& depth,
                                    UTF8String& error) {
    // The && stops at the first failure, so depth is not read after a bad width and the error
    // names the width.
    return RequiredLength(profile->Width(width), width, "IShapeProfileData::Width failed with status %s",
                          "Length measure (Width) %.6f of IShapeProfileData is invalid", error) &&
           RequiredLength(profile->Depth(depth), depth, "IShapeProfileData::Depth failed with status %s",
                          "Length measure (Depth) %.6f of IShapeProfileData is invalid", error);
}

ICurveData* MakeRectangleCurveData(double width, double height, double radius, Matrix3d const& placement,
                                   double tolerance, IBaseData const* owner, UTF8String& error) {
    double w = width / 2;
    double h = height / 2;
    // Counter-clockwise from the upper right. In a 4 by 2 rectangle a radius of 1 just fits the
    // short sides (1 + 1 = 2), while 1.5 makes the generator fail.
    std::vector<ShapeVertex> corners{{{w, h}, radius}, {{-w, h}, radius}, {{-w, -h}, radius}, {{w, -h}, radius}};
    return KRVShapeCurveGenerator(tolerance).MakeCurveData(corners, placement, true, owner, error);
}

ICurveData* MakeEllipseCurveData(double semiMajor, double ratio, GVXPoint centre, Matrix3d const& placement,
                                 IBaseData const* owner) {
    GVXVector major(semiMajor, 0, 0);
    // The kernel keeps the major radius the larger one: an ellipse taller than wide is
    // the same curve with its major axis along y.
    if (ratio > 1.0) {
        // The new axis needs the old ratio, so it is set before the inversion: semiMajor 2 with
        // ratio 1.5 gives an axis of 3 along y and ratio 2/3, which keeps 2 along x.
        major = GVXVector(0, semiMajor * ratio, 0);
        ratio = 1.0 / ratio;
    }
    auto ellipse = std::make_unique<GVXEllipse>(centre, GVXVector(0, 0, 1), major, ratio);
    if (!placement.IsIdentity()) ellipse->ApplyTransform(placement);
    auto* data = new GVXEllipseDataStandAlone(ellipse.get(), owner);
    // Released only after the data object exists, so the ellipse is still freed if that
    // construction throws.
    ellipse.release();
    return data;
}

bool MakeShapeOutline(std::vector<ShapeVertex> const& corners, Matrix3d const& placement, double tolerance,
                      ProfileCurvesData& record, UTF8String& error) {
    // The record owns the outline, so it registers with no owner that would free it again.
    record.OuterCurve =
        KeepInRecord(record, KRVShapeCurveGenerator(tolerance).MakeCurveData(corners, placement, true, nullptr, error));
    // On failure KeepInRecord passes the null through, so OuterCurve is null and `error` holds the
    // generator's text.
    return record.OuterCurve != nullptr;
}

}  // namespace GVX
