// Editable procedural solids and data.
#include <gvx/EditableProceduralData.h>
#include <gvx/ProceduralBodyDataVisitor.h>

namespace GVX {

namespace {

// A getter's answer: the value goes out only with success.
template <class T>
DataReturnCodeEnum Hand(DataReturnCodeEnum status, T& out, T const& value) {
    // On any other status the caller's variable keeps what it held before the call, so a caller
    // must check the status before reading it.
    if (status == kDataSuccess) out = value;
    return status;
}

}  // namespace

EditableProceduralSolid::~EditableProceduralSolid() = default;

// Returns the stored pointer whatever status Answer gives, since this signature has no way to
// report one. Answer is still called, with the getter's name, and its result is dropped.
IProceduralBodyData const* EditableProceduralSolid::ProceduralBodyData() const {
    Answer("ProceduralBodyData");
    return m_data;
}

// The set or unset state of m_unit alone decides the result; the status from Answer plays no part.
// When no unit is stored, the caller's variable is left as it was, so it must not be read after
// kValueNotSpecified.
IsValueSpecifiedEnum EditableProceduralSolid::LengthUnit(UnitTypeEnum& unit) const {
    Answer("LengthUnit");
    if (!m_unit) return kValueNotSpecified;
    unit = *m_unit;
    return kValueSpecified;
}

// Follows the same rule as LengthUnit. A stored tolerance of 0.0 still counts as specified,
// because the test is on whether a value is present and not on its size.
IsValueSpecifiedEnum EditableProceduralSolid::Tolerance(double& tolerance) const {
    Answer("Tolerance");
    if (!m_tolerance) return kValueNotSpecified;
    tolerance = *m_tolerance;
    return kValueSpecified;
}

EditableExtrudedAreaSolidData::~EditableExtrudedAreaSolidData() = default;

// Passes both outputs to AnswerDataId, as the DataId getters of the other solid data classes here
// do, so a change to that helper reaches them all.
DataReturnCodeEnum EditableExtrudedAreaSolidData::DataId(UTF8String& id, UTF16String& name) const {
    return AnswerDataId(id, name);
}

// Answer runs before the dispatch, and its status cannot stop the visit. The call names the
// interface class explicitly, which makes it non-virtual; a plain AcceptVisitor(visitor) would
// call this override again without end.
void EditableExtrudedAreaSolidData::AcceptVisitor(ProceduralBodyDataVisitor* visitor) const {
    Answer("AcceptVisitor");
    IExtrudedAreaSolidData::AcceptVisitor(visitor);
}

// Answer is evaluated as an argument, so it has run by the time Hand decides whether to write.
// What goes out is the stored pointer itself, and the caller shares the profile object with this
// data.
DataReturnCodeEnum EditableExtrudedAreaSolidData::SweptArea(IProfileData const*& profile) const {
    return Hand(Answer("SweptArea"), profile, m_profile);
}

DataReturnCodeEnum EditableExtrudedAreaSolidData::Transform(Matrix3d& placement) const {
    return Hand(Answer("Transform"), placement, m_placement);
}

// The vector goes out exactly as stored, with its length, so nothing here normalises it or splits
// it into direction and depth.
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

// Takes the same route through Hand as the extruded solid: a failing status leaves the caller's
// pointer unchanged and does not null it.
DataReturnCodeEnum EditableRevolvedAreaSolidData::SweptArea(IProfileData const*& profile) const {
    return Hand(Answer("SweptArea"), profile, m_profile);
}

DataReturnCodeEnum EditableRevolvedAreaSolidData::Transform(Matrix3d& placement) const {
    return Hand(Answer("Transform"), placement, m_placement);
}

// The axis is answered in two parts, each under its own getter name and status, so a caller can
// receive the start point and still be refused the direction.
DataReturnCodeEnum EditableRevolvedAreaSolidData::AxisStart(Position& start) const {
    return Hand(Answer("AxisStart"), start, m_axisStart);
}

DataReturnCodeEnum EditableRevolvedAreaSolidData::AxisDirection(UnitVector& direction) const {
    return Hand(Answer("AxisDirection"), direction, m_axisDirection);
}

// The stored angle is passed on unchanged, with no range check and no unit conversion.
DataReturnCodeEnum EditableRevolvedAreaSolidData::RevolveAngle(double& angle) const {
    return Hand(Answer("RevolveAngle"), angle, m_angle);
}

namespace {

// A value the getter writes on success; an unset one is not provided.
template <class Value>
DataReturnCodeEnum AnswerOptional(DataReturnCodeEnum status, std::optional<Value> const& value, Value& out) {
    // This test comes before the status, so an unset value gives kDataNotProvided even when Answer
    // returned some other failure. Answer has already run by then, as the callers evaluate it in
    // the argument list.
    if (!value) return kDataNotProvided;
    if (status == kDataSuccess) out = *value;
    return status;
}

// Keeps the same write-on-success rule as Hand but takes the stored value before the output, so
// calls to the two helpers cannot be exchanged without swapping arguments.
template <class Value>
DataReturnCodeEnum AnswerValue(DataReturnCodeEnum status, Value const& value, Value& out) {
    if (status == kDataSuccess) out = value;
    return status;
}

}  // namespace

EditableSweptDiskSolidData::~EditableSweptDiskSolidData() = default;
DataReturnCodeEnum EditableSweptDiskSolidData::DataId(UTF8String& id, UTF16String& name) const {
    return AnswerDataId(id, name);
}
// The visit goes to the interface's own implementation by a qualified call, for the reason given
// at the extruded solid.
void EditableSweptDiskSolidData::AcceptVisitor(ProceduralBodyDataVisitor* visitor) const {
    Answer("AcceptVisitor");
    ISweptDiskSolidData::AcceptVisitor(visitor);
}
DataReturnCodeEnum EditableSweptDiskSolidData::DirectrixCurve(ICurveData const*& curve) const {
    return AnswerValue(Answer("DirectrixCurve"), m_directrix, curve);
}
DataReturnCodeEnum EditableSweptDiskSolidData::Radius(double& radius) const {
    return AnswerValue(Answer("Radius"), m_radius, radius);
}
// An unset inner radius is reported as not provided, which keeps it apart from a stored 0.0, which
// is handed out with the status from Answer.
DataReturnCodeEnum EditableSweptDiskSolidData::InnerRadius(double& radius) const {
    return AnswerOptional(Answer("InnerRadius"), m_innerRadius, radius);
}
// Start and end parameters are optional independently of each other, so one may be provided while
// the other is not.
DataReturnCodeEnum EditableSweptDiskSolidData::StartParam(double& t) const {
    return AnswerOptional(Answer("StartParam"), m_start, t);
}
DataReturnCodeEnum EditableSweptDiskSolidData::EndParam(double& t) const {
    return AnswerOptional(Answer("EndParam"), m_end, t);
}

EditableSurfaceCurveSweptAreaSolidData::~EditableSurfaceCurveSweptAreaSolidData() = default;
DataReturnCodeEnum EditableSurfaceCurveSweptAreaSolidData::DataId(UTF8String& id, UTF16String& name) const {
    return AnswerDataId(id, name);
}
void EditableSurfaceCurveSweptAreaSolidData::AcceptVisitor(ProceduralBodyDataVisitor* visitor) const {
    Answer("AcceptVisitor");
    ISurfaceCurveSweptAreaSolidData::AcceptVisitor(visitor);
}
// The profile is a required value here: it goes through AnswerValue, so a null stored pointer
// would be handed out with success and not turned into kDataNotProvided.
DataReturnCodeEnum EditableSurfaceCurveSweptAreaSolidData::SweptArea(IProfileData const*& profile) const {
    return AnswerValue(Answer("SweptArea"), m_profile, profile);
}
DataReturnCodeEnum EditableSurfaceCurveSweptAreaSolidData::Transform(Matrix3d& placement) const {
    return AnswerValue(Answer("Transform"), m_placement, placement);
}
DataReturnCodeEnum EditableSurfaceCurveSweptAreaSolidData::DirectrixCurve(ICurveData const*& curve) const {
    return AnswerValue(Answer("DirectrixCurve"), m_directrix, curve);
}
// Unlike the directrix it belongs to, the parameter may be unset, and the caller's t then stays
// untouched.
DataReturnCodeEnum EditableSurfaceCurveSweptAreaSolidData::StartParam(double& t) const {
    return AnswerOptional(Answer("StartParam"), m_start, t);
}
DataReturnCodeEnum EditableSurfaceCurveSweptAreaSolidData::EndParam(double& t) const {
    return AnswerOptional(Answer("EndParam"), m_end, t);
}
// The surface goes out as a pointer to non-const, unlike the profile and the directrix, so a
// caller can change the stored surface object through it.
DataReturnCodeEnum EditableSurfaceCurveSweptAreaSolidData::ReferenceSurface(ISurfaceData*& surface) const {
    return AnswerValue(Answer("ReferenceSurface"), m_surface, surface);
}

EditableExtrudedAreaSolidTaperedData::~EditableExtrudedAreaSolidTaperedData() = default;
DataReturnCodeEnum EditableExtrudedAreaSolidTaperedData::DataId(UTF8String& id, UTF16String& name) const {
    return AnswerDataId(id, name);
}
void EditableExtrudedAreaSolidTaperedData::AcceptVisitor(ProceduralBodyDataVisitor* visitor) const {
    Answer("AcceptVisitor");
    IExtrudedAreaSolidTaperedData::AcceptVisitor(visitor);
}
// In this class m_start is the profile at the start of the extrusion, not a curve parameter as in
// the two swept solids above.
DataReturnCodeEnum EditableExtrudedAreaSolidTaperedData::SweptArea(IProfileData const*& profile) const {
    return AnswerValue(Answer("SweptArea"), m_start, profile);
}
DataReturnCodeEnum EditableExtrudedAreaSolidTaperedData::Transform(Matrix3d& placement) const {
    return AnswerValue(Answer("Transform"), m_placement, placement);
}
// The vector is optional in this class, while the plain extruded solid always has one to hand out.
// With none set, the result is kDataNotProvided whatever status Answer gave.
DataReturnCodeEnum EditableExtrudedAreaSolidTaperedData::ExtrusionVector(Vector& vector) const {
    return AnswerOptional(Answer("ExtrusionVector"), m_vector, vector);
}
// The end profile has its own getter name, so its status can differ from that of the start
// profile.
DataReturnCodeEnum EditableExtrudedAreaSolidTaperedData::EndSweptArea(IProfileData const*& profile) const {
    return AnswerValue(Answer("EndSweptArea"), m_end, profile);
}

}  // namespace GVX
