/*
 * Compares numbers and points within a tolerance and normalizes vectors.
 */
#include <gvx/MathUtil.h>
#include <gvx/Vector.h>

#include <cmath>

namespace GVX {

bool MathUtil::IsGreaterThan(double a, double b, double tol) { return a > b + tol; }

bool MathUtil::IsLessThan(double a, double b, double tol) { return a < b - tol; }

bool MathUtil::SamePoint(Position const& a, Position const& b, double tol) { return a.DistanceTo(b) <= tol; }

bool MathUtil::Normalize(Vector& v) {
    double const len = v.Length();
    // Written as a negated comparison so that a NaN length also fails; the vector is then left
    // unchanged.
    if (!(len >= kZEROTOLERANCE)) return false;
    v *= 1.0 / len;
    return true;
}

}  // namespace GVX
