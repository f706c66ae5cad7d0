// The shared parts of the alignment samplers: curve object over one curve data, its
// conversion, length tables and the station lookup.
#include "mesh/alignment/AlignmentSampling.h"

#include <gvx/MathUtil.h>
#include <gvx/NumericConverter.h>
#include <gvxkrv/CurveConversionUtil.h>
#include <gvxkrv/KRVCurve.h>

namespace GVX::alignment {

// Null data gives a curve object with an empty list and not one with a null entry.
ICurveTemp::ICurveTemp(ICurveData* data, double tolerance, UnitTypeEnum unit)
    : m_tolerance(tolerance), m_unit(unit) {
    if (data) m_data.push_back(data);
}
ICurveTemp::~ICurveTemp() = default;

// kUnitNone means that no unit was given; `unit` is then left untouched.
IsValueSpecifiedEnum ICurveTemp::LengthUnit(UnitTypeEnum& unit) const {
    if (m_unit == kUnitNone) return kValueNotSpecified;
    unit = m_unit;
    return kValueSpecified;
}

CurveDataConversion::CurveDataConversion() = default;
CurveDataConversion::~CurveDataConversion() { Reset(); }

// The converter was given a pointer to the source, so it has to go first.
void CurveDataConversion::Reset() {
    m_util.reset();
    m_source.reset();
}

// Starts by dropping the previous conversion, so one object serves one curve at a time. The source
// is kept as a member because the converter works on it by pointer.
KRVCurve* CurveDataConversion::Convert(ICurveData* data, double tolerance, UnitTypeEnum unit) {
    Reset();
    m_source = std::make_unique<ICurveTemp>(data, tolerance, unit);
    m_util = std::make_unique<CurveConversionUtil>(m_source.get());
    return m_util->ToKRVCurve(kUnitNone, false);
}

// Appends independent copies that the caller must free, for instance with DestroyCurves. Null
// input adds nothing, and a curve that cannot be copied is left out.
void AppendCurveCopies(KRVCurve const* converted, std::vector<curve*>& out) {
    if (!converted) return;
    KRV::krv_array<curve*> curves;
    converted->Curves(curves);
    for (curve* c : curves)
        if (curve* copy = KRV::curve_const_xs(c).make_copy()) out.push_back(copy);
}

// Clearing the list keeps the freed pointers from being used or destroyed twice.
void DestroyCurves(std::vector<curve*>& curves) {
    for (curve* c : curves) KRV::curve_xs::destroy(c).set_checked();
    curves.clear();
}

// Lays the curves end to end: lengths 3 and 5 give the stations [0, 3] and [3, 8]. The entries
// only borrow the curves, so the table must not be used after DestroyCurves.
std::vector<LengthEntry> MakeLengthTable(std::vector<curve*> const& curves) {
    std::vector<LengthEntry> table;
    table.reserve(curves.size());
    double at = 0.0;
    for (curve* c : curves) {
        double const length = KRV::curve_const_xs(c).length();
        table.push_back({at, at + length, c, false});
        at += length;
    }
    return table;
}

// Binary search, which relies on the entries being in rising order as MakeLengthTable leaves them.
// Comparisons are exact without a tolerance. A station outside the table answers null.
LengthEntry const* FindStation(double s, std::vector<LengthEntry> const& table, std::optional<double> tolerance) {
    if (table.empty()) return nullptr;
    auto above = [&](double a, double b) { return tolerance ? MathUtil::IsGreaterThan(a, b, *tolerance) : a > b; };
    int lo = 0, hi = NumericConverter::SizeToInt(table.size()) - 1;
    while (lo <= hi) {
        int const mid = lo + (hi - lo) / 2;
        LengthEntry const& e = table[static_cast<std::size_t>(mid)];
        // Both ends belong to the entry, so a station on a joint fits two neighbours, and the one
        // probed first wins.
        if (!above(e.start, s) && !above(s, e.end)) return &e;
        if (above(e.start, s)) hi = mid - 1;
        else lo = mid + 1;
    }
    return nullptr;
}

// Measures the arc from the start of the curve's parameter range and turns it into a parameter
// before evaluating; failure of either step gives no point.
std::optional<KRV::position> PointAtArcLength(curve const* c, double arc) {
    KRV::curve_const_xs xs(c);
    double t = 0.0;
    if (!xs.length_param(xs.param_range().start_pt(), arc, t)) return std::nullopt;
    KRV::position p;
    if (xs.evaluate(t, p) < 0) return std::nullopt;
    return p;
}

// Turns a station along the whole profile into an arc on one curve: with entries [0, 3] and [3,
// 8], station 4 lies at arc 1 of the second curve.
std::optional<KRV::position> PointOnProfileAtStation(double s, std::vector<LengthEntry> const& table,
                                                     std::optional<double> tolerance) {
    LengthEntry const* e = FindStation(s, table, tolerance);
    if (!e) return std::nullopt;
    return PointAtArcLength(e->c, s - e->start);
}

}  // namespace GVX::alignment
