#pragma once

#include <gvx/Export.h>

namespace GVX {

// Units of lengths and angles. The length factors to centimetres are one table
// in UnitUtil; unit 13 is the kernel's body unit and acts as the centimetre.
enum UnitTypeEnum : int {
    kUnitNone = 0,
    kUnitMillimetre = 1,
    kUnitCentimetre = 2,
    kUnitDecimetre = 3,
    kUnitMetre = 4,
    kUnitKilometre = 5,
    kUnitMicrometre = 6,
    kUnitNanometre = 7,
    kUnitInch = 8,
    kUnitFoot = 9,
    kUnitYard = 10,
    kUnitMile = 11,
    kUnitMil = 12,            // a thousandth of an inch
    kUnitKernelModel = 13,    // the kernel's body unit: the centimetre
    kUnitMicroinch = 14,
    kUnitUSSurveyFoot = 15,   // 1200/3937 m
    kUnitRadian = 16,
    kUnitDegree = 17,
    kUnitGradian = 18
};

class GVX_API UnitUtil {
public:
    // Centimetres per unit:
    //   0 none 1 (lengths in no unit are not scaled), 1 mm 0.1, 2 cm 1, 3 dm 10,
    //   4 m 100, 5 km 100000, 6 um 1e-4, 7 nm 1e-7, 8 in 2.54, 9 ft 30.48,
    //   10 yd 91.44, 11 mi 160934.4, 12 mil 0.00254, 13 kernel unit 1,
    //   14 microinch 2.54e-6, 15 US survey foot 30.480061...
    // Angle units and values outside the table answer 1 as well.
    static double ScaleFactorToCM(UnitTypeEnum unit);
    static bool IsLengthUnit(UnitTypeEnum unit);
    static bool IsAngleUnit(UnitTypeEnum unit);
    // Radians per unit for angle units (radian 1, degree pi/180, gradian pi/200);
    // every other value answers 1.
    static double ScaleFactorToRadian(UnitTypeEnum unit);
};

}  // namespace GVX
