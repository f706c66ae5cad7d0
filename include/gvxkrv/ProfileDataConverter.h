#pragma once
// ProfileDataConverter: a framework profile as outer and inner boundary curve data,
// one record per closed area.

#include <gvxkrv/Export.h>

#include <gvx/ProfileDataVisitor.h>
#include <gvx/Vector.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace GVX {

class EventManager;
class ICurveData;

// A profile visitor: Convert() lets the profile accept it and hands out the records.
// Kinds handled: the parametric shapes (rectangles plain, rounded and hollow, circles
// plain and hollow, the ellipse, the trapezium and the I, asymmetric I, L, U, T, Z and C
// shapes, as outlines the records own; a shape whose dimensions are refused is a
// warning and no record), curve-bounded profiles (with and without voids), composites
// (components in order, recursively) and derived profiles (the parent's records
// moved by the operator, as transformed-curve wrappers the records own). Other kinds
// give no record.
class GVXKRV_EXPORT ProfileDataConverter : public ProfileDataVisitor {
public:
    // One closed area of a profile.
    struct GVXKRV_EXPORT ProfileCurvesData {
        IProfileData const* Profile = nullptr;  // the visited profile (not owned)
        ICurveData* OuterCurve = nullptr;        // never null in a handed-out record
        std::vector<ICurveData*> InnerCurves;
        // Curve data made for this record (wrappers, outlines) and what they refer to;
        // the curve data of curve-bounded profiles are the profile's own and not here.
        // The last record holding an object frees it.
        std::vector<std::shared_ptr<ICurveData>> OwnedCurves;
    };

    ProfileDataConverter(IProfileData const* profile, EventManager const* eventManager, double tolerance);
    ~ProfileDataConverter() override;

    // The records of the profile (empty for a null profile); the plane found on the way stays.
    std::vector<ProfileCurvesData> Convert();
    // The profile plane, when one was set during the last Convert(); otherwise false
    // and the arguments untouched.
    bool GetPlane(Position& origin, Vector& normal) const;

private:
    void Visit(ICenterLineProfileData const* profile) override;
    void Visit(IRectangleProfileData const* profile) override;
    void Visit(IRoundedRectangleProfileData const* profile) override;
    void Visit(IIShapeProfileData const* profile) override;
    void Visit(ILShapeProfileData const* profile) override;
    void Visit(IUShapeProfileData const* profile) override;
    void Visit(ITShapeProfileData const* profile) override;
    void Visit(IZShapeProfileData const* profile) override;
    void Visit(ICShapeProfileData const* profile) override;
    void Visit(IAsymmetricIShapeProfileData const* profile) override;
    void Visit(ICircleProfileData const* profile) override;
    void Visit(ICircleHollowProfileData const* profile) override;
    void Visit(ITrapeziumProfileData const* profile) override;
    void Visit(IEllipseProfileData const* profile) override;
    void Visit(IRectangleHollowProfileData const* profile) override;
    void Visit(ICompositeProfileData const* profile) override;
    void Visit(ICurveBoundedProfileData const* profile) override;
    void Visit(ICurveBoundedProfileWithVoidsData const* profile) override;
    void Visit(IDerivedProfileData const* profile) override;

    // Runs a parametric shape's worker on a new record of `profile` and keeps the record
    // when it has an outer curve; a refusal is a warning.
    void AddParametricRecord(IProfileData const* profile,
                             std::function<bool(ProfileCurvesData&, UTF8String&)> const& worker);
    void ReportWarning(UTF8String const& text) const;
    void SetDefaultPlane();
    std::vector<ProfileCurvesData> ConvertSubProfile(IProfileData const* other);

    IProfileData const* m_profile;
    EventManager const* m_eventManager;
    double m_tolerance;
    std::vector<ProfileCurvesData> m_records;
    std::optional<std::pair<Position, UnitVector>> m_plane;
};

}  // namespace GVX
