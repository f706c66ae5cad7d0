/*
 * Holds settable versions of a procedural solid and of the data kinds that describe its shape. An
 * EditableProceduralSolid points at one data object, which in turn may point at profiles, curves
 * or a surface; setters fill the fields that the const getters report, and EditableDataControl is
 * mixed into each class for the getter log and scripted statuses. None of these pointers is owned,
 * so what they refer to must outlive its last use through the object holding it. The setters
 * validate nothing, and optional fields tell a missing value from zero.
 */
#pragma once
// Editable procedural solids and data for hosts and tests: EditableProceduralSolid,
// EditableExtrudedAreaSolidData, EditableExtrudedAreaSolidTaperedData, EditableRevolvedAreaSolidData,
// EditableSweptDiskSolidData, EditableSurfaceCurveSweptAreaSolidData and plain data of the
// kinds without getters.

#include <gvx/EditableDataControl.h>
#include <gvx/IProceduralSolid.h>
#include <gvx/ProceduralBodyData.h>

#include <optional>

namespace GVX {

// A procedural solid over borrowed data; unit and tolerance unset until given.
// Getters log under their names ("ProceduralBodyData", "LengthUnit", "Tolerance").
class GVX_API EditableProceduralSolid : public IProceduralSolid, public EditableDataControl {
public:
    // The data may be null here and supplied later with SetProceduralBodyData. The explicit
    // keyword keeps a data pointer from turning into a solid unnoticed.
    explicit EditableProceduralSolid(IProceduralBodyData const* data = nullptr) : m_data(data) {}
    ~EditableProceduralSolid() override;

    IProceduralBodyData const* ProceduralBodyData() const override;
    IsValueSpecifiedEnum LengthUnit(UnitTypeEnum& unit) const override;
    IsValueSpecifiedEnum Tolerance(double& tolerance) const override;

    // Only the pointer is replaced: the former data object is not deleted, and later edits to the
    // new one show through this solid.
    void SetProceduralBodyData(IProceduralBodyData const* data) { m_data = data; }
    // Passing std::nullopt makes the unit unspecified again; a plain UnitTypeEnum converts to the
    // optional by itself.
    void SetLengthUnit(std::optional<UnitTypeEnum> unit) { m_unit = unit; }
    // A tolerance of 0.0 counts as specified; only std::nullopt clears it.
    void SetTolerance(std::optional<double> tolerance) { m_tolerance = tolerance; }

private:
    IProceduralBodyData const* m_data;
    std::optional<UnitTypeEnum> m_unit;
    std::optional<double> m_tolerance;
};

// An extruded area solid over a borrowed profile. AcceptVisitor calls are counted
// under "AcceptVisitor".
class GVX_API EditableExtrudedAreaSolidData : public IExtrudedAreaSolidData, public EditableDataControl {
public:
    // The owner goes straight to the interface base; this class keeps no copy of its own.
    explicit EditableExtrudedAreaSolidData(IBaseData const* owner = nullptr) : IExtrudedAreaSolidData(owner) {}
    ~EditableExtrudedAreaSolidData() override;

    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    DataReturnCodeEnum SweptArea(IProfileData const*& profile) const override;
    DataReturnCodeEnum Transform(Matrix3d& placement) const override;
    DataReturnCodeEnum ExtrusionVector(Vector& vector) const override;

    void SetSweptArea(IProfileData const* profile) { m_profile = profile; }
    void SetTransform(Matrix3d const& placement) { m_placement = placement; }
    // Stored as given, with no check for zero length.
    void SetExtrusionVector(Vector const& vector) { m_vector = vector; }

private:
    // Null until SetSweptArea is called, so a reader can meet a null profile.
    IProfileData const* m_profile = nullptr;
    Matrix3d m_placement;
    // Not optional, unlike the tapered kind's vector, so the setter cannot take it back to an
    // unset state.
    Vector m_vector;
};

// A revolved area solid over a borrowed profile: axis through the origin along z and
// an angle of 0 until set. AcceptVisitor calls are counted under "AcceptVisitor".
class GVX_API EditableRevolvedAreaSolidData : public IRevolvedAreaSolidData, public EditableDataControl {
public:
    explicit EditableRevolvedAreaSolidData(IBaseData const* owner = nullptr) : IRevolvedAreaSolidData(owner) {}
    ~EditableRevolvedAreaSolidData() override;

    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    DataReturnCodeEnum SweptArea(IProfileData const*& profile) const override;
    DataReturnCodeEnum Transform(Matrix3d& placement) const override;
    DataReturnCodeEnum AxisStart(Position& start) const override;
    DataReturnCodeEnum AxisDirection(UnitVector& direction) const override;
    DataReturnCodeEnum RevolveAngle(double& angle) const override;

