#pragma once
// What the gradient and segmented-reference samplers share: ICurveTemp (one framework
// curve data as a curve object, for the curve conversion), the conversion of one curve
// data to kernel curves, station records, length tables and the profile lookup.

#include <gvx/Enums.h>
#include <gvx/ICurve.h>
#include <gvx/String.h>
#include <gvx/Units.h>
#include <gvx/Vector.h>
#include <krv/geometry.h>

#include <memory>
#include <optional>
#include <vector>

namespace GVX {

class CurveConversionUtil;
class ICurveData;
class KRVCurve;

namespace alignment {

// The cached points copied out (computed first while the cache is empty); kDataFailure
// and `out` untouched when there are none, so the next call computes again.
template <class Compute>
DataReturnCodeEnum AnswerCachedPoints(std::vector<Position>& cache, Compute compute, std::vector<Position>& out) {
    if (cache.empty()) cache = compute();
    if (cache.empty()) return kDataFailure;
    out = cache;
    return kDataSuccess;
}

// A curve object over one framework curve data (none when made from null). Negative
// angular and parameter tolerances let the conversion use the framework's own.
class ICurveTemp : public ICurve {
public:
    ICurveTemp(ICurveData* data, double tolerance, UnitTypeEnum unit);
    ~ICurveTemp() override;

    UTF8String Id() const override { return {}; }
    UTF16String Label() const override { return {}; }
    Matrix3d const* Transform() const override { return nullptr; }
    // The unit and kValueSpecified when it is set, else kValueNotSpecified (nothing written).
    IsValueSpecifiedEnum LengthUnit(UnitTypeEnum& unit) const override;
    IsValueSpecifiedEnum DisplayAngleUnit(UnitTypeEnum&) const override { return kValueNotSpecified; }
    IsValueSpecifiedEnum DisplayLengthUnit(UnitTypeEnum&) const override { return kValueNotSpecified; }
    bool IsVisible() const override { return true; }
    double AngularTolerance() const override { return -1.0; }
    double LinearTolerance() const override { return m_tolerance; }
    double ParamTolerance() const override { return -1.0; }
    bool IsNetVisible() const override { return true; }
    IdSet Styles() const override { return {}; }
    IdSet NetStyles() const override { return {}; }
    IdSet Materials() const override { return {}; }
    std::size_t CurveDICount() const override { return m_data.size(); }
    ICurveData* CurveDI(std::size_t i) const override { return i < m_data.size() ? m_data[i] : nullptr; }

private:
    std::vector<ICurveData*> m_data;
    double m_tolerance;
    UnitTypeEnum m_unit;
};

// One framework curve data converted to kernel curves (no unit change, parameters not
// kept). The curve object and the kernel curves belong to the conversion: they live
// until it is reset or destroyed.
class CurveDataConversion {
public:
    CurveDataConversion();
    ~CurveDataConversion();
    // Drops the previous conversion; the converted curve, or null.
    KRVCurve* Convert(ICurveData* data, double tolerance, UnitTypeEnum unit);

private:
    void Reset();
    std::unique_ptr<CurveConversionUtil> m_util;  // destroyed before its source
    std::unique_ptr<ICurveTemp> m_source;
};

// Copies of the converted curve's kernel curves appended to `out` (the caller destroys them).
void AppendCurveCopies(KRVCurve const* converted, std::vector<curve*>& out);
void DestroyCurves(std::vector<curve*>& curves);

struct StationRecord {
    double x = 0, y = 0, z = 0;
    double station = 0;
};

// Cumulative arc lengths of curves in order, the first starting at 0.
struct LengthEntry {
    double start = 0, end = 0;
    curve const* c = nullptr;
    bool reversed = false;  // of the base piece the curve belongs to
};
std::vector<LengthEntry> MakeLengthTable(std::vector<curve*> const& curves);

// The point at station s on the tabled curves; with a tolerance, containment and the
// search compare within it, without (std::nullopt) exactly.
std::optional<KRV::position> PointOnProfileAtStation(double s, std::vector<LengthEntry> const& table,
                                                     std::optional<double> tolerance);

// The entry of the table containing s, found by binary search, or null.
LengthEntry const* FindStation(double s, std::vector<LengthEntry> const& table, std::optional<double> tolerance);

// The point at arc length `arc` from the start of the curve's parameter range.
std::optional<KRV::position> PointAtArcLength(curve const* c, double arc);

}  // namespace alignment
}  // namespace GVX
