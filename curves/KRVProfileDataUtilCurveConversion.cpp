// KRVProfileDataUtil::ConvertCurveDataToKRVCurve: one framework curve data through the importer.
#include <gvxkrv/KRVConversionDataUtility.h>
#include <gvxkrv/KRVErrorChecker.h>
#include <gvxkrv/KRVProfileDataUtil.h>

#include <gvx/Exception.h>
#include <gvx/ICurveData.h>
#include <krv/import.h>
#include <krv/import_data.h>

#include <memory>

#include "kernel/KRVWarnings.h"

namespace GVX {

namespace {
// Turns one framework curve data into kernel curves by wrapping it in an adapter that the importer
// reads. A missing adapter and a KRVException both end in a warning with this text and a false
// result, so a caller can carry on with its remaining curves.
constexpr char const* kConversionWarning =
    "KRVProfileDataUtil::ConvertCurveDataToKRVCurve issue with converting GVX curve data into KRV curve.";
}  // namespace

bool KRVProfileDataUtil::ConvertCurveDataToKRVCurve(ICurveData const* data, EventManager const* eventManager,
                                                    Import::ImportSettings& settings, KRV::krv_array<curve*>& out) {
    KRVErrorChecker checker;
    // Set before the import because the catch below depends on failures arriving as exceptions.
    checker.SetReportPolicy(KRVErrorChecker::kThrow);
    // The factory takes non-const data; it only reads it.
    std::unique_ptr<CurveDataInterface> adapter(
        KRVConversionDataUtility::CreateCurveDI(const_cast<ICurveData*>(data), nullptr, nullptr));
    if (!adapter) {
        // Never hand the importer a null adapter.
        ReportWarning(kConversionWarning, eventManager, kComponentRoleUnspecified);
        return false;
    }
    try {
        // Assigning the result to checker is what puts it under the throwing policy.
        checker = Import::make_curves_from_data_interface(adapter.get(), out, &settings);
    } catch (KRVException const& failure) {
        ReportKRVExceptionWarning(kConversionWarning, eventManager, failure, kComponentRoleUnspecified);
        // Callers should use out only after a true result, as KernelCurves does.
        return false;
    }
    return true;
}

}  // namespace GVX