    void SetSweptArea(IProfileData const* profile) { m_profile = profile; }
    void SetTransform(Matrix3d const& placement) { m_placement = placement; }
    // Start and direction are replaced together, so moving the axis without turning it means
    // passing the current direction again.
    void SetAxis(Position const& start, UnitVector const& direction) {
        m_axisStart = start;
        m_axisDirection = direction;
    }
    // Kept without conversion or clamping, so negative angles and angles beyond a full turn are
    // stored unchanged.
    void SetRevolveAngle(double angle) { m_angle = angle; }

private:
    IProfileData const* m_profile = nullptr;
    Matrix3d m_placement;
    Position m_axisStart;
    // Spelled out so that the axis has a definite direction, along z, before SetAxis is called.
    UnitVector m_axisDirection{0.0, 0.0, 1.0};
    double m_angle = 0.0;
};

// A tapered extrusion from a borrowed start profile to a borrowed end profile. The
// extrusion vector answers kDataNotProvided until set.
class GVX_API EditableExtrudedAreaSolidTaperedData : public IExtrudedAreaSolidTaperedData,
                                                     public EditableDataControl {
public:
    explicit EditableExtrudedAreaSolidTaperedData(IBaseData const* owner = nullptr)
        : IExtrudedAreaSolidTaperedData(owner) {}
    ~EditableExtrudedAreaSolidTaperedData() override;

    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    DataReturnCodeEnum SweptArea(IProfileData const*& profile) const override;
    DataReturnCodeEnum Transform(Matrix3d& placement) const override;
    DataReturnCodeEnum ExtrusionVector(Vector& vector) const override;
    DataReturnCodeEnum EndSweptArea(IProfileData const*& profile) const override;

    void SetSweptArea(IProfileData const* profile) { m_start = profile; }
    // Independent of the start profile: nothing compares the two, and the same profile may serve
    // as both.
    void SetEndSweptArea(IProfileData const* profile) { m_end = profile; }
    void SetTransform(Matrix3d const& placement) { m_placement = placement; }
    // Passing std::nullopt withdraws the vector, which is not the same as setting a zero vector.
    void SetExtrusionVector(std::optional<Vector> vector) { m_vector = vector; }

private:
    IProfileData const* m_start = nullptr;
    IProfileData const* m_end = nullptr;
    Matrix3d m_placement;
    std::optional<Vector> m_vector;
};

// A disk swept along a borrowed directrix. The inner radius and the parameter range
// answer kDataNotProvided until set.
class GVX_API EditableSweptDiskSolidData : public ISweptDiskSolidData, public EditableDataControl {
public:
    explicit EditableSweptDiskSolidData(IBaseData const* owner = nullptr) : ISweptDiskSolidData(owner) {}
    ~EditableSweptDiskSolidData() override;

    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    DataReturnCodeEnum DirectrixCurve(ICurveData const*& curve) const override;
    DataReturnCodeEnum Radius(double& radius) const override;
    DataReturnCodeEnum InnerRadius(double& radius) const override;
    DataReturnCodeEnum StartParam(double& t) const override;
    DataReturnCodeEnum EndParam(double& t) const override;

    void SetDirectrix(ICurveData const* curve) { m_directrix = curve; }
    void SetRadius(double radius) { m_radius = radius; }
    // An inner radius of 0.0 is a provided value, whereas std::nullopt means that there is none.
    // It is not compared with the outer radius.
    void SetInnerRadius(std::optional<double> radius) { m_innerRadius = radius; }
    // Both ends are overwritten on each call. After SetParameterRange(0.0, 2.0), a call
    // SetParameterRange(1.0, std::nullopt) leaves a start of 1.0 and no end, not an end of 2.0.
    // The order of the two values is not checked.
    void SetParameterRange(std::optional<double> start, std::optional<double> end) {
        m_start = start;
        m_end = end;
    }

private:
    ICurveData const* m_directrix = nullptr;
    double m_radius = 0.0;
    // Three separate optionals, so each can be missing without affecting the others.
    std::optional<double> m_innerRadius, m_start, m_end;
};

// A profile swept along a borrowed directrix on a borrowed reference surface. The
// parameter range answers kDataNotProvided until set.
class GVX_API EditableSurfaceCurveSweptAreaSolidData : public ISurfaceCurveSweptAreaSolidData,
                                                       public EditableDataControl {
public:
    explicit EditableSurfaceCurveSweptAreaSolidData(IBaseData const* owner = nullptr)
        : ISurfaceCurveSweptAreaSolidData(owner) {}
    ~EditableSurfaceCurveSweptAreaSolidData() override;

    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    DataReturnCodeEnum SweptArea(IProfileData const*& profile) const override;
    DataReturnCodeEnum Transform(Matrix3d& placement) const override;
    DataReturnCodeEnum DirectrixCurve(ICurveData const*& curve) const override;
    DataReturnCodeEnum StartParam(double& t) const override;
    DataReturnCodeEnum EndParam(double& t) const override;
    // The surface is handed out as non-const even though the getter is const, so m_surface is a
    // pointer to non-const, unlike the profile and the directrix.
    DataReturnCodeEnum ReferenceSurface(ISurfaceData*& surface) const override;

    void SetSweptArea(IProfileData const* profile) { m_profile = profile; }
    void SetTransform(Matrix3d const& placement) { m_placement = placement; }
    void SetDirectrix(ICurveData const* curve) { m_directrix = curve; }
    void SetReferenceSurface(ISurfaceData* surface) { m_surface = surface; }
    // Replaces both ends, as in EditableSweptDiskSolidData: to change one, pass the other again.
    void SetParameterRange(std::optional<double> start, std::optional<double> end) {
        m_start = start;
        m_end = end;
    }

private:
    IProfileData const* m_profile = nullptr;
    Matrix3d m_placement;
    ICurveData const* m_directrix = nullptr;
    ISurfaceData* m_surface = nullptr;
    std::optional<double> m_start, m_end;
};

// Data of a kind that has no getters, for the visitor's defaults.
template <class Kind>
class EditablePlainProceduralData : public Kind, public EditableDataControl {
public:
    // AcceptVisitor is not overridden in this template, so a visit runs the version inherited from
    // Kind without the "AcceptVisitor" count that the classes above keep.
    explicit EditablePlainProceduralData(IBaseData const* owner = nullptr) : Kind(owner) {}
    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override { return AnswerDataId(id, name); }
};
using EditableGenericProceduralSolidData = EditablePlainProceduralData<IGenericProceduralSolidData>;
using EditableSectionedSolidData = EditablePlainProceduralData<ISectionedSolidData>;

}  // namespace GVX
