#pragma once

// Surface data interfaces: ISurfaceData (the surface part of every surface kind), the
// kinds IPlaneData, IConeData, ISphereData, ITorusData, INurbsSurfaceData,
// IRevolvedSurfaceData, IOffsetSurfaceData, SurfaceEndParamterValueTypeEnum and
// SurfaceDataVisitor.
//
// Each kind derives from IBaseData (first), IDataResourceManager (second) and
// ISurfaceData (third). Every getter answers a DataReturnCodeEnum. The framework's
// defaults, kept by a kind that does not replace them:
//   ParameterRange, IsClosed, IsPeriodic, Evaluate_ex, Param_ex  kDataNotProvided,
//       outputs untouched (IPlaneData: IsClosed and IsPeriodic answer false, false, 0)
//   SurfaceId  0; IsSurfaceSelfIntersect  false
//   IsSingular_ex  singular = false, kDataNotProvided
//   CheckSum  a hash of the kind, the range and points on a 3 x 3 grid
//   AcceptVisitor  the visitor's Visit of the kind
//   IConeData::IsCylindrical_ex  from ConeAngle (|angle| <= kANGULARTOLERANCE)
//   ITorusData::TorusType_ex  from the radii: 0 ring (minor < major), 1 horn (equal),
//       2 self-intersecting (minor > major)
//   ISphereData::IsVRevolveDirection, ITorusData::IsVRevolveDirection  true
//   the other optional getters (IsVEllipseSectionDirection, BaseEllipseRange,
//       IsRightHandCoordSystem, UParameterScale, URange, VRange, OriginalSurfaceData)
//       kDataNotProvided

#include <gvx/Enums.h>
#include <gvx/Export.h>
#include <gvx/IBaseData.h>
#include <gvx/Interval.h>

#include <cstdint>

namespace GVX {

class ICurveData;
class INurbsSurfaceData;
class SurfaceDataVisitor;
// The other kinds, each in its own header (gvx/<Kind>.h).
class IPowerBasisSurfaceData;
class IRuledSurfaceData;
class IExtrudedSurfaceData;
class IBlendSurfaceData;
class ISubsettedSurfData;
class ITransformedSurfaceData;
class IEvaluatedSurfaceData;
class IPlaneToCylinderDeformedSurfaceData;
class ISectionedSurfaceData;
class ISectionedSpineSurfaceData;

// The four parameter ends of a surface.
enum SurfaceEndParamterValueTypeEnum : int {
    kSurfaceEndLowU = 0,
    kSurfaceEndHighU = 1,
    kSurfaceEndLowV = 2,
    kSurfaceEndHighV = 3
};

class GVX_API ISurfaceData {
public:
    virtual ~ISurfaceData();

