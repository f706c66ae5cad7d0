/*
 * Supplies settable profile data on top of EditableProfileBase, which joins a profile interface
 * with EditableDataControl and adds a key and a data id. The concrete classes store raw pointers
 * to curves or to other profiles, which must stay alive for as long as they are read through the
 * profile. Composite and derived profiles refer to further profiles, so profiles can be nested.
 */
#pragma once
// Editable profiles for hosts and tests: curve-bounded (with and without voids),
// composite, derived, centre-line, open cross and generic profiles. Curve data and component
// profiles are borrowed.

#include <gvx/EditableDataControl.h>
#include <gvx/ProfileData.h>

#include <cstdint>
#include <vector>

namespace GVX {

// Key and data id shared by the editable profiles.
template <class Kind>
class EditableProfileBase : public Kind, public EditableDataControl {
public:
    // The owner has no default here, so the aliases that use this template directly need an
    // explicit argument, if only nullptr.
    explicit EditableProfileBase(IBaseData const* owner) : Kind(owner) {}
    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override { return AnswerDataId(id, name); }
    std::uint32_t Key() const override { return m_key; }
    // The key is stored as given; two profiles may carry the same one, and 0 is what a profile has
    // before this call.
    void SetKey(std::uint32_t key) { m_key = key; }

private:
    std::uint32_t m_key = 0;
};

using EditableOpenCrossProfileData = EditableProfileBase<IOpenCrossProfileData>;
using EditableGenericProfileData = EditableProfileBase<IGenericProfileData>;

class GVX_API EditableCurveBoundedProfileData : public EditableProfileBase<ICurveBoundedProfileData> {
public:
    explicit EditableCurveBoundedProfileData(ICurveData* outer = nullptr, IBaseData const* owner = nullptr)
        : EditableProfileBase(owner), m_outer(outer) {}
    ~EditableCurveBoundedProfileData() override;
    DataReturnCodeEnum OuterCurve(ICurveData*& curve) const override;
    void SetOuterCurve(ICurveData* curve) { m_outer = curve; }

private:
    // Has no initializer because the constructor sets it in every case, to null by default.
    ICurveData* m_outer;
};

class GVX_API EditableCurveBoundedProfileWithVoidsData : public EditableProfileBase<ICurveBoundedProfileWithVoidsData> {
public:
    // The vector is taken by value and moved into place, so later changes to the caller's list do
    // not reach the profile. The curves themselves are not copied, and null entries are kept.
    EditableCurveBoundedProfileWithVoidsData(ICurveData* outer = nullptr, std::vector<ICurveData*> inner = {},
                                             IBaseData const* owner = nullptr)
        : EditableProfileBase(owner), m_outer(outer), m_inner(std::move(inner)) {}
    ~EditableCurveBoundedProfileWithVoidsData() override;
    DataReturnCodeEnum NumberOfInnerCurves(std::size_t& count) const override;
    DataReturnCodeEnum InnerCurveAt(std::size_t index, ICurveData*& curve) const override;
    DataReturnCodeEnum OuterCurve(ICurveData*& curve) const override;
    void SetOuterCurve(ICurveData* curve) { m_outer = curve; }
    // Replaces the whole list; an empty vector removes all the voids.
    void SetInnerCurves(std::vector<ICurveData*> inner) { m_inner = std::move(inner); }

private:
    ICurveData* m_outer;
    std::vector<ICurveData*> m_inner;
};

class GVX_API EditableCompositeProfileData : public EditableProfileBase<ICompositeProfileData> {
public:
    explicit EditableCompositeProfileData(std::vector<IProfileData const*> components = {},
                                          IBaseData const* owner = nullptr)
        : EditableProfileBase(owner), m_components(std::move(components)) {}
    ~EditableCompositeProfileData() override;
    DataReturnCodeEnum NumberOfComponentProfiles(std::size_t& count) const override;
    // Status per index: SetStatus("ComponentProfileAt#1", ...) fails index 1 only.
    DataReturnCodeEnum ComponentProfileAt(std::size_t index, IProfileData const*& profile) const override;
    // Replaces the whole list, and with it the index that each component answers to in
    // ComponentProfileAt.
    void SetComponents(std::vector<IProfileData const*> components) { m_components = std::move(components); }

private:
    std::vector<IProfileData const*> m_components;
};

class GVX_API EditableDerivedProfileData : public EditableProfileBase<IDerivedProfileData> {
public:
    // Parent and operator have no setters, so they are fixed at construction. Without arguments
    // the parent is null.
    EditableDerivedProfileData(IProfileData const* parent = nullptr, Matrix3d const& op = Matrix3d(),
                               IBaseData const* owner = nullptr)
        : EditableProfileBase(owner), m_parent(parent), m_operator(op) {}
    ~EditableDerivedProfileData() override;
    DataReturnCodeEnum ParentProfile(IProfileData const*& parent) const override;
    DataReturnCodeEnum Operator(Matrix3d& transform) const override;

private:
    IProfileData const* m_parent;
    Matrix3d m_operator;
};

// A centre line with a thickness.
class GVX_API EditableCenterLineProfileData : public EditableProfileBase<ICenterLineProfileData> {
public:
    // Curve and thickness can only be given here; the thickness is not checked, so 0 and negative
    // values are kept.
    EditableCenterLineProfileData(ICurveData* centreLine = nullptr, double thickness = 0.0,
                                  IBaseData const* owner = nullptr)
        : EditableProfileBase(owner), m_curve(centreLine), m_thickness(thickness) {}
    ~EditableCenterLineProfileData() override;
    DataReturnCodeEnum Curve(ICurveData*& curve) const override;
    DataReturnCodeEnum Thickness(double& value) const override;

private:
    ICurveData* m_curve;
    double m_thickness;
};

}  // namespace GVX
