// Editable curve-bounded, composite and derived profiles; the editable parametric
// profiles' check of getter names.
#include <gvx/EditableParametricProfileData.h>
#include <gvx/EditableProfileData.h>

#include <stdexcept>
#include <string>

namespace GVX {

// Never returns normally. For the getter name "Depth" the message reads: no dimension getter named
// "Depth" on this profile kind.
void ThrowUnknownProfileGetter(std::string const& getter) {
    throw std::invalid_argument("no dimension getter named \"" + getter + "\" on this profile kind");
}

EditableCurveBoundedProfileData::~EditableCurveBoundedProfileData() = default;

// The curve is written whatever the status is, unlike in the solid data getters, so a caller may
// see a changed pointer together with a failure code.
DataReturnCodeEnum EditableCurveBoundedProfileData::OuterCurve(ICurveData*& curve) const {
    DataReturnCodeEnum status = Answer("OuterCurve");
    curve = m_outer;
    return status;
}

EditableCurveBoundedProfileWithVoidsData::~EditableCurveBoundedProfileWithVoidsData() = default;

// The count is the size of m_inner and bounds the index that InnerCurveAt accepts; it is written
// even when the status is a failure.
DataReturnCodeEnum EditableCurveBoundedProfileWithVoidsData::NumberOfInnerCurves(std::size_t& count) const {
    DataReturnCodeEnum status = Answer("NumberOfInnerCurves");
    count = m_inner.size();
    return status;
}

DataReturnCodeEnum EditableCurveBoundedProfileWithVoidsData::InnerCurveAt(std::size_t index,
                                                                          ICurveData*& curve) const {
    DataReturnCodeEnum status = Answer("InnerCurveAt");
    // The range test overrides the status from Answer and leaves the output alone. With two inner
    // curves, index 2 gives kDataIndexOutOfRange even if Answer reported another failure.
    if (index >= m_inner.size()) return kDataIndexOutOfRange;
    curve = m_inner[index];
    return status;
}

DataReturnCodeEnum EditableCurveBoundedProfileWithVoidsData::OuterCurve(ICurveData*& curve) const {
    DataReturnCodeEnum status = Answer("OuterCurve");
    curve = m_outer;
    return status;
}

EditableCompositeProfileData::~EditableCompositeProfileData() = default;

DataReturnCodeEnum EditableCompositeProfileData::NumberOfComponentProfiles(std::size_t& count) const {
    DataReturnCodeEnum status = Answer("NumberOfComponentProfiles");
    // Here the count goes out only with success, so on failure the caller's variable keeps its old
    // value.
    if (status == kDataSuccess) count = m_components.size();
    return status;
}

DataReturnCodeEnum EditableCompositeProfileData::ComponentProfileAt(std::size_t index,
                                                                    IProfileData const*& profile) const {
    DataReturnCodeEnum status = Answer("ComponentProfileAt");
    // Asks a second time under a name that carries the index, such as "ComponentProfileAt#2", so
    // one component can have a status of its own. This happens only if the general name succeeded.
    // The temporary string lives until the call ends, which keeps the c_str pointer valid for
    // Answer.
    if (status == kDataSuccess) status = Answer(("ComponentProfileAt#" + std::to_string(index)).c_str());
    if (status != kDataSuccess) return status;
    // The range is tested after both statuses, so a failure from Answer wins over a bad index, the
    // reverse of InnerCurveAt.
    if (index >= m_components.size()) return kDataIndexOutOfRange;
    profile = m_components[index];
    return kDataSuccess;
}

EditableDerivedProfileData::~EditableDerivedProfileData() = default;

// Hands out the parent profile as stored; the operator is not applied to it, so a caller must
// fetch Operator and apply it.
DataReturnCodeEnum EditableDerivedProfileData::ParentProfile(IProfileData const*& parent) const {
    DataReturnCodeEnum status = Answer("ParentProfile");
    parent = m_parent;
    return status;
}

// Written on any status, as the parent is, so both outputs can be compared with what was stored
// even after a failure code.
DataReturnCodeEnum EditableDerivedProfileData::Operator(Matrix3d& transform) const {
    DataReturnCodeEnum status = Answer("Operator");
    transform = m_operator;
    return status;
}

EditableCenterLineProfileData::~EditableCenterLineProfileData() = default;

DataReturnCodeEnum EditableCenterLineProfileData::Curve(ICurveData*& curve) const {
    DataReturnCodeEnum status = Answer("Curve");
    curve = m_curve;
    return status;
}

// The thickness is independent of the curve: each has its own getter name and status, and neither
// getter looks at the other's value.
DataReturnCodeEnum EditableCenterLineProfileData::Thickness(double& value) const {
    DataReturnCodeEnum status = Answer("Thickness");
    value = m_thickness;
    return status;
}

}  // namespace GVX
