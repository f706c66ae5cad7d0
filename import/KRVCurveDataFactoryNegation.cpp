// KRVCurveDataFactory::NegateCurveData: framework curve data imported, its first kernel
// curve reversed and handed back as kernel-backed curve data.
#include <gvxkrv/KRVConversionDataUtility.h>
#include <gvxkrv/KRVCurveData.h>

#include <gvx/ICurve.h>
#include <gvx/MathUtil.h>
#include <gvx/Units.h>
#include <krv/geometry.h>
#include <krv/import.h>
#include <krv/import_data.h>

namespace GVX {

namespace {
// Reverses a curve by importing it into the kernel, negating the first result and wrapping a copy
// as framework data. NegateCurveData prepares units and tolerances, runs the import, and frees the
// imported array through this helper on failure and success alike. A null return means no result.
void DestroyAll(KRV::krv_array<::curve*>& curves) {
    for (::curve* c : curves) KRV::curve_xs::destroy(c);
    curves.clear();
}
}  // namespace

std::unique_ptr<CurveDataHolder> KRVCurveDataFactory::NegateCurveData(ICurve const* curve, ICurveData* data) {
    if (!curve || !data) return nullptr;
    double const linear = curve->LinearTolerance();
    double const angular = curve->AngularTolerance();
    double const param = curve->ParamTolerance();
    UnitTypeEnum unit = kUnitNone;
    // For millimetres the factor is 0.1, so a linear tolerance of 0.01 becomes 0.001 cm. Without a
    // specified unit lengths stay as they are.
    double const scale = curve->LengthUnit(unit) == kValueSpecified ? UnitUtil::ScaleFactorToCM(unit) : 1.0;
    auto passes = [](double value) { return MathUtil::IsGreaterThan(value, 0.0, MathUtil::kZEROTOLERANCE); };

    auto settings = std::make_unique<Import::ImportSettings>();
    // Only the length tolerance is scaled. A value not above zero is replaced by the default.
    settings->set_point_tol(passes(linear) ? scale * linear : MathUtil::kLINEARTOLERANCE);
    settings->set_angle_tol(passes(angular) ? angular : MathUtil::kANGULARTOLERANCE);
    settings->set_param_tol(passes(param) ? param : MathUtil::kPARAMTOLERANCE);
    settings->set_scale_factor(scale);

    std::unique_ptr<CurveDataInterface> adapter(
        KRVConversionDataUtility::CreateCurveDI(data, nullptr, std::shared_ptr<KRVConvertWorkData>()));
    if (!adapter) return nullptr;
    KRV::krv_array<::curve*> curves;
    outcome const result = Import::make_curves_from_data_interface(adapter.get(), curves, settings.get());
    result.set_checked();
    if (result.error_number() != 0 || curves.empty()) {
        DestroyAll(curves);
        return nullptr;
    }
    // Negate first, then copy: the copy must carry the reversed direction and outlive the array.
    KRV::curve_xs(curves[0]).negate();
    ::curve* copy = KRV::curve_const_xs(curves[0]).make_copy();
    DestroyAll(curves);
    if (!copy) return nullptr;
    ICurveData* reversed = Make(copy, nullptr);
    if (!reversed) {
        // No data over the copy is no result: the copy goes too.
        KRV::curve_xs::destroy(copy);
        return nullptr;
    }
    // The holder receives both the data and the curve beneath it.
    return std::make_unique<CurveDataHolder>(reversed, copy);
}

}  // namespace GVX
