/*
 * Keeps the dimensions of each parametric profile in one map from name to value rather than in a
 * field apiece. A concrete class passes the names it accepts to the EditableParametricProfile
 * constructor and declares one getter per name with a macro, which turns the getter's own name
 * into the map key. Set and Unset check a name against that list before touching the map; the
 * getters read the map through Value, which also asks Answer for the scripted status. The list and
 * the macro lines of a class must therefore agree letter for letter.
 */
#pragma once
// Editable parametric profiles for hosts and tests: rectangles (plain, rounded, hollow),
// circles (plain, hollow), the ellipse, the trapezium and the I, asymmetric I, L, U, T, Z
// and C shapes, each dimension set by its getter's name.

#include <gvx/EditableProfileData.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace GVX {

// Every dimension getter answers the value set under its name with Set, or
// kDataNotProvided (value untouched) while none is set; a status scripted with SetStatus
// wins over both (the set value is still written). Position answers the placement
// (identity by default).
template <class Kind>
class EditableParametricProfile : public EditableProfileBase<Kind> {
public:
    // Sets what the getter `getter` answers; a name that is not one of this kind's
    // getters throws std::invalid_argument, so that a misspelt dimension cannot pass
    // unnoticed as "not provided".
    EditableParametricProfile& Set(std::string const& getter, double value) {
        // Checked before the write, so a rejected name leaves the map as it was. The value itself
        // is not checked: zero, negative and NaN are stored as given.
        Check(getter);
        m_values[getter] = value;
        // The reference has the base template's type, so Set("Width", 4.0).Set("Height", 2.0)
        // chains, but the result no longer has the concrete class's type.
        return *this;
    }
    // The getter answers kDataNotProvided again.
    void Unset(std::string const& getter) {
        // An unknown name throws here too. A known name without a value passes, and the erase then
        // does nothing.
        Check(getter);
        m_values.erase(getter);
    }
    void SetPlacement(Matrix3d const& placement) { m_placement = placement; }

    // The placement is written whatever the status, so a caller that gets a failure still finds
    // its argument overwritten. It lives outside the value map, and no name list here contains
    // "Position", so Set("Position", ...) throws.
    DataReturnCodeEnum Position(Matrix3d& placement) const override {
        DataReturnCodeEnum status = this->Answer("Position");
        placement = m_placement;
        return status;
    }

protected:
    // Copies the names into owned strings, because the array behind an initializer_list does not
    // outlive the construction. The constructor is protected, so a profile can only be created
    // through a class that supplies its list.
    EditableParametricProfile(std::initializer_list<char const*> getters, IBaseData const* owner)
        : EditableProfileBase<Kind>(owner), m_getters(getters.begin(), getters.end()) {}

    // Shared body of the dimension getters. Take a caller whose variable holds 7.0 and no scripted
    // status: after Set("Width", 2.0), Width writes 2.0 and returns kDataSuccess; after
    // Unset("Width"), it leaves 7.0 and returns kDataNotProvided. With a failure scripted and 2.0
    // set, the caller gets 2.0 together with that failure.
    DataReturnCodeEnum Value(char const* getter, double& value) const {
        // The this-> is required: Answer comes from a base that depends on Kind, where an
        // unqualified name is not looked up. The call precedes the map lookup, so it happens
        // whether or not a value is set.
        DataReturnCodeEnum status = this->Answer(getter);
        auto it = m_values.find(getter);
        if (it != m_values.end()) value = it->second;
        // Tested before the missing-value result below, which gives a scripted failure priority
        // over kDataNotProvided. A kDataSuccess status does not hide a missing value.
        if (status != kDataSuccess) return status;
        return it != m_values.end() ? kDataSuccess : kDataNotProvided;
    }

private:
    void Check(std::string const& getter) const;

    // Filled at construction and only read afterwards; the order of the names does not matter.
    std::vector<std::string> m_getters;
    // Only names that were Set have an entry, so a stored 0.0 is a provided value and differs from
    // a dimension that is missing.
    std::map<std::string, double> m_values;
    Matrix3d m_placement;
};

