// The surface data interfaces' framework defaults and the surface data visitor.
#include <gvx/ISurfaceData.h>

#include <gvx/MathUtil.h>

#include <cmath>

#include "CheckSumHash.h"

namespace GVX {

namespace {
// The finite length test also rejects an interval that claims both ends but holds an infinite or
// NaN value.
bool Bounded(Interval const& r) { return r.HasStart() && r.HasEnd() && std::isfinite(r.Length()); }
}  // namespace

ISurfaceData::~ISurfaceData() = default;

// As long as a surface kind does not override them, these queries report kDataNotProvided and
// leave their outputs unwritten.
DataReturnCodeEnum ISurfaceData::ParameterRange(ParameterBox&) const { return kDataNotProvided; }
DataReturnCodeEnum ISurfaceData::IsClosed(bool&, bool&) const { return kDataNotProvided; }
DataReturnCodeEnum ISurfaceData::IsPeriodic(bool&, bool&) const { return kDataNotProvided; }
std::uint32_t ISurfaceData::SurfaceId() const { return 0; }
bool ISurfaceData::IsSurfaceSelfIntersect() const { return false; }
DataReturnCodeEnum ISurfaceData::Evaluate_ex(double const*, double*, double*, double*) const {
    return kDataNotProvided;
}
DataReturnCodeEnum ISurfaceData::Param_ex(double const*, double*) const { return kDataNotProvided; }
DataReturnCodeEnum ISurfaceData::IsSingular_ex(SurfaceEndParamterValueTypeEnum, bool& singular) const {
    // Unlike the defaults above, this one writes its output, so the flag reads false even though
    // the answer is not provided.
    singular = false;
    return kDataNotProvided;
}

// Hashes the kind name, both range types and, when both ranges are bounded, a grid of surface
// points. Missing data merely shortens the input and the result is still success, so equal sums do
// not prove equal surfaces.
DataReturnCodeEnum ISurfaceData::CheckSum(std::uint64_t& sum) const {
    detail::CheckSumHash h;
    h.Add(SurfaceKindName());
    ParameterBox box;
    if (ParameterRange(box) == kDataSuccess) {
        Interval const& u = box.URange();
        Interval const& v = box.VRange();
        // The types are added before the bounds test, so an unbounded surface still contributes
        // the form of its ranges.
        h.Add(static_cast<int>(u.Type()));
        h.Add(static_cast<int>(v.Type()));
        if (Bounded(u) && Bounded(v)) {
            // A grid of three by three points at the start, middle and end of each range: u from 0
            // to 4 and v from 0 to 2 give u at 0, 2, 4 and v at 0, 1, 2.
            for (int i = 0; i <= 2; ++i)
                for (int j = 0; j <= 2; ++j) {
                    double uv[2] = {u.StartPt() + u.Length() * i / 2.0, v.StartPt() + v.Length() * j / 2.0};
                    double p[3], du[3], dv[3];
                    // The derivatives are received because the call takes them, but only the point
                    // enters the hash. A failed point is skipped.
                    if (Evaluate_ex(uv, p, du, dv) != kDataSuccess) continue;
                    for (double c : p) h.Add(c);
                }
        }
    }
    sum = h.Value();
    return kDataSuccess;
}

// Defines the constructor, destructor and AcceptVisitor of one surface kind. Inside each expansion
// this has the concrete type, which selects the matching Visit overload, so a new kind needs both
// a line below and an overload in SurfaceDataVisitor.
#define GVX_SURFACE_KIND_DEFINE(Kind)                                                    \
    Kind::Kind(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); } \
    Kind::~Kind() = default;                                                             \
    void Kind::AcceptVisitor(SurfaceDataVisitor* visitor) {                              \
        if (visitor) visitor->Visit(this);                                               \
    }
GVX_SURFACE_KIND_DEFINE(IPlaneData)
GVX_SURFACE_KIND_DEFINE(IConeData)
GVX_SURFACE_KIND_DEFINE(ISphereData)
GVX_SURFACE_KIND_DEFINE(ITorusData)
GVX_SURFACE_KIND_DEFINE(INurbsSurfaceData)
GVX_SURFACE_KIND_DEFINE(IRevolvedSurfaceData)
GVX_SURFACE_KIND_DEFINE(IOffsetSurfaceData)
#undef GVX_SURFACE_KIND_DEFINE

