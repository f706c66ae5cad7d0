#pragma once
// GVX::Curve: the library's framework curve object over a list of its own curves,
// made by Create and released by Destroy.

#include <gvxkrv/Export.h>

#include <memory>
#include <vector>

#include <gvx/ICurve.h>
#include <gvx/IdSet.h>
#include <gvx/Matrix3d.h>
#include <gvx/String.h>
#include <gvx/Units.h>

namespace GVX {

class CurveImpl;
class GVXCurve;

class GVXKRV_EXPORT Curve : public ICurve {
public:
    // An empty curve object.
    static Curve* Create(UTF8String const& id, UTF16String const& label);
    // A copy of another framework curve object: its geometry through the curve
    // factory (kinds without a counterpart are dropped), its properties rescaled to
    // the library's length unit (13); the id and label are the given ones. A null
    // source gives an empty object. Exceptions of the factory pass out.
    static Curve* Create(ICurve const* source, UTF8String const& id);
    static Curve* Create(ICurve const* source, UTF8String const& id, UTF16String const& label);
    // Deletes the object with its curves, cached curve data and transform.
    void Destroy();

    Curve(Curve const&) = delete;
    Curve& operator=(Curve const&) = delete;

    UTF8String Id() const override;
    UTF16String Label() const override;
    // kValueNotSpecified (argument untouched) while no id is set.
    IsValueSpecifiedEnum VersionPersistentId(UTF8String& id) const override;
    double AngularTolerance() const override;
    double LinearTolerance() const override;
    double ParamTolerance() const override;
    bool IsNetVisible() const override;
    IdSet Styles() const override;
    IdSet NetStyles() const override;
    IdSet Materials() const override;
    // One curve data per curve, made on first use and kept until the next
    // SetCurves, ApplyTransform or Destroy; an invalid curve has a null entry.
    std::size_t CurveDICount() const override;
    // Checked: std::out_of_range ("invalid vector subscript") past the count.
    ICurveData* CurveDI(std::size_t i) const override;
    // Null for the identity.
    Matrix3d const* Transform() const override;
    // Always the library's unit 13.
    IsValueSpecifiedEnum LengthUnit(UnitTypeEnum& unit) const override;
    IsValueSpecifiedEnum DisplayAngleUnit(UnitTypeEnum& unit) const override;
    IsValueSpecifiedEnum DisplayLengthUnit(UnitTypeEnum& unit) const override;
    bool IsVisible() const override;

    // The curve pointers; ownership stays with the object.
    void Curves(std::vector<GVXCurve*>& curves) const;
    // Deletes the curves and cached data held, then takes over the given curves.
    void SetCurves(std::vector<GVXCurve*> const& curves);
    // Transforms every curve and drops the cached data; the stored transform stays.
    IsValueSpecifiedEnum ApplyTransform(Matrix3d const& m);

    void SetId(UTF8String&& id);
    void SetId(UTF8String const& id);
    void SetVersionPersistentId(UTF8String const& id);
    void SetAngularTolerance(double tolerance);
    void SetLinearTolerance(double tolerance);
    void SetParamTolerance(double tolerance);
    void SetDisplayAngleUnit(UnitTypeEnum unit);
    void SetDisplayLengthUnit(UnitTypeEnum unit);
    void SetVisible(bool visible);
    void SetNetVisible(bool visible);
    void SetStyles(IdSet&& styles);
    void SetStyles(IdSet const& styles);
    void SetNetStyles(IdSet&& styles);
    void SetNetStyles(IdSet const& styles);
    void SetMaterials(IdSet&& materials);
    void SetMaterials(IdSet const& materials);
    // An identity matrix stores no transform.
    void SetTransform(Matrix3d&& transform);
    void SetTransform(Matrix3d const& transform);

private:
    Curve(UTF8String const& id, UTF16String const& label);
    ~Curve() override;

    std::unique_ptr<CurveImpl> m_impl;
};

}  // namespace GVX
