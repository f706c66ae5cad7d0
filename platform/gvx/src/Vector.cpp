/*
 * Computes vector lengths and builds unit vectors, storing the zero vector when the input is too
 * short to give a direction.
 */
#include <gvx/MathUtil.h>
#include <gvx/Vector.h>

#include <cmath>

namespace GVX {

double Vector::Length() const { return std::sqrt(SquaredLength()); }

UnitVector::UnitVector(double x, double y, double z) {
    double const len = std::sqrt(x * x + y * y + z * z);
    // A NaN length fails this comparison too and yields the zero vector.
    if (len >= MathUtil::kZEROTOLERANCE) {
        m_x = x / len;
        m_y = y / len;
        m_z = z / len;
    } else {
        m_x = m_y = m_z = 0.0;
    }
}

}  // namespace GVX
