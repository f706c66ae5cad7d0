#pragma once

#include <gvx/Export.h>

#include <cstddef>

namespace GVX {

// Narrowing conversions between the integer types of the interfaces.
// Out-of-range values are clamped to the nearest value of the target type
// (negative values to 0 for unsigned targets); DoubleToInt truncates toward
// zero, clamps, and answers 0 for NaN.
class GVX_API NumericConverter {
public:
    static int SizeToInt(std::size_t value);
    static long SizeToLong(std::size_t value);
    static unsigned long SizeToULong(std::size_t value);
    static std::size_t LongToSize(long value);
    static std::size_t IntToSize(int value);
    static unsigned long IntToULong(int value);
    static int ULongToInt(unsigned long value);
    static std::size_t ULongToSize(unsigned long value);
    static int LongToInt(long value);
    static int DoubleToInt(double value);
};

}  // namespace GVX
