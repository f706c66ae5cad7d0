#pragma once
// Private: the parametric profile workers (rectangles, circles, ellipse, trapezium and the
// I, asymmetric I, L, U, T, Z and C shapes) that build a profile's outline as curve data,
// and the reads and outline makers they share.
//   ParametricProfileCurves.cpp  getter rules, rectangle and ellipse outlines, width and depth
//   RectangleProfileCurves.cpp   plain, rounded and hollow rectangles
//   RoundProfileCurves.cpp       plain and hollow circles, the ellipse
//   TrapeziumProfileCurves.cpp   the trapezium
//   IShapeProfileCurves.cpp      I and asymmetric I shapes
//   LShapeProfileCurves.cpp, UShapeProfileCurves.cpp, TShapeProfileCurves.cpp,
//   ZShapeProfileCurves.cpp, CShapeProfileCurves.cpp   one shape each
//
// Every worker answers false with `error` set at its first failing check and never posts;
// the curve data it makes are owned by the record (its OwnedCurves), also when it fails
// after making the outer curve.

#include <gvxkrv/GVXCurve.h>
#include <gvxkrv/ProfileDataConverter.h>

#include <gvx/Enums.h>
#include <gvx/Matrix3d.h>
#include <gvx/ProfileData.h>
#include <gvx/String.h>

#include <functional>
#include <vector>

#include "procedural/KRVShapeCurveGenerator.h"

namespace GVX {

using ProfileCurvesData = ProfileDataConverter::ProfileCurvesData;
using ProfileWarning = std::function<void(UTF8String const&)>;

// Getter rules, called as Rule(profile->Getter(value), value, ...): the value goes by
// reference so that it is read after the getter in the same call has written it.
// `statusText` holds "%s" for the status, `invalidText` "%.6f" for the value.
// A required length: a non-zero status or a value below MathUtil::kZEROTOLERANCE fails.
bool RequiredLength(DataReturnCodeEnum status, double& value, char const* statusText, char const* invalidText,
                    UTF8String& error);
// An optional radius: not provided means 0; another non-zero status or a negative value fails.
bool OptionalRadius(DataReturnCodeEnum status, double& value, char const* statusText, char const* invalidText,
                    UTF8String& error);
// The tangent of a slope angle; any non-zero status means a zero slope.
double SlopeTangent(DataReturnCodeEnum status, double const& angle);
// `text` with its "%.6f" filled by `value`.
UTF8String WithValue(char const* text, double value);
// `made`, now owned by the record (null stays null).
ICurveData* KeepInRecord(ProfileCurvesData& record, ICurveData* made);

// Width then depth of a shape profile as required lengths.
bool CheckShapeProfileWidthAndDepth(IShapeProfileData const* profile, double& width, double& depth,
                                    UTF8String& error);
// The rectangle of `width` by `height` about the origin, every corner rounded by `radius`.
ICurveData* MakeRectangleCurveData(double width, double height, double radius, Matrix3d const& placement,
                                   double tolerance, IBaseData const* owner, UTF8String& error);
// The full ellipse about `centre` with its major axis `semiMajor` along x, placed.
ICurveData* MakeEllipseCurveData(double semiMajor, double ratio, GVXPoint centre, Matrix3d const& placement,
                                 IBaseData const* owner);
// A closed counter-clockwise corner list through the shape curve generator into the
// record's outer curve.
bool MakeShapeOutline(std::vector<ShapeVertex> const& corners, Matrix3d const& placement, double tolerance,
                      ProfileCurvesData& record, UTF8String& error);

bool ConvertRectangleProfileToCurves(IRectangleProfileData const* profile, double tolerance,
                                     ProfileCurvesData& record, UTF8String& error);
bool ConvertCircleProfileToCurves(ICircleProfileData const* profile, ProfileCurvesData& record, UTF8String& error);
bool ConvertEllipseProfileToCurves(IEllipseProfileData const* profile, ProfileCurvesData& record, UTF8String& error);
bool ConvertTrapeziumProfileToCurves(ITrapeziumProfileData const* profile, double tolerance,
                                     ProfileCurvesData& record, UTF8String& error);
// The I-shape.
bool ConvertShapeProfileToCurves(IIShapeProfileData const* profile, double tolerance, ProfileCurvesData& record,
                                 UTF8String& error);
bool ConvertIAsymmetricIShapeProfileToCurves(IAsymmetricIShapeProfileData const* profile, double tolerance,
                                             ProfileCurvesData& record, UTF8String& error);
bool ConvertLShapeProfileToCurves(ILShapeProfileData const* profile, double tolerance, ProfileCurvesData& record,
                                  UTF8String& error);
bool ConvertUShapeProfileToCurves(IUShapeProfileData const* profile, double tolerance, ProfileCurvesData& record,
                                  UTF8String& error);
bool ConvertTShapeProfileToCurves(ITShapeProfileData const* profile, double tolerance, ProfileCurvesData& record,
                                  UTF8String& error);
bool ConvertZShapeProfileToCurves(IZShapeProfileData const* profile, double tolerance, ProfileCurvesData& record,
                                  UTF8String& error);
// The degenerate cases (no lip, no room for the lip radii) go to `warn` and still build.
bool ConvertCShapeProfileToCurves(ICShapeProfileData const* profile, double tolerance, ProfileCurvesData& record,
                                  UTF8String& error, ProfileWarning const& warn);

}  // namespace GVX
