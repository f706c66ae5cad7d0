/*
 * Describes solids by the recipe that builds them and gives each kind back its own type by double
 * dispatch: a caller holding only the base pointer passes a visitor to AcceptVisitor, which hands
 * the visitor a pointer of the object's kind, and the visitor then calls that kind's getters. The
 * getters fill a reference argument and report through DataReturnCodeEnum, so value and status
 * travel separately. Profiles, curves, surfaces and spines come out as further data objects to be
 * read in turn. Middle layers, such as the swept-area and primitive bases, only gather shared
 * getters; they stay abstract and have no Visit of their own.
 */
#pragma once
// Procedural body data: the base IProceduralBodyData and every procedural kind
// (swept areas, primitives, sectioned solids, half spaces, generic solids).

#include <gvx/Enums.h>
#include <gvx/Export.h>
#include <gvx/IBaseData.h>
#include <gvx/Matrix3d.h>
#include <gvx/Vector.h>

#include <cstddef>

namespace GVX {

// Incomplete types are enough here because these classes appear only behind pointers; code that
// reads through such a pointer must include the class definition.
class ICurveData;
class ISurfaceData;
class ISpineData;
class IProfileData;
// Declared only, because the visitor's header includes this one and including it back would form a
// cycle.
class ProceduralBodyDataVisitor;

// Base of the procedural kinds. AcceptVisitor calls the visitor's Visit of the
// object's kind; each kind below implements it, so a subclass of a kind is
// visited as that kind.
class GVX_API IProceduralBodyData : public IBaseData, public IDataResourceManager {
public:
    // The object passes itself to BindResourceManager in the constructor body, when both bases are
    // built but no derived part exists yet; a virtual call made on it at that moment would not
    // reach a derived kind's override.
    explicit IProceduralBodyData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
    ~IProceduralBodyData() override;
    // Stays pure through the middle layers, so a new kind derived from one of them cannot be
    // instantiated until it overrides this, and it needs a matching Visit overload in
    // ProceduralBodyDataVisitor to be told apart.
    virtual void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const = 0;
};

// An area (profile) swept along some path, placed by Transform.
class GVX_API ISweptAreaSolidData : public IProceduralBodyData {
public:
    using IProceduralBodyData::IProceduralBodyData;
    ~ISweptAreaSolidData() override;
    // The argument is a reference to a pointer, so the caller's variable must be exactly an
    // IProfileData const*; a plain IProfileData* does not bind to it.
    virtual DataReturnCodeEnum SweptArea(IProfileData const*& profile) const = 0;
    // The placement of the profile's coordinate system.
    virtual DataReturnCodeEnum Transform(Matrix3d& placement) const = 0;
};

// The profile swept straight along ExtrusionVector (profile coordinates, the
// solid's length unit).
class GVX_API IExtrudedAreaSolidData : public ISweptAreaSolidData {
public:
    using ISweptAreaSolidData::ISweptAreaSolidData;
    ~IExtrudedAreaSolidData() override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    // Being in profile coordinates, the vector has to be turned by Transform before it is used
    // outside them; the translation part does not act on a direction. For example (0, 0, 5) under
    // a placement that turns z onto x sweeps along (5, 0, 0), wherever the placement's origin
    // lies.
    virtual DataReturnCodeEnum ExtrusionVector(Vector& vector) const = 0;
};

// An extrusion whose end section is a second profile.
class GVX_API IExtrudedAreaSolidTaperedData : public IExtrudedAreaSolidData {
public:
    using IExtrudedAreaSolidData::IExtrudedAreaSolidData;
    ~IExtrudedAreaSolidTaperedData() override;
    // This override is what keeps the taper visible: the inherited AcceptVisitor is not pure, so
    // without it the class would still compile but be visited as a plain extrusion, and
    // EndSweptArea would never be asked for.
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    // SweptArea, inherited, gives the section at the start; this one gives the section at the far
    // end of ExtrusionVector.
    virtual DataReturnCodeEnum EndSweptArea(IProfileData const*& profile) const = 0;
};

// The profile revolved about an axis by a signed angle in radians.
class GVX_API IRevolvedAreaSolidData : public ISweptAreaSolidData {
public:
    using ISweptAreaSolidData::ISweptAreaSolidData;
    ~IRevolvedAreaSolidData() override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    // Start point and direction together fix the axis line. The unqualified Position names the GVX
    // type here, since no class above this one has a member of that name.
    virtual DataReturnCodeEnum AxisStart(Position& start) const = 0;
    virtual DataReturnCodeEnum AxisDirection(UnitVector& direction) const = 0;
    // A full turn is about 6.283, not 360, and a negative value turns the opposite way about
    // AxisDirection.
    virtual DataReturnCodeEnum RevolveAngle(double& angle) const = 0;
};

// A disk (or ring) swept along a directrix between two of its parameters.
class GVX_API ISweptDiskSolidData : public IProceduralBodyData {
public:
    using IProceduralBodyData::IProceduralBodyData;
    // Derives from the common base, not from ISweptAreaSolidData, so there is no profile and no
    // Transform to read: the section is given by the two radii alone.
    ~ISweptDiskSolidData() override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    virtual DataReturnCodeEnum DirectrixCurve(ICurveData const*& curve) const = 0;
    virtual DataReturnCodeEnum Radius(double& radius) const = 0;
    virtual DataReturnCodeEnum InnerRadius(double& radius) const = 0;
    // These are values of the directrix's own parameter, not lengths along it; the two coincide
    // only for a curve parametrised by arc length.
    virtual DataReturnCodeEnum StartParam(double& t) const = 0;
    virtual DataReturnCodeEnum EndParam(double& t) const = 0;
};

// The profile swept along a directrix lying on a reference surface.
class GVX_API ISurfaceCurveSweptAreaSolidData : public ISweptAreaSolidData {
public:
    using ISweptAreaSolidData::ISweptAreaSolidData;
    ~ISurfaceCurveSweptAreaSolidData() override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    virtual DataReturnCodeEnum DirectrixCurve(ICurveData const*& curve) const = 0;
    virtual DataReturnCodeEnum StartParam(double& t) const = 0;
    virtual DataReturnCodeEnum EndParam(double& t) const = 0;
    // Unlike the directrix, the surface comes out through a pointer to non-const, so the receiving
    // variable must be an ISurfaceData*.
    virtual DataReturnCodeEnum ReferenceSurface(ISurfaceData*& surface) const = 0;
};

// Swept-area kinds the library leaves to the visitor's default.
class GVX_API IInclinedReferenceSweptAreaSolidData : public ISweptAreaSolidData {
public:
    using ISweptAreaSolidData::ISweptAreaSolidData;
    // With no getters added, a visitor that overrides Visit for this kind can read only SweptArea
    // and Transform; the path is not available through this interface. The same holds for the two
    // kinds that follow.
    ~IInclinedReferenceSweptAreaSolidData() override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
};
class GVX_API IDirectrixDerivedReferenceSweptAreaSolidData : public ISweptAreaSolidData {
public:
    using ISweptAreaSolidData::ISweptAreaSolidData;
    ~IDirectrixDerivedReferenceSweptAreaSolidData() override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
};
class GVX_API IFixedReferenceSweptAreaSolidData : public ISweptAreaSolidData {
public:
    using ISweptAreaSolidData::ISweptAreaSolidData;
    ~IFixedReferenceSweptAreaSolidData() override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
};

// Primitives: the placement comes first (its status is not looked at).
class GVX_API IPrimitiveSolidData : public IProceduralBodyData {
public:
    using IProceduralBodyData::IProceduralBodyData;
    ~IPrimitiveSolidData() override;
    // This method's name hides the type GVX::Position inside every class derived from here, so a
    // primitive that needs the point type must write it with the namespace.
    virtual DataReturnCodeEnum Position(Matrix3d& placement) const = 0;
};
class GVX_API IBlockSolidData : public IPrimitiveSolidData {
public:
    using IPrimitiveSolidData::IPrimitiveSolidData;
    ~IBlockSolidData() override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    // The dimensions share one signature, so a swapped pair of calls compiles without complaint;
    // each call also has its own status to check.
    virtual DataReturnCodeEnum Width(double& value) const = 0;
    virtual DataReturnCodeEnum Depth(double& value) const = 0;
    virtual DataReturnCodeEnum Height(double& value) const = 0;
};
class GVX_API ICylinderSolidData : public IPrimitiveSolidData {
public:
    using IPrimitiveSolidData::IPrimitiveSolidData;
    ~ICylinderSolidData() override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    virtual DataReturnCodeEnum Height(double& value) const = 0;
    virtual DataReturnCodeEnum Radius(double& value) const = 0;
};
class GVX_API IConeSolidData : public IPrimitiveSolidData {
public:
    using IPrimitiveSolidData::IPrimitiveSolidData;
    ~IConeSolidData() override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    virtual DataReturnCodeEnum Height(double& value) const = 0;
    virtual DataReturnCodeEnum BottomRadius(double& value) const = 0;
};
class GVX_API ISphereSolidData : public IPrimitiveSolidData {
public:
    using IPrimitiveSolidData::IPrimitiveSolidData;
    ~ISphereSolidData() override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    virtual DataReturnCodeEnum Radius(double& value) const = 0;
};
class GVX_API IPyramidSolidData : public IPrimitiveSolidData {
public:
    using IPrimitiveSolidData::IPrimitiveSolidData;
    ~IPyramidSolidData() override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    virtual DataReturnCodeEnum Width(double& value) const = 0;
    virtual DataReturnCodeEnum Depth(double& value) const = 0;
    virtual DataReturnCodeEnum Height(double& value) const = 0;
};

// Sectioned solids: cross sections placed along a directrix or spine.
class GVX_API ISectionedSolidData : public IProceduralBodyData {
public:
    using IProceduralBodyData::IProceduralBodyData;
    ~ISectionedSolidData() override;
    // Adds nothing to the base getters, so a visitor learns the kind but no sections. The two
    // sectioned kinds below are siblings, not subclasses, and do not convert to this type.
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
};
class GVX_API ISectionedSolidHorizontalData : public IProceduralBodyData {
public:
    using IProceduralBodyData::IProceduralBodyData;
    ~ISectionedSolidHorizontalData() override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    virtual DataReturnCodeEnum Directrix(ICurveData const*& curve) const = 0;
    virtual DataReturnCodeEnum NumberOfCrossSections(std::size_t& count) const = 0;
    virtual DataReturnCodeEnum CrossSectionAt(std::size_t index, IProfileData const*& profile) const = 0;
    // Sections and positions are counted by separate calls, and nothing in the interface ties the
    // counts together. Code that pairs section i with position i has to compare them first: with 3
    // sections and 2 positions, the third section has no partner.
    virtual DataReturnCodeEnum NumberOfCrossSectionPositions(std::size_t& count) const = 0;
    virtual DataReturnCodeEnum CrossSectionPositionAt(std::size_t index, Matrix3d& placement) const = 0;
};
class GVX_API ISectionedSpineSolidData : public IProceduralBodyData {
public:
    using IProceduralBodyData::IProceduralBodyData;
    ~ISectionedSpineSolidData() override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    // The path is an ISpineData here, while the horizontal kind has an ICurveData directrix, so
    // code reading the two cannot share the path step even though the section getters match.
    virtual DataReturnCodeEnum Spine(ISpineData const*& spine) const = 0;
    virtual DataReturnCodeEnum NumberOfCrossSections(std::size_t& count) const = 0;
    virtual DataReturnCodeEnum CrossSectionAt(std::size_t index, IProfileData const*& profile) const = 0;
    virtual DataReturnCodeEnum NumberOfCrossSectionPositions(std::size_t& count) const = 0;
    virtual DataReturnCodeEnum CrossSectionPositionAt(std::size_t index, Matrix3d& placement) const = 0;
};

// Half spaces: the side of a base surface, optionally bounded.
class GVX_API IHalfSpaceData : public IProceduralBodyData {
public:
    using IProceduralBodyData::IProceduralBodyData;
    ~IHalfSpaceData() override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    virtual DataReturnCodeEnum BaseSurface(ISurfaceData*& surface) const = 0;
    // The flag picks which side of BaseSurface is solid, so the surface alone does not define the
    // body; read both before building anything.
    virtual DataReturnCodeEnum AgreementFlag(bool& agrees) const = 0;
};
class GVX_API IBoxedHalfSpaceData : public IHalfSpaceData {
public:
    using IHalfSpaceData::IHalfSpaceData;
    ~IBoxedHalfSpaceData() override;
    // Needed although the parent already implements it: inheriting the parent's version would
    // present the bounded form as an unbounded half space and drop the enclosure. The polygonal
    // kind below overrides it for the same reason.
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    virtual DataReturnCodeEnum Enclosure(GVX::Position& low, GVX::Position& high) const = 0;
};
class GVX_API IPolygonalBoundedHalfSpaceData : public IHalfSpaceData {
public:
    using IHalfSpaceData::IHalfSpaceData;
    ~IPolygonalBoundedHalfSpaceData() override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    // A placement, unlike the GVX::Position points of the boxed kind; inside this class the bare
    // name means this method.
    virtual DataReturnCodeEnum Position(Matrix3d& placement) const = 0;
    virtual DataReturnCodeEnum PolygonalBoundary(ICurveData*& curve) const = 0;
};

// A procedural solid of a kind the framework defines no getters for.
class GVX_API IGenericProceduralSolidData : public IProceduralBodyData {
public:
    using IProceduralBodyData::IProceduralBodyData;
    ~IGenericProceduralSolidData() override;
    // Dispatch still works for such a solid, so a visitor can notice and report it instead of
    // missing it silently.
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
};

}  // namespace GVX
