/*
 * Answers questions about units and gives their factors to centimetres or radians. Length units
 * come from one table searched linearly, so a new one needs only a new row there; angle units are
 * named directly in the code.
 */
#include <gvx/MathUtil.h>
#include <gvx/Units.h>

namespace GVX {

namespace {

struct UnitEntry {
    UnitTypeEnum unit;
    double centimetres;
};

// The framework's one table of length units (centimetres per unit).
constexpr UnitEntry kLengthUnits[] = {
    {kUnitMillimetre, 0.1},
    {kUnitCentimetre, 1.0},
    {kUnitDecimetre, 10.0},
    {kUnitMetre, 100.0},
    {kUnitKilometre, 100000.0},
    {kUnitMicrometre, 1.0e-4},
    {kUnitNanometre, 1.0e-7},
    {kUnitInch, 2.54},
    {kUnitFoot, 30.48},
    {kUnitYard, 91.44},
    {kUnitMile, 160934.4},
    {kUnitMil, 0.00254},
    {kUnitKernelModel, 1.0},
    {kUnitMicroinch, 2.54e-6},
    {kUnitUSSurveyFoot, 120000.0 / 3937.0},
};

}  // namespace

double UnitUtil::ScaleFactorToCM(UnitTypeEnum unit) {
    for (UnitEntry const& e : kLengthUnits)
        if (e.unit == unit) return e.centimetres;
    // A unit missing from the table, an angle unit included, counts as centimetres; IsLengthUnit
    // tells that case from a real factor of 1.
    return 1.0;
}

bool UnitUtil::IsLengthUnit(UnitTypeEnum unit) {
    for (UnitEntry const& e : kLengthUnits)
        if (e.unit == unit) return true;
    return false;
}

bool UnitUtil::IsAngleUnit(UnitTypeEnum unit) {
    return unit == kUnitRadian || unit == kUnitDegree || unit == kUnitGradian;
}

double UnitUtil::ScaleFactorToRadian(UnitTypeEnum unit) {
    switch (unit) {
    case kUnitDegree: return MathUtil::kPI / 180.0;
    case kUnitGradian: return MathUtil::kPI / 200.0;
    // Radians land here, and so does a unit that is not an angle.
    default: return 1.0;
    }
}

}  // namespace GVX
