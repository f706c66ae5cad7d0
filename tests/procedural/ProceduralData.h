#pragma once
// Builders of framework data for the procedural tests: outline curves, profiles and
// solids that own what they are made of, and a procedural solid that is also a brep.

#include <gvx/EditableCurveData.h>
#include <gvx/EditableProceduralData.h>
#include <gvx/EditableProfileData.h>
#include <gvx/IBrep.h>

#include <memory>
#include <vector>

namespace ProceduralData {

// Keeps every object a test builds alive for the test's length.
class Store {
public:
    // The closed rectangle [x0, x1] x [y0, y1] at z = 0 as a polyline.
    GVX::ICurveData* Rectangle(double x0, double y0, double x1, double y1);
    // The circle about the centre in the z = 0 plane.
    GVX::ICurveData* Circle(double cx, double cy, double r);
    // A curve-bounded profile with voids.
    GVX::EditableCurveBoundedProfileWithVoidsData* Profile(GVX::ICurveData* outer,
                                                           std::vector<GVX::ICurveData*> inner = {});
    GVX::EditableCompositeProfileData* Composite(std::vector<GVX::IProfileData const*> components);
    // An extruded area solid of the profile.
    GVX::EditableExtrudedAreaSolidData* Extrusion(GVX::IProfileData const* profile, GVX::Vector const& v,
                                                  GVX::Matrix3d const& placement = GVX::Matrix3d());
    // A revolved area solid of the profile about the axis by the angle.
    GVX::EditableRevolvedAreaSolidData* Revolution(GVX::IProfileData const* profile, GVX::Position const& axisStart,
                                                   GVX::UnitVector const& axisDirection, double angle,
                                                   GVX::Matrix3d const& placement = GVX::Matrix3d());

private:
    std::vector<std::shared_ptr<void>> m_objects;
    template <class T>
    T* Keep(std::shared_ptr<T> p) {
        m_objects.push_back(p);
        return p.get();
    }
};

// A procedural solid that is also a brep: unit, own tolerance and linear tolerance settable.
class BrepSolid : public GVX::EditableProceduralSolid, public GVX::IBrep {
public:
    explicit BrepSolid(GVX::IProceduralBodyData const* data) : GVX::EditableProceduralSolid(data) {}
    void SetLinearTolerance(double tolerance) { m_linear = tolerance; }

    GVX::IsValueSpecifiedEnum LengthUnit(GVX::UnitTypeEnum& unit) const override {
        return GVX::EditableProceduralSolid::LengthUnit(unit);
    }
    GVX::UTF8String Id() const override { return "brep-solid"; }
    GVX::UTF16String Label() const override { return GVX::UTF16String(); }
    GVX::Matrix3d const* Transform() const override { return nullptr; }
    GVX::IsValueSpecifiedEnum DisplayAngleUnit(GVX::UnitTypeEnum&) const override { return GVX::kValueNotSpecified; }
    GVX::IsValueSpecifiedEnum DisplayLengthUnit(GVX::UnitTypeEnum&) const override { return GVX::kValueNotSpecified; }
    bool IsVisible() const override { return true; }
    double AngularTolerance() const override { return 0.0; }
    double LinearTolerance() const override { return m_linear; }
    double ParamTolerance() const override { return 0.0; }
    bool IsNetVisible() const override { return true; }
    GVX::IdSet Styles() const override { return {}; }
    GVX::IdSet NetStyles() const override { return {}; }
    GVX::IdSet Materials() const override { return {}; }
    GVX::SubEntityToStylesMap* StylesMap() const override { return nullptr; }
    GVX::DataIdToPersistentIdMap* PersistentIDsMap() const override { return nullptr; }
    GVX::IBodyData const* BodyDI() const override { return nullptr; }
    ProducerGeometryTypeEnum SrcGeomType() const override { return ProducerGeometryTypeEnum{}; }
    BrepTypeEnum BrepType_ex() const override { return BrepTypeEnum{}; }

private:
    double m_linear = 0.0;
};

}  // namespace ProceduralData