DataReturnCodeEnum IPlaneData::IsClosed(bool& u, bool& v) const {
    // A plane closes in neither direction, which is a definite answer and so returned as success,
    // not as kDataNotProvided.
    u = v = false;
    return kDataSuccess;
}
DataReturnCodeEnum IPlaneData::IsPeriodic(bool& u, bool& v) const {
    u = v = false;
    return kDataSuccess;
}

// Treats a cone as a cylinder when its angle is zero within the angular tolerance, whatever its
// sign. If the angle cannot be had, its error code is returned and the flag stays unwritten.
DataReturnCodeEnum IConeData::IsCylindrical_ex(bool& cylindrical) const {
    double angle = 0.0;
    DataReturnCodeEnum rc = ConeAngle(angle);
    if (rc != kDataSuccess) return rc;
    cylindrical = std::fabs(angle) <= MathUtil::kANGULARTOLERANCE;
    return kDataSuccess;
}
DataReturnCodeEnum IConeData::IsVEllipseSectionDirection(bool&) const { return kDataNotProvided; }
DataReturnCodeEnum IConeData::BaseEllipseRange(double&, double&) const { return kDataNotProvided; }
DataReturnCodeEnum IConeData::IsRightHandCoordSystem(bool&) const { return kDataNotProvided; }
DataReturnCodeEnum IConeData::UParameterScale(double&) const { return kDataNotProvided; }

DataReturnCodeEnum ISphereData::IsVRevolveDirection(bool& revolves) const {
    revolves = true;
    return kDataSuccess;
}
DataReturnCodeEnum ISphereData::URange(double&, double&) const { return kDataNotProvided; }
DataReturnCodeEnum ISphereData::VRange(double&, double&) const { return kDataNotProvided; }

// Classifies the torus by its radii: 0 when minor is below major, 1 when they are equal within the
// linear tolerance, 2 when minor is above. Major 5 with minor 2 gives 0; major 2 with minor 5
// gives 2.
DataReturnCodeEnum ITorusData::TorusType_ex(int& type) const {
    double major = 0.0, minor = 0.0;
    DataReturnCodeEnum rc = MajorRadius(major);
    if (rc != kDataSuccess) return rc;
    rc = MinorRadius(minor);
    if (rc != kDataSuccess) return rc;
    // Equality is tested first, since otherwise rounding would push nearly equal radii into type 0
    // or 2.
    if (MathUtil::IsEqual(minor, major, MathUtil::kLINEARTOLERANCE))
        type = 1;
    else
        type = minor < major ? 0 : 2;
    return kDataSuccess;
}
DataReturnCodeEnum ITorusData::IsVRevolveDirection(bool& revolves) const {
    revolves = true;
    return kDataSuccess;
}
DataReturnCodeEnum ITorusData::URange(double&, double&) const { return kDataNotProvided; }
DataReturnCodeEnum ITorusData::VRange(double&, double&) const { return kDataNotProvided; }
DataReturnCodeEnum ITorusData::IsRightHandCoordSystem(bool&) const { return kDataNotProvided; }

DataReturnCodeEnum INurbsSurfaceData::OriginalSurfaceData(int&, int&, double&, double&, double&, double&) const {
    return kDataNotProvided;
}

SurfaceDataVisitor::~SurfaceDataVisitor() = default;
// Empty by default, so a visitor overrides just the surface kinds it cares about.
void SurfaceDataVisitor::Visit(IPlaneData*) {}
void SurfaceDataVisitor::Visit(IConeData*) {}
void SurfaceDataVisitor::Visit(ISphereData*) {}
void SurfaceDataVisitor::Visit(ITorusData*) {}
void SurfaceDataVisitor::Visit(INurbsSurfaceData*) {}
void SurfaceDataVisitor::Visit(IRevolvedSurfaceData*) {}
void SurfaceDataVisitor::Visit(IOffsetSurfaceData*) {}

}  // namespace GVX
