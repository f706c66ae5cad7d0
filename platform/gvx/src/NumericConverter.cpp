/*
 * Converts between integer widths, and from double to int, by clamping: a value beyond the
 * target's range becomes the nearest limit, and a negative one becomes 0 where the target is
 * unsigned. The functions keep no state and give no sign that they clamped, so a caller who cares
 * must test the value first.
 */
#include <gvx/NumericConverter.h>

#include <climits>
#include <cmath>
#include <limits>

namespace GVX {

int NumericConverter::SizeToInt(std::size_t value) {
    return value > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

long NumericConverter::SizeToLong(std::size_t value) {
    // The clamp matters where long has 32 bits and size_t has 64.
    return value > static_cast<std::size_t>(LONG_MAX) ? LONG_MAX : static_cast<long>(value);
}

unsigned long NumericConverter::SizeToULong(std::size_t value) {
    return value > static_cast<std::size_t>(ULONG_MAX) ? ULONG_MAX : static_cast<unsigned long>(value);
}

std::size_t NumericConverter::LongToSize(long value) { return value < 0 ? 0 : static_cast<std::size_t>(value); }

std::size_t NumericConverter::IntToSize(int value) { return value < 0 ? 0 : static_cast<std::size_t>(value); }

unsigned long NumericConverter::IntToULong(int value) { return value < 0 ? 0UL : static_cast<unsigned long>(value); }

int NumericConverter::ULongToInt(unsigned long value) {
    return value > static_cast<unsigned long>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

std::size_t NumericConverter::ULongToSize(unsigned long value) {
    return value > std::numeric_limits<std::size_t>::max() ? std::numeric_limits<std::size_t>::max()
                                                           : static_cast<std::size_t>(value);
}

int NumericConverter::LongToInt(long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int NumericConverter::DoubleToInt(double value) {
    // NaN compares false with both limits and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    double const t = std::trunc(value);
    // Truncation goes toward zero, so -2.9 gives -2.
    if (t >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (t <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(t);
}

}  // namespace GVX
