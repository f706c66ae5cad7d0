// Editable procedural solids and data.
#include <gvx/EditableProceduralData.h>
#include <gvx/ProceduralBodyDataVisitor.h>

namespace GVX {

namespace {

// A getter's answer: the value goes out only with success.
template <class T>
DataReturnCodeEnum Hand(DataReturnCodeEnum status, T& out, T const& value) {
    if (status == kDataSuccess) out = value;
    return status;
}

}  // namespace

EditableProceduralSolid::~EditableProceduralSolid() = default;

IProceduralBodyData const* EditableProceduralSolid::ProceduralBodyData() const {
    Answer("ProceduralBodyData");
    return m_data;
}

IsValueSpecifiedEnum EditableProceduralSolid::LengthUnit(UnitTypeEnum& unit) const {
    Answer("LengthUnit");
    if (!m_unit) return kValueNotSpecified;
    unit = *m_unit;
    return kValueSpecified;
}

IsValueSpecifiedEnum EditableProceduralSolid::Tolerance(double& tolerance) const {
    Answer("Tolerance");
    if (!m_tolerance) return kValueNotSpecified;
    tolerance = *m_tolerance;
    return kValueSpecified;
}

EditableExtrudedAreaSolidData::~EditableExtrudedAreaSolidData() = default;

DataReturnCodeEnum EditableExtrudedAreaSolidData::DataId(UTF8String& id, UTF16String& name) const {
    return AnswerDataId(id, name);
}

void EditableExtrudedAreaSolidData::AcceptVisitor(ProceduralBodyDataVisitor* visitor) const {
    Answer("AcceptVisitor");
    IExtrudedAreaSolidData::AcceptVisitor(visitor);
}

DataReturnCodeEnum EditableExtrudedAreaSolidData::SweptArea(IProfileData const*& profile) const {
    return Hand(Answer("SweptArea"), profile, m_profile);
}

DataReturnCodeEnum EditableExtrudedAreaSolidData::Transform(Matrix3d& placement) const {
    return Hand(Answer("Transform"), placement, m_placement);
}

DataReturnCodeEnum EditableExtrudedAreaSolidData::ExtrusionVector(Vector& vector) const {
    return Hand(Answer("ExtrusionVector"), vector, m_vector);
}

EditableRevolvedAreaSolidData::~EditableRevolvedAreaSolidData() = default;

DataReturnCodeEnum EditableRevolvedAreaSolidData::DataId(UTF8String& id, UTF16String& name) const {
    return AnswerDataId(id, name);
}

void EditableRevolvedAreaSolidData::AcceptVisitor(ProceduralBodyDataVisitor* visitor) const {
    Answer("AcceptVisitor");
    IRevolvedAreaSolidData::AcceptVisitor(visitor);
}

DataReturnCodeEnum EditableRevolvedAreaSolidData::SweptArea(IProfileData const*& profile) const {
    return Hand(Answer("SweptArea"), profile, m_profile);
}

DataReturnCodeEnum EditableRevolvedAreaSolidData::Transform(Matrix3d& placement) const {
    return Hand(Answer("Transform"), placement, m_placement);
}

DataReturnCodeEnum EditableRevolvedAreaSolidData::AxisStart(Position& start) const {
    return Hand(Answer("AxisStart"), start, m_axisStart);
}

DataReturnCodeEnum EditableRevolvedAreaSolidData::AxisDirection(UnitVector& direction) const {
    return Hand(Answer("AxisDirection"), direction, m_axisDirection);
}

DataReturnCodeEnum EditableRevolvedAreaSolidData::RevolveAngle(double& angle) const {
    return Hand(Answer("RevolveAngle"), angle, m_angle);
}

}  // namespace GVX
