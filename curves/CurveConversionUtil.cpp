// CurveConversionUtil: framework curve objects to ConcreteKRVCurve through a direct
// polyline fit or the importer, scaled into the target unit.
#include <gvxkrv/CurveConversionUtil.h>

#include <gvxkrv/KRVConversionDataUtility.h>

#include <gvx/ICurve.h>
#include <gvx/ICurveData.h>
#include <gvx/IPolyLineData.h>
#include <gvx/MathUtil.h>
#include <gvx/TransformUtil.h>
#include <krv/bspline.h>
#include <krv/curve_fit.h>
#include <krv/geometry.h>
#include <krv/import.h>
#include <krv/import_data.h>

#include <cmath>
#include <memory>
#include <vector>

#include "curves/ConcreteKRVCurve.h"

namespace GVX {

// Holds the source, which is not owned, and the last result, which is, along with the unit and the
// flag it was made for. Together they form a cache of one entry for ToKRVCurve.
class CurveConversionUtilImpl {
public:
    explicit CurveConversionUtilImpl(ICurve const* from) : source(from) {}
    ~CurveConversionUtilImpl() { delete result; }

    ICurve const* source;
    ConcreteKRVCurve* result = nullptr;
    UnitTypeEnum unit = kUnitNone;
    bool preserve = false;
};

namespace {

// A polyline of three or more points as one degree-1 kernel curve through its points
// (closed ones closed by their first point); false for any other data.
bool FitPolyline(ICurveData* data, double scale, KRV::krv_array<curve*>& out) {
    // A null data pointer also fails this cast and so moves on to ImportCurveData, which counts it
    // as nothing to do.
    auto* polyline = dynamic_cast<IPolyLineData*>(data);
    if (!polyline) return false;
    int n = 0;
    // Two-point polylines are left to the importer.
    if (polyline->NumberOfPoints(n) != kDataSuccess || n < 3) return false;
    std::vector<KRV::position> points;
    // One extra place for the closing point that may follow.
    points.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        double x = 0.0, y = 0.0, z = 0.0;
        polyline->Point(i, x, y, z);
        points.emplace_back(x * scale, y * scale, z * scale);
    }
    bool closed = false;
    if (polyline->IsClosed(closed) == kDataSuccess && closed) {
        double const res = KRV::get_resabs();
        KRV::vector const gap = points.back() - points.front();
        // The first point is repeated only if the last one is farther away than the kernel's
        // resolution; otherwise the curve would end in a segment of practically no length. A
        // closed unit square given as 4 corners has the gap (0, 1, 0) and becomes 5 points, while
        // one given as 5 points with the first repeated stays at 5. The points are already scaled,
        // so the gap is measured in the target unit.
        bool const apart = std::fabs(gap.x()) > res || std::fabs(gap.y()) > res || std::fabs(gap.z()) > res ||
                           gap.len_sq() > res * res;
        if (apart) points.push_back(points.front());
    }
    ZKI_BS3_CURVE_FIT fit;
    fit.set_degree(1);
    fit.set_point_array(static_cast<int>(points.size()), points.data());
    // The fit's outcome is only marked as checked; whether it worked is judged by the curve it
    // hands out. A null one returns false, and the caller then tries the importer.
    fit.fit().set_checked();
    bs3_curve_def* bspline = nullptr;
    fit.get_bs3_curve(bspline);
    if (!bspline) return false;
    out.resize(1);
    out[0] = KRV::intcurve_xs::make(bspline);
    KRV::bs3_curve_xs::destroy(bspline);
    return true;
}

// The curves the importer makes of one curve data; false when the kernel failed.
// Data without import adapter contribute nothing and count as no failure.
bool ImportCurveData(ICurveData* data, Import::ImportSettings& settings, KRV::krv_array<curve*>& out) {
    if (!data) return true;
    std::unique_ptr<CurveDataInterface> adapter(KRVConversionDataUtility::CreateCurveDI(data, nullptr, nullptr));
    if (!adapter) return true;
    outcome const result = Import::make_curves_from_data_interface(adapter.get(), out, &settings);
    result.set_checked();
    return result.ok();
}

}  // namespace

CurveConversionUtil::CurveConversionUtil(ICurve const* source)
    : m_impl(std::make_unique<CurveConversionUtilImpl>(source)) {}

CurveConversionUtil::~CurveConversionUtil() = default;

