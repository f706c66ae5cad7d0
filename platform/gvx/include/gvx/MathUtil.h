#pragma once

#include <gvx/Export.h>

#include <cmath>

namespace GVX {

class Position;
class Vector;

// Tolerances and tolerant comparisons. The constants are the framework's
// choice, fixed here and used everywhere:
//   kLINEARTOLERANCE  1e-6   lengths, point coincidence (model units)
//   kANGULARTOLERANCE 1e-8   angles (radians)
//   kPARAMTOLERANCE   1e-9   curve and surface parameters
//   kZEROTOLERANCE    1e-10  "is zero" tests of plain numbers
//   kKNOTTOLERANCE    1e-10  knot coincidence
class GVX_API MathUtil {
public:
    static constexpr double kLINEARTOLERANCE = 1.0e-6;
    static constexpr double kANGULARTOLERANCE = 1.0e-8;
    static constexpr double kPARAMTOLERANCE = 1.0e-9;
    static constexpr double kZEROTOLERANCE = 1.0e-10;
    static constexpr double kKNOTTOLERANCE = 1.0e-10;
    static constexpr double kPI = 3.14159265358979323846;

    // |a - b| <= tol (inline: meshing compares every corner's normal with it)
    static bool IsEqual(double a, double b, double tol) { return std::fabs(a - b) <= tol; }
    // a > b + tol
    static bool IsGreaterThan(double a, double b, double tol);
    // a < b - tol
    static bool IsLessThan(double a, double b, double tol);
    // distance(a, b) <= tol
    static bool SamePoint(Position const& a, Position const& b, double tol);
    // Scales v to length 1; a vector shorter than kZEROTOLERANCE is left as is
    // and the answer is false.
    static bool Normalize(Vector& v);
};

}  // namespace GVX
