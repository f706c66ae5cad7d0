/*
 * Describes planar sections as typed objects that a ProfileDataVisitor can tell apart: Accept
 * leads from a base reference to the Visit of the concrete kind, whose getters then deliver
 * dimensions, curves or other profiles. Getters write to a reference argument and return a status,
 * while Key returns its value directly. Composite and derived profiles refer to other profiles, so
 * reading one means calling Accept again on what it returns, and a description can nest to some
 * depth. Parametric kinds share a placement, and the kinds that are curve-bounded, composite or
 * derived have no such getter.
 */
#pragma once
// Profile data: the base IProfileData and every profile kind (parametric shapes,
// centre lines, curve-bounded, composite and derived profiles).

#include <gvx/Enums.h>
#include <gvx/Export.h>
#include <gvx/IBaseData.h>
#include <gvx/Matrix3d.h>

#include <cstddef>
#include <cstdint>

namespace GVX {

// Used only behind pointers in this header; a visitor that walks the curves has to include the
// full definition.
class ICurveData;
// A forward declaration breaks the cycle with the visitor's header, which includes this one for
// the profile kinds.
class ProfileDataVisitor;

// Base of the profile kinds. Accept calls the visitor's Visit of the object's
// kind; each kind below implements it.
class GVX_API IProfileData : public IBaseData, public IDataResourceManager {
public:
    // Runs before any derived part exists, so whatever is reached through the bound pointer during
    // this call cannot yet use a concrete kind's getters. The inherited constructors in the kinds
    // below all end up here, which is why none of them binds again.
    explicit IProfileData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
    ~IProfileData() override;
    // Takes a reference, where the procedural side takes a pointer, so calls here need an actual
    // visitor object.
    virtual void Accept(ProfileDataVisitor& visitor) const = 0;
    // The profile key; 0 when the profile has none.
    virtual std::uint32_t Key() const = 0;
};

// Kinds without getters of their own.
class GVX_API IOpenCrossProfileData : public IProfileData {
public:
    using IProfileData::IProfileData;
    ~IOpenCrossProfileData() override;
    // Only Key and the dispatch itself are available for this kind and the next; a visitor can
    // recognise them but gets no geometry from them.
    void Accept(ProfileDataVisitor& visitor) const override;
};
class GVX_API IGenericProfileData : public IProfileData {
public:
    using IProfileData::IProfileData;
    ~IGenericProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
};

// A parametric profile is placed in the profile plane (status of Position ignored).
class GVX_API IParametricProfileData : public IProfileData {
public:
    using IProfileData::IProfileData;
    ~IParametricProfileData() override;
    // Dimensions of the kinds below are measured in the profile's own axes, and this matrix then
    // puts the shape in the profile plane. The method name hides the type GVX::Position in all
    // derived classes.
    virtual DataReturnCodeEnum Position(Matrix3d& placement) const = 0;
};

// Also the base of the rounded and hollow rectangles, so a pointer to this type may refer to one
// of those; only dispatch through Accept shows which.
class GVX_API IRectangleProfileData : public IParametricProfileData {
public:
    using IParametricProfileData::IParametricProfileData;
    ~IRectangleProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    virtual DataReturnCodeEnum Width(double& value) const = 0;
    virtual DataReturnCodeEnum Height(double& value) const = 0;
};
class GVX_API IRoundedRectangleProfileData : public IRectangleProfileData {
public:
    using IRectangleProfileData::IRectangleProfileData;
    ~IRoundedRectangleProfileData() override;
    // Replaces a non-pure Accept. If it were left out, the class would compile and be visited as a
    // sharp-cornered rectangle, with RoundingRadius never read.
    void Accept(ProfileDataVisitor& visitor) const override;
    virtual DataReturnCodeEnum RoundingRadius(double& value) const = 0;
};
class GVX_API IRectangleHollowProfileData : public IRectangleProfileData {
public:
    using IRectangleProfileData::IRectangleProfileData;
    ~IRectangleHollowProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    // Width and Height are inherited and give the outside of the section; the wall is taken off
    // both sides. With width 100, height 60 and wall 5 the opening is 90 by 50, so a wall of 30 or
    // more would leave no opening.
    virtual DataReturnCodeEnum WallThickness(double& value) const = 0;
    // Inner and outer corners are rounded independently, so one radius cannot be derived from the
    // other and both are asked for.
    virtual DataReturnCodeEnum InnerFilletRadius(double& value) const = 0;
    virtual DataReturnCodeEnum OuterFilletRadius(double& value) const = 0;
};

// Parent of the hollow circle, which therefore converts to this type without a cast and loses its
// hole for code that reads only Radius.
class GVX_API ICircleProfileData : public IParametricProfileData {
public:
    using IParametricProfileData::IParametricProfileData;
    ~ICircleProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    virtual DataReturnCodeEnum Radius(double& value) const = 0;
};
class GVX_API ICircleHollowProfileData : public ICircleProfileData {
public:
    using ICircleProfileData::ICircleProfileData;
    ~ICircleHollowProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    // The wall is measured inwards from the inherited Radius: radius 50 with wall 8 leaves a hole
    // of radius 42.
    virtual DataReturnCodeEnum WallThickness(double& value) const = 0;
};

class GVX_API IEllipseProfileData : public IParametricProfileData {
public:
    using IParametricProfileData::IParametricProfileData;
    ~IEllipseProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    // Two separate values, since neither is required by the interface to be the larger; code that
    // needs a major axis has to compare them and turn the shape if the second one wins.
    virtual DataReturnCodeEnum SemiXAxis(double& value) const = 0;
    virtual DataReturnCodeEnum SemiYAxis(double& value) const = 0;
};

class GVX_API ITrapeziumProfileData : public IParametricProfileData {
public:
    using IParametricProfileData::IParametricProfileData;
    ~ITrapeziumProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    virtual DataReturnCodeEnum BottomWidth(double& value) const = 0;
    virtual DataReturnCodeEnum TopWidth(double& value) const = 0;
    virtual DataReturnCodeEnum Height(double& value) const = 0;
    // Shifts the top edge along x relative to the bottom one, so the two widths and the height
    // alone do not fix the outline.
    virtual DataReturnCodeEnum TopXOffset(double& value) const = 0;
};

// Base of the I, asymmetric I, U, T, Z and C shapes.
class GVX_API IShapeProfileData : public IParametricProfileData {
public:
    using IParametricProfileData::IParametricProfileData;
    ~IShapeProfileData() override;
    // Declared pure here and never overridden in this header, so each implementing class has to
    // supply both, on top of the getters of its own shape.
    virtual DataReturnCodeEnum Width(double& value) const = 0;
    virtual DataReturnCodeEnum Depth(double& value) const = 0;
};
class GVX_API IIShapeProfileData : public IShapeProfileData {
public:
    using IShapeProfileData::IShapeProfileData;
    ~IIShapeProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    virtual DataReturnCodeEnum WebThickness(double& value) const = 0;
    virtual DataReturnCodeEnum FlangeThickness(double& value) const = 0;
    // Fillet, edge radius and slope each come with their own status, apart from the thicknesses
    // that form the basic outline.
    virtual DataReturnCodeEnum FilletRadius(double& value) const = 0;
    virtual DataReturnCodeEnum FlangeEdgeRadius(double& value) const = 0;
    virtual DataReturnCodeEnum FlangeSlope(double& value) const = 0;
};
class GVX_API IAsymmetricIShapeProfileData : public IShapeProfileData {
public:
    using IShapeProfileData::IShapeProfileData;
    ~IAsymmetricIShapeProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    // The inherited Width has to serve for the other flange, because only the top one has a width
    // getter here; thickness, fillet, edge radius and slope exist for both.
    virtual DataReturnCodeEnum TopFlangeWidth(double& value) const = 0;
    virtual DataReturnCodeEnum WebThickness(double& value) const = 0;
    virtual DataReturnCodeEnum TopFlangeThickness(double& value) const = 0;
    virtual DataReturnCodeEnum BottomFlangeThickness(double& value) const = 0;
    virtual DataReturnCodeEnum TopFlangeFilletRadius(double& value) const = 0;
    virtual DataReturnCodeEnum BottomFlangeFilletRadius(double& value) const = 0;
    virtual DataReturnCodeEnum TopFlangeEdgeRadius(double& value) const = 0;
    virtual DataReturnCodeEnum BottomFlangeEdgeRadius(double& value) const = 0;
    virtual DataReturnCodeEnum TopFlangeSlope(double& value) const = 0;
    virtual DataReturnCodeEnum BottomFlangeSlope(double& value) const = 0;
};
// Reads its own width and depth (a status other than 0, or 0.0, means equal legs).
class GVX_API ILShapeProfileData : public IParametricProfileData {
public:
    using IParametricProfileData::IParametricProfileData;
    // Not derived from IShapeProfileData, so code written against that base does not receive this
    // kind, and its Width and Depth are unrelated virtual functions.
    ~ILShapeProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    virtual DataReturnCodeEnum Depth(double& value) const = 0;
    virtual DataReturnCodeEnum Width(double& value) const = 0;
    virtual DataReturnCodeEnum Thickness(double& value) const = 0;
    virtual DataReturnCodeEnum FilletRadius(double& value) const = 0;
    virtual DataReturnCodeEnum EdgeRadius(double& value) const = 0;
    virtual DataReturnCodeEnum LegSlope(double& value) const = 0;
};
class GVX_API IUShapeProfileData : public IShapeProfileData {
public:
    using IShapeProfileData::IShapeProfileData;
    ~IUShapeProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    virtual DataReturnCodeEnum WebThickness(double& value) const = 0;
    virtual DataReturnCodeEnum FlangeThickness(double& value) const = 0;
    virtual DataReturnCodeEnum FilletRadius(double& value) const = 0;
    virtual DataReturnCodeEnum EdgeRadius(double& value) const = 0;
    // One slope covers both flanges, as do the single thickness and the radii; differing flanges
    // cannot be expressed with this kind.
    virtual DataReturnCodeEnum FlangeSlope(double& value) const = 0;
};
class GVX_API ITShapeProfileData : public IShapeProfileData {
public:
    using IShapeProfileData::IShapeProfileData;
    ~ITShapeProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    virtual DataReturnCodeEnum WebThickness(double& value) const = 0;
    virtual DataReturnCodeEnum FlangeThickness(double& value) const = 0;
    virtual DataReturnCodeEnum FilletRadius(double& value) const = 0;
    virtual DataReturnCodeEnum FlangeEdgeRadius(double& value) const = 0;
    virtual DataReturnCodeEnum WebEdgeRadius(double& value) const = 0;
    virtual DataReturnCodeEnum WebSlope(double& value) const = 0;
    virtual DataReturnCodeEnum FlangeSlope(double& value) const = 0;
};
class GVX_API IZShapeProfileData : public IShapeProfileData {
public:
    using IShapeProfileData::IShapeProfileData;
    ~IZShapeProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    virtual DataReturnCodeEnum Thickness(double& value) const = 0;
    // The lower-case first letter is part of the name: an override spelled FlangeThickness would
    // not match, and the implementing class would stay abstract.
    virtual DataReturnCodeEnum flangeThickness(double& value) const = 0;  // the framework's spelling
    virtual DataReturnCodeEnum FilletRadius(double& value) const = 0;
    virtual DataReturnCodeEnum EdgeRadius(double& value) const = 0;
};
class GVX_API ICShapeProfileData : public IShapeProfileData {
public:
    using IShapeProfileData::IShapeProfileData;
    ~ICShapeProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    // One thickness applies to the whole section; there is no separate value for web or flange as
    // in the neighbouring shapes.
    virtual DataReturnCodeEnum WallThickness(double& value) const = 0;
    virtual DataReturnCodeEnum Girth(double& value) const = 0;
    virtual DataReturnCodeEnum InternalFilletRadius(double& value) const = 0;
};

// An open centre line thickened into a closed outline.
class GVX_API ICenterLineProfileData : public IProfileData {
public:
    using IProfileData::IProfileData;
    ~ICenterLineProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    // The curve is the line before thickening, not the outline, so it cannot be used as a boundary
    // until Thickness has been applied to it.
    virtual DataReturnCodeEnum Curve(ICurveData*& curve) const = 0;
    virtual DataReturnCodeEnum Thickness(double& value) const = 0;
};

// A profile bounded by one closed outer curve.
class GVX_API ICurveBoundedProfileData : public IProfileData {
public:
    using IProfileData::IProfileData;
    ~ICurveBoundedProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    virtual DataReturnCodeEnum OuterCurve(ICurveData*& curve) const = 0;
};
// The same with inner (void) curves.
class GVX_API ICurveBoundedProfileWithVoidsData : public IProfileData {
public:
    using IProfileData::IProfileData;
    // A sibling of ICurveBoundedProfileData, not a subclass: a visitor that handles only that kind
    // is not called for this one, and OuterCurve is declared anew.
    ~ICurveBoundedProfileWithVoidsData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    virtual DataReturnCodeEnum NumberOfInnerCurves(std::size_t& count) const = 0;
    // The count and each curve report their own status, so one inner curve can fail while the
    // others are still readable.
    virtual DataReturnCodeEnum InnerCurveAt(std::size_t index, ICurveData*& curve) const = 0;
    virtual DataReturnCodeEnum OuterCurve(ICurveData*& curve) const = 0;
};

// Several profiles taken together.
class GVX_API ICompositeProfileData : public IProfileData {
public:
    using IProfileData::IProfileData;
    ~ICompositeProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    virtual DataReturnCodeEnum NumberOfComponentProfiles(std::size_t& count) const = 0;
    // A component is again an IProfileData of unknown kind, possibly another composite, so a
    // reader passes it through Accept and has to cope with recursion.
    virtual DataReturnCodeEnum ComponentProfileAt(std::size_t index, IProfileData const*& profile) const = 0;
};

// A parent profile moved by an operator.
class GVX_API IDerivedProfileData : public IProfileData {
public:
    using IProfileData::IProfileData;
    ~IDerivedProfileData() override;
    void Accept(ProfileDataVisitor& visitor) const override;
    virtual DataReturnCodeEnum ParentProfile(IProfileData const*& parent) const = 0;
    // Operators accumulate when the parent is itself derived: the innermost acts first. A circle
    // at the origin, moved by (1, 0) in the parent and by (0, 2) here, ends at (1, 2); with
    // rotations involved the order changes the result.
    virtual DataReturnCodeEnum Operator(Matrix3d& transform) const = 0;
};

}  // namespace GVX