// The returned curve belongs to this object: it lives until a later call makes a new result for
// another unit or flag, or until the utility is destroyed. Null means no source, no curve data or
// nothing converted; an earlier result then stays valid.
KRVCurve* CurveConversionUtil::ToKRVCurve(UnitTypeEnum unit, bool preserveParameterisation) {
    ICurve const* source = m_impl->source;
    if (!source) return nullptr;
    UnitTypeEnum sourceUnit = kUnitNone;
    source->LengthUnit(sourceUnit);
    // Resolved before the cache test, so asking for no unit and asking for the source's own unit
    // share one result.
    if (unit == kUnitNone) unit = sourceUnit;
    if (m_impl->result && m_impl->unit == unit && m_impl->preserve == preserveParameterisation) return m_impl->result;

    double const linear = source->LinearTolerance();
    double const angular = source->AngularTolerance();
    double const param = source->ParamTolerance();
    double scale = 1.0;
    // Source factor over target factor: with factors 100 and 0.1 the scale is 1000, and a
    // coordinate of 2 becomes 2000.
    if (unit != sourceUnit) scale = UnitUtil::ScaleFactorToCM(sourceUnit) / UnitUtil::ScaleFactorToCM(unit);
    // Only the linear tolerance is a length and follows the scale. Its default is used unscaled.
    double const pointTol = linear > 0.0 ? scale * linear : MathUtil::kLINEARTOLERANCE;
    double const angleTol = angular > 0.0 ? angular : MathUtil::kANGULARTOLERANCE;
    double const paramTol = param > 0.0 ? param : MathUtil::kPARAMTOLERANCE;

    Import::ImportSettings settings;
    settings.set_point_tol(pointTol);
    settings.set_angle_tol(angleTol);
    settings.set_param_tol(paramTol);
    settings.set_scale_factor(scale);
    if (preserveParameterisation) settings.set_preserve_curve_param(true);

    std::size_t const n = source->CurveDICount();
    if (n == 0) return nullptr;
    KRV::krv_array<curve*> collected;
    std::size_t failures = 0;
    for (std::size_t i = 0; i < n; ++i) {
        KRV::krv_array<curve*> made;
        ICurveData* data = source->CurveDI(i);
        // The polyline fit is tried first and the importer gets what it declines. A failing entry
        // is counted and skipped, so if one of three data fails, the result still holds the curves
        // of the other two.
        if (!FitPolyline(data, scale, made) && !ImportCurveData(data, settings, made)) {
            ++failures;
            continue;
        }
        for (curve* c : made) collected.push_back(c);
    }
    // Nothing converted is no result, also when the data were only unsupported kinds.
    if (failures == n || collected.empty()) {
        for (curve* c : collected) KRV::curve_xs::destroy(c).set_checked();
        return nullptr;
    }

    // Id "c1" with label "edge" gives "KRV-curve-from-c1-edge"; an empty label adds no trailing
    // dash.
    UTF8String id = UTF8String("KRV-curve-from-") + source->Id();
    UTF16String const label = source->Label();
    if (!label.Str().empty()) id = id + "-" + label.ToUTF8();
    auto made = std::make_unique<ConcreteKRVCurve>(id, label);
    // From here the new object owns the kernel curves, so an exception in the steps below frees
    // them with it.
    made->SetCurves(collected);
    made->lengthUnit = unit;
    UnitTypeEnum displayLength = kUnitNone;
    UnitTypeEnum displayAngle = kUnitNone;
    source->DisplayLengthUnit(displayLength);
    source->DisplayAngleUnit(displayAngle);
    made->displayLengthUnit = displayLength;
    made->displayAngleUnit = displayAngle;
    UTF8String persistent;
    if (source->VersionPersistentId(persistent) == kValueSpecified) made->persistentId = persistent;
    // A source without a transform leaves the result without one. When the unit changes, the
    // matrix is converted with it, because the points it acts on have already been scaled; Curve's
    // own copy instead keeps the points and puts the unit change into the matrix.
    if (Matrix3d const* placement = source->Transform()) {
        if (unit == sourceUnit)
            made->SetTransform(*placement);
        else
            made->SetTransform(TransformUtil::UnitScaleTranslate(placement, sourceUnit, unit));
    }
    made->visible = source->IsVisible();
    made->netVisible = source->IsNetVisible();
    made->SetStyles(source->Styles());
    made->SetNetStyles(source->NetStyles());
    // These are the tolerances the importer worked with, defaults and unit scale included, not the
    // source's raw values.
    made->angularTolerance = angleTol;
    made->linearTolerance = pointTol;
    made->paramTolerance = paramTol;

    // The old result is deleted only once the new one is complete, so an early return or an
    // exception above leaves it usable. Pointers to it handed out by earlier calls become invalid
    // here.
    delete m_impl->result;
    m_impl->result = made.release();
    m_impl->unit = unit;
    m_impl->preserve = preserveParameterisation;
    return m_impl->result;
}

}  // namespace GVX
