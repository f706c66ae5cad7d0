// Editable procedural solids and data.
#include <gvx/EditableProceduralData.h>
#include <gvx/ProceduralBodyDataVisitor.h>

namespace GVX {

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
    DataReturnCodeEnum status = Answer("SweptArea");
    if (status == kDataSuccess) profile = m_profile;
    return status;
}

DataReturnCodeEnum EditableExtrudedAreaSolidData::Transform(Matrix3d& placement) const {
    DataReturnCodeEnum status = Answer("Transform");
    if (status == kDataSuccess) placement = m_placement;
    return status;
}

DataReturnCodeEnum EditableExtrudedAreaSolidData::ExtrusionVector(Vector& vector) const {
    DataReturnCodeEnum status = Answer("ExtrusionVector");
    if (status == kDataSuccess) vector = m_vector;
    return status;
}

}  // namespace GVX