    virtual DataReturnCodeEnum ParameterRange(ParameterBox& box) const;
    virtual DataReturnCodeEnum IsClosed(bool& u, bool& v) const;
    virtual DataReturnCodeEnum IsPeriodic(bool& u, bool& v) const;
    // Equal for data objects over the same surface.
    virtual std::uint32_t SurfaceId() const;
    virtual bool IsSurfaceSelfIntersect() const;
    // The point and first derivatives at uv[0..1] (three doubles each).
    virtual DataReturnCodeEnum Evaluate_ex(double const* uv, double* point, double* du, double* dv) const;
    // The (u, v) of the point xyz[0..2] into uv[0..1].
    virtual DataReturnCodeEnum Param_ex(double const* xyz, double* uv) const;
    virtual DataReturnCodeEnum IsSingular_ex(SurfaceEndParamterValueTypeEnum end, bool& singular) const;
    virtual void AcceptVisitor(SurfaceDataVisitor* visitor) = 0;
    virtual DataReturnCodeEnum CheckSum(std::uint64_t& sum) const;

protected:
    virtual char const* SurfaceKindName() const = 0;
};

#define GVX_SURFACE_KIND_BASICS(Kind)                                         \
    explicit Kind(IBaseData const* owner);                                    \
    ~Kind() override;                                                         \
    void AcceptVisitor(SurfaceDataVisitor* visitor) override;                 \
                                                                              \
protected:                                                                    \
    char const* SurfaceKindName() const override { return #Kind; }           \
                                                                              \
public:

// A plane: a point, the normal and the u and v axes (the derivatives, any length).
class GVX_API IPlaneData : public IBaseData, public IDataResourceManager, public ISurfaceData {
public:
    GVX_SURFACE_KIND_BASICS(IPlaneData)
    virtual DataReturnCodeEnum Center(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum Normal(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum UAxis(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum VAxis_ex(double& x, double& y, double& z) const = 0;
    DataReturnCodeEnum IsClosed(bool& u, bool& v) const override;
    DataReturnCodeEnum IsPeriodic(bool& u, bool& v) const override;
};

// A cone (a cylinder for angle 0) with a possibly elliptic section.
class GVX_API IConeData : public IBaseData, public IDataResourceManager, public ISurfaceData {
public:
    GVX_SURFACE_KIND_BASICS(IConeData)
    virtual DataReturnCodeEnum Center(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum CenterAxis(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum MajorAxis(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum EllipticRatio(double& ratio) const = 0;
    // The half angle in radians, negative for a cone narrowing along its axis.
    virtual DataReturnCodeEnum ConeAngle(double& angle) const = 0;
    virtual DataReturnCodeEnum Expanding_ex(bool& expanding) const = 0;
    virtual DataReturnCodeEnum Hollow_ex(bool& hollow) const = 0;
    virtual DataReturnCodeEnum IsCylindrical_ex(bool& cylindrical) const;
    // A NURBS approximation over the box, owned by the caller.
    virtual DataReturnCodeEnum Approximated_ex(INurbsSurfaceData*& nurbs, double uStart, double uEnd,
                                               double vStart, double vEnd) const = 0;
    virtual DataReturnCodeEnum OriginUDerivativeDirection_ex(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum OriginVDerivativeDirection_ex(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum IsVEllipseSectionDirection(bool& along) const;
    virtual DataReturnCodeEnum BaseEllipseRange(double& start, double& end) const;
    virtual DataReturnCodeEnum IsRightHandCoordSystem(bool& right) const;
    virtual DataReturnCodeEnum UParameterScale(double& scale) const;
};

class GVX_API ISphereData : public IBaseData, public IDataResourceManager, public ISurfaceData {
public:
    GVX_SURFACE_KIND_BASICS(ISphereData)
    virtual DataReturnCodeEnum Radius(double& radius) const = 0;
    virtual DataReturnCodeEnum Center(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum OriginDirection(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum PoleDirection(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum Hollow_ex(bool& hollow) const = 0;
    virtual DataReturnCodeEnum VAxis_ex(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum IsVRevolveDirection(bool& revolves) const;
    virtual DataReturnCodeEnum URange(double& start, double& end) const;
    virtual DataReturnCodeEnum VRange(double& start, double& end) const;
};

class GVX_API ITorusData : public IBaseData, public IDataResourceManager, public ISurfaceData {
public:
    GVX_SURFACE_KIND_BASICS(ITorusData)
    virtual DataReturnCodeEnum Center(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum CenterAxis(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum MajorRadius(double& radius) const = 0;
    virtual DataReturnCodeEnum MinorRadius(double& radius) const = 0;
    virtual DataReturnCodeEnum OriginDirection(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum Hollow_ex(bool& hollow) const = 0;
    virtual DataReturnCodeEnum IsLemon(bool& lemon) const = 0;
    virtual DataReturnCodeEnum TorusType_ex(int& type) const;
    virtual DataReturnCodeEnum VAxis_ex(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum IsVRevolveDirection(bool& revolves) const;
    virtual DataReturnCodeEnum URange(double& start, double& end) const;
    virtual DataReturnCodeEnum VRange(double& start, double& end) const;
    virtual DataReturnCodeEnum IsRightHandCoordSystem(bool& right) const;
};

// A NURBS surface: flat knots per direction, a control net u index major.
class GVX_API INurbsSurfaceData : public IBaseData, public IDataResourceManager, public ISurfaceData {
public:
    GVX_SURFACE_KIND_BASICS(INurbsSurfaceData)
    virtual DataReturnCodeEnum UDegree(int& degree) const = 0;
    virtual DataReturnCodeEnum VDegree(int& degree) const = 0;
    virtual DataReturnCodeEnum NumberOfUKnots(int& count) const = 0;
    virtual DataReturnCodeEnum NumberOfVKnots(int& count) const = 0;
    virtual DataReturnCodeEnum NumberOfUControlPts(int& count) const = 0;
    virtual DataReturnCodeEnum NumberOfVControlPts(int& count) const = 0;
    virtual DataReturnCodeEnum IsRational(bool& rational) const = 0;
    virtual DataReturnCodeEnum UKnot(int i, double& value) const = 0;
    virtual DataReturnCodeEnum VKnot(int i, double& value) const = 0;
    virtual DataReturnCodeEnum ControlPoint(int iu, int iv, double& x, double& y, double& z, double& w) const = 0;
    virtual DataReturnCodeEnum KnotTolerance(double& tolerance) const = 0;
    // The degrees and trimming range of the surface this one was made from.
    virtual DataReturnCodeEnum OriginalSurfaceData(int& uDegree, int& vDegree, double& uStart, double& uEnd,
                                                   double& vStart, double& vEnd) const;
};

// A surface of revolution: a profile curve revolved about an axis. The profile
// handed out is a new object owned through the resource chain of this data object.
class GVX_API IRevolvedSurfaceData : public IBaseData, public IDataResourceManager, public ISurfaceData {
public:
    GVX_SURFACE_KIND_BASICS(IRevolvedSurfaceData)
    virtual DataReturnCodeEnum Curve(ICurveData*& profile) const = 0;
    virtual DataReturnCodeEnum Center(double& x, double& y, double& z) const = 0;
    virtual DataReturnCodeEnum CenterAxis(double& x, double& y, double& z) const = 0;
};

// A surface at a distance from a base surface along its normal. The base handed out
// is a new object owned through the resource chain of this data object.
class GVX_API IOffsetSurfaceData : public IBaseData, public IDataResourceManager, public ISurfaceData {
public:
    GVX_SURFACE_KIND_BASICS(IOffsetSurfaceData)
    virtual DataReturnCodeEnum Surface(ISurfaceData*& base) const = 0;
    virtual DataReturnCodeEnum OffsetDist(double& distance) const = 0;
};

#undef GVX_SURFACE_KIND_BASICS

// Visits surface data by kind; a Visit not replaced does nothing.
class GVX_API SurfaceDataVisitor {
public:
    virtual ~SurfaceDataVisitor();
    virtual void Visit(IPlaneData* data);
    virtual void Visit(IConeData* data);
    virtual void Visit(ISphereData* data);
    virtual void Visit(ITorusData* data);
    virtual void Visit(INurbsSurfaceData* data);
    virtual void Visit(IRevolvedSurfaceData* data);
    virtual void Visit(IOffsetSurfaceData* data);
    virtual void Visit(IPowerBasisSurfaceData* data);
    virtual void Visit(IRuledSurfaceData* data);
    virtual void Visit(IExtrudedSurfaceData* data);
    virtual void Visit(IBlendSurfaceData* data);
    virtual void Visit(ISubsettedSurfData* data);
    virtual void Visit(ITransformedSurfaceData* data);
    virtual void Visit(IEvaluatedSurfaceData* data);
    virtual void Visit(IPlaneToCylinderDeformedSurfaceData* data);
    virtual void Visit(ISectionedSpineSurfaceData* data);
    virtual void Visit(ISectionedSurfaceData* data);
};

}  // namespace GVX