// Throws std::invalid_argument naming the getter (the check's out-of-line part).
[[noreturn]] GVX_API void ThrowUnknownProfileGetter(std::string const& getter);

// Exact, case-sensitive linear search; the longest list here has twelve names. Because
// ThrowUnknownProfileGetter is noreturn, Check comes back only for a known name.
template <class Kind>
void EditableParametricProfile<Kind>::Check(std::string const& getter) const {
    for (std::string const& known : m_getters)
        if (known == getter) return;
    ThrowUnknownProfileGetter(getter);
}

// One dimension getter of an editable parametric profile.
#define GVX_EDITABLE_PROFILE_VALUE(Name) \
    DataReturnCodeEnum Name(double& value) const override { return this->Value(#Name, value); }

// Shows the pattern of the classes below. A getter left out of the list could never be given a
// value, since Set would throw for it; a listed name without a getter would be accepted by Set and
// then read by nothing.
class EditableRectangleProfileData : public EditableParametricProfile<IRectangleProfileData> {
public:
    explicit EditableRectangleProfileData(IBaseData const* owner = nullptr)
        : EditableParametricProfile({"Width", "Height"}, owner) {}
    // Expands to a Width override that returns Value("Width", value). The override keyword makes
    // the compiler reject a name the interface lacks, but the strings in the constructor's list
    // get no such check.
    GVX_EDITABLE_PROFILE_VALUE(Width)
    GVX_EDITABLE_PROFILE_VALUE(Height)
};

class EditableRoundedRectangleProfileData : public EditableParametricProfile<IRoundedRectangleProfileData> {
public:
    explicit EditableRoundedRectangleProfileData(IBaseData const* owner = nullptr)
        : EditableParametricProfile({"Width", "Height", "RoundingRadius"}, owner) {}
    GVX_EDITABLE_PROFILE_VALUE(Width)
    GVX_EDITABLE_PROFILE_VALUE(Height)
    GVX_EDITABLE_PROFILE_VALUE(RoundingRadius)
};

// The dimensions are stored independently of each other. A Width of 10 with a WallThickness of 6
// is accepted, although two such walls would need 12.
class EditableRectangleHollowProfileData : public EditableParametricProfile<IRectangleHollowProfileData> {
public:
    explicit EditableRectangleHollowProfileData(IBaseData const* owner = nullptr)
        : EditableParametricProfile({"Width", "Height", "WallThickness", "InnerFilletRadius", "OuterFilletRadius"},
                                    owner) {}
    GVX_EDITABLE_PROFILE_VALUE(Width)
    GVX_EDITABLE_PROFILE_VALUE(Height)
    GVX_EDITABLE_PROFILE_VALUE(WallThickness)
    GVX_EDITABLE_PROFILE_VALUE(InnerFilletRadius)
    GVX_EDITABLE_PROFILE_VALUE(OuterFilletRadius)
};

class EditableCircleProfileData : public EditableParametricProfile<ICircleProfileData> {
public:
    explicit EditableCircleProfileData(IBaseData const* owner = nullptr)
        : EditableParametricProfile({"Radius"}, owner) {}
    GVX_EDITABLE_PROFILE_VALUE(Radius)
};

class EditableCircleHollowProfileData : public EditableParametricProfile<ICircleHollowProfileData> {
public:
    explicit EditableCircleHollowProfileData(IBaseData const* owner = nullptr)
        : EditableParametricProfile({"Radius", "WallThickness"}, owner) {}
    GVX_EDITABLE_PROFILE_VALUE(Radius)
    GVX_EDITABLE_PROFILE_VALUE(WallThickness)
};

// Neither semi-axis has to be the longer one; both are kept as given.
class EditableEllipseProfileData : public EditableParametricProfile<IEllipseProfileData> {
public:
    explicit EditableEllipseProfileData(IBaseData const* owner = nullptr)
        : EditableParametricProfile({"SemiXAxis", "SemiYAxis"}, owner) {}
    GVX_EDITABLE_PROFILE_VALUE(SemiXAxis)
    GVX_EDITABLE_PROFILE_VALUE(SemiYAxis)
};

class EditableTrapeziumProfileData : public EditableParametricProfile<ITrapeziumProfileData> {
public:
    explicit EditableTrapeziumProfileData(IBaseData const* owner = nullptr)
        : EditableParametricProfile({"BottomWidth", "TopWidth", "Height", "TopXOffset"}, owner) {}
    GVX_EDITABLE_PROFILE_VALUE(BottomWidth)
    GVX_EDITABLE_PROFILE_VALUE(TopWidth)
    GVX_EDITABLE_PROFILE_VALUE(Height)
    GVX_EDITABLE_PROFILE_VALUE(TopXOffset)
};

class EditableIShapeProfileData : public EditableParametricProfile<IIShapeProfileData> {
public:
    explicit EditableIShapeProfileData(IBaseData const* owner = nullptr)
        : EditableParametricProfile({"Width", "Depth", "WebThickness", "FlangeThickness", "FilletRadius",
                                     "FlangeEdgeRadius", "FlangeSlope"},
                                    owner) {}
    GVX_EDITABLE_PROFILE_VALUE(Width)
    GVX_EDITABLE_PROFILE_VALUE(Depth)
    GVX_EDITABLE_PROFILE_VALUE(WebThickness)
    GVX_EDITABLE_PROFILE_VALUE(FlangeThickness)
    GVX_EDITABLE_PROFILE_VALUE(FilletRadius)
    GVX_EDITABLE_PROFILE_VALUE(FlangeEdgeRadius)
    GVX_EDITABLE_PROFILE_VALUE(FlangeSlope)
};

// The flanges have separate names here, so setting "FlangeThickness" or "FilletRadius", both valid
// for EditableIShapeProfileData, throws. "Width" and "Depth" are shared by the two kinds.
class EditableAsymmetricIShapeProfileData : public EditableParametricProfile<IAsymmetricIShapeProfileData> {
public:
    explicit EditableAsymmetricIShapeProfileData(IBaseData const* owner = nullptr)
        : EditableParametricProfile({"Width", "Depth", "TopFlangeWidth", "WebThickness", "TopFlangeThickness",
                                     "BottomFlangeThickness", "TopFlangeFilletRadius", "BottomFlangeFilletRadius",
                                     "TopFlangeEdgeRadius", "BottomFlangeEdgeRadius", "TopFlangeSlope",
                                     "BottomFlangeSlope"},
                                    owner) {}
    GVX_EDITABLE_PROFILE_VALUE(Width)
    GVX_EDITABLE_PROFILE_VALUE(Depth)
    GVX_EDITABLE_PROFILE_VALUE(TopFlangeWidth)
    GVX_EDITABLE_PROFILE_VALUE(WebThickness)
    GVX_EDITABLE_PROFILE_VALUE(TopFlangeThickness)
    GVX_EDITABLE_PROFILE_VALUE(BottomFlangeThickness)
    GVX_EDITABLE_PROFILE_VALUE(TopFlangeFilletRadius)
    GVX_EDITABLE_PROFILE_VALUE(BottomFlangeFilletRadius)
    GVX_EDITABLE_PROFILE_VALUE(TopFlangeEdgeRadius)
    GVX_EDITABLE_PROFILE_VALUE(BottomFlangeEdgeRadius)
    GVX_EDITABLE_PROFILE_VALUE(TopFlangeSlope)
    GVX_EDITABLE_PROFILE_VALUE(BottomFlangeSlope)
};

class EditableLShapeProfileData : public EditableParametricProfile<ILShapeProfileData> {
public:
    explicit EditableLShapeProfileData(IBaseData const* owner = nullptr)
        : EditableParametricProfile({"Depth", "Width", "Thickness", "FilletRadius", "EdgeRadius", "LegSlope"}, owner) {}
    GVX_EDITABLE_PROFILE_VALUE(Depth)
    GVX_EDITABLE_PROFILE_VALUE(Width)
    GVX_EDITABLE_PROFILE_VALUE(Thickness)
    GVX_EDITABLE_PROFILE_VALUE(FilletRadius)
    GVX_EDITABLE_PROFILE_VALUE(EdgeRadius)
    GVX_EDITABLE_PROFILE_VALUE(LegSlope)
};

class EditableUShapeProfileData : public EditableParametricProfile<IUShapeProfileData> {
public:
    explicit EditableUShapeProfileData(IBaseData const* owner = nullptr)
        : EditableParametricProfile(
              {"Width", "Depth", "WebThickness", "FlangeThickness", "FilletRadius", "EdgeRadius", "FlangeSlope"},
              owner) {}
    GVX_EDITABLE_PROFILE_VALUE(Width)
    GVX_EDITABLE_PROFILE_VALUE(Depth)
    GVX_EDITABLE_PROFILE_VALUE(WebThickness)
    GVX_EDITABLE_PROFILE_VALUE(FlangeThickness)
    GVX_EDITABLE_PROFILE_VALUE(FilletRadius)
    GVX_EDITABLE_PROFILE_VALUE(EdgeRadius)
    GVX_EDITABLE_PROFILE_VALUE(FlangeSlope)
};

// Flange and web each have their own edge radius and slope, so the "EdgeRadius" of the L and U
// shapes is not a valid name here.
class EditableTShapeProfileData : public EditableParametricProfile<ITShapeProfileData> {
public:
    explicit EditableTShapeProfileData(IBaseData const* owner = nullptr)
        : EditableParametricProfile({"Width", "Depth", "WebThickness", "FlangeThickness", "FilletRadius",
                                     "FlangeEdgeRadius", "WebEdgeRadius", "WebSlope", "FlangeSlope"},
                                    owner) {}
    GVX_EDITABLE_PROFILE_VALUE(Width)
    GVX_EDITABLE_PROFILE_VALUE(Depth)
    GVX_EDITABLE_PROFILE_VALUE(WebThickness)
    GVX_EDITABLE_PROFILE_VALUE(FlangeThickness)
    GVX_EDITABLE_PROFILE_VALUE(FilletRadius)
    GVX_EDITABLE_PROFILE_VALUE(FlangeEdgeRadius)
    GVX_EDITABLE_PROFILE_VALUE(WebEdgeRadius)
    GVX_EDITABLE_PROFILE_VALUE(WebSlope)
    GVX_EDITABLE_PROFILE_VALUE(FlangeSlope)
};

// One name starts with a lower-case letter, following the getter it overrides.
// Set("flangeThickness", 3.0) works on this class, while Set("FlangeThickness", 3.0) throws.
class EditableZShapeProfileData : public EditableParametricProfile<IZShapeProfileData> {
public:
    explicit EditableZShapeProfileData(IBaseData const* owner = nullptr)
        : EditableParametricProfile({"Width", "Depth", "Thickness", "flangeThickness", "FilletRadius", "EdgeRadius"},
                                    owner) {}
    GVX_EDITABLE_PROFILE_VALUE(Width)
    GVX_EDITABLE_PROFILE_VALUE(Depth)
    GVX_EDITABLE_PROFILE_VALUE(Thickness)
    GVX_EDITABLE_PROFILE_VALUE(flangeThickness)
    GVX_EDITABLE_PROFILE_VALUE(FilletRadius)
    GVX_EDITABLE_PROFILE_VALUE(EdgeRadius)
};

// The names differ from the U shape's: "WallThickness" and "InternalFilletRadius" are accepted,
// "WebThickness" and "FilletRadius" throw.
class EditableCShapeProfileData : public EditableParametricProfile<ICShapeProfileData> {
public:
    explicit EditableCShapeProfileData(IBaseData const* owner = nullptr)
        : EditableParametricProfile({"Width", "Depth", "WallThickness", "Girth", "InternalFilletRadius"}, owner) {}
    GVX_EDITABLE_PROFILE_VALUE(Width)
    GVX_EDITABLE_PROFILE_VALUE(Depth)
    GVX_EDITABLE_PROFILE_VALUE(WallThickness)
    GVX_EDITABLE_PROFILE_VALUE(Girth)
    GVX_EDITABLE_PROFILE_VALUE(InternalFilletRadius)
};

#undef GVX_EDITABLE_PROFILE_VALUE

}  // namespace GVX
