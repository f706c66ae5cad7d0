#pragma once
// ConcreteKRVCurve: the library's kernel-side curve object. It owns its kernel curves
// and presents them as framework curve data made on first use. Its makers (the curve
// conversion, the tessellation) assign the public fields after construction.
// Implemented in curves/ConcreteKRVCurve.cpp.

#include <gvxkrv/KRVCurve.h>

#include <gvx/IdSet.h>
#include <gvx/MathUtil.h>
#include <gvx/Matrix3d.h>
#include <gvx/String.h>
#include <gvx/Units.h>

#include <memory>
#include <mutex>
#include <vector>

namespace GVX {

class ICurveData;

class ConcreteKRVCurve : public KRVCurve {
public:
    ConcreteKRVCurve(UTF8String const& id, UTF16String const& label);
    ~ConcreteKRVCurve() override;
    ConcreteKRVCurve(ConcreteKRVCurve const&) = delete;
    ConcreteKRVCurve& operator=(ConcreteKRVCurve const&) = delete;

    UTF8String Id() const override;
    UTF16String Label() const override;
    // kValueNotSpecified, argument untouched, while the persistent id is empty.
    IsValueSpecifiedEnum VersionPersistentId(UTF8String& id) const override;
    double AngularTolerance() const override;
    double LinearTolerance() const override;
    double ParamTolerance() const override;
    bool IsNetVisible() const override;
    IdSet Styles() const override;
    IdSet NetStyles() const override;
    // One adapter per kernel curve (null where none can be made), made on first use
    // under a lock and owned by the object until SetCurves or destruction.
    std::size_t CurveDICount() const override;
    // std::out_of_range past the count.
    ICurveData* CurveDI(std::size_t i) const override;
    void Curves(KRV::krv_array<curve*>& out) const override;
    Matrix3d const* Transform() const override;
    // Each writes the field and answers kValueSpecified, whatever its value.
    IsValueSpecifiedEnum LengthUnit(UnitTypeEnum& unit) const override;
    IsValueSpecifiedEnum DisplayAngleUnit(UnitTypeEnum& unit) const override;
    IsValueSpecifiedEnum DisplayLengthUnit(UnitTypeEnum& unit) const override;
    bool IsVisible() const override;

    // Destroys the held curves and adapters, then takes ownership of the given curves.
    void SetCurves(KRV::krv_array<curve*> const& curves);
    void SetStyles(IdSet&& styles);
    void SetNetStyles(IdSet&& styles);
    // An identity matrix leaves no transform.
    void SetTransform(Matrix3d const& transform);
    void SetTransform(Matrix3d&& transform);

    UTF8String persistentId;
    UnitTypeEnum lengthUnit = kUnitNone;
    UnitTypeEnum displayAngleUnit = kUnitNone;
    UnitTypeEnum displayLengthUnit = kUnitNone;
    bool visible = true;
    bool netVisible = true;
    double angularTolerance = MathUtil::kANGULARTOLERANCE;
    double linearTolerance = MathUtil::kLINEARTOLERANCE;
    double paramTolerance = MathUtil::kPARAMTOLERANCE;

private:
    void FillCache() const;
    void DropCache();

    UTF8String m_id;
    UTF16String m_label;
    KRV::krv_array<curve*> m_curves;
    mutable std::mutex m_cacheMutex;
    mutable std::vector<ICurveData*> m_cache;
    std::unique_ptr<Matrix3d> m_transform;
    IdSet m_styles;
    IdSet m_netStyles;
};

}  // namespace GVX
