#pragma once
// Editable procedural solids and data for hosts and tests: EditableProceduralSolid,
// EditableExtrudedAreaSolidData, EditableRevolvedAreaSolidData and plain data of the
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
    explicit EditableProceduralSolid(IProceduralBodyData const* data = nullptr) : m_data(data) {}
    ~EditableProceduralSolid() override;

    IProceduralBodyData const* ProceduralBodyData() const override;
    IsValueSpecifiedEnum LengthUnit(UnitTypeEnum& unit) const override;
    IsValueSpecifiedEnum Tolerance(double& tolerance) const override;

    void SetProceduralBodyData(IProceduralBodyData const* data) { m_data = data; }
    void SetLengthUnit(std::optional<UnitTypeEnum> unit) { m_unit = unit; }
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
    explicit EditableExtrudedAreaSolidData(IBaseData const* owner = nullptr) : IExtrudedAreaSolidData(owner) {}
    ~EditableExtrudedAreaSolidData() override;

    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override;
    void AcceptVisitor(ProceduralBodyDataVisitor* visitor) const override;
    DataReturnCodeEnum SweptArea(IProfileData const*& profile) const override;
    DataReturnCodeEnum Transform(Matrix3d& placement) const override;
    DataReturnCodeEnum ExtrusionVector(Vector& vector) const override;

    void SetSweptArea(IProfileData const* profile) { m_profile = profile; }
    void SetTransform(Matrix3d const& placement) { m_placement = placement; }
    void SetExtrusionVector(Vector const& vector) { m_vector = vector; }

private:
    IProfileData const* m_profile = nullptr;
    Matrix3d m_placement;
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
    void SetAxis(Position const& start, UnitVector const& direction) {
        m_axisStart = start;
        m_axisDirection = direction;
    }
    void SetRevolveAngle(double angle) { m_angle = angle; }

private:
    IProfileData const* m_profile = nullptr;
    Matrix3d m_placement;
    Position m_axisStart;
    UnitVector m_axisDirection{0.0, 0.0, 1.0};
    double m_angle = 0.0;
};

// Data of a kind that has no getters, for the visitor's defaults.
template <class Kind>
class EditablePlainProceduralData : public Kind, public EditableDataControl {
public:
    explicit EditablePlainProceduralData(IBaseData const* owner = nullptr) : Kind(owner) {}
    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override { return AnswerDataId(id, name); }
};
using EditableGenericProceduralSolidData = EditablePlainProceduralData<IGenericProceduralSolidData>;
using EditableSectionedSolidData = EditablePlainProceduralData<ISectionedSolidData>;

}  // namespace GVX
