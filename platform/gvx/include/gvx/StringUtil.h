#pragma once

#include <gvx/Enums.h>
#include <gvx/Export.h>
#include <gvx/String.h>

#include <cstddef>

namespace GVX {

// Number formatting and small text helpers.
//
// The From... functions fill the first conversion of `format` with the value,
// printf-like (flags, width and precision as in printf). Only a conversion that
// fits the value's type is filled: %d/%i for FromInt; %u/%lu/%llu/%zu (also %x,
// %o) for FromUnsignedlong and FromSizet; %f/%e/%g (also %F, %E, %G, %a) for
// FromDouble; %s for FromDataReturnType. "%%" gives "%". Any other conversion,
// and every conversion after the first, is copied as it stands: a format never
// makes the function read an argument it was not given. A null format gives
// the value alone in decimal.
class GVX_API StringUtil {
public:
    static UTF8String FromInt(int value, char const* format);
    static UTF8String FromUnsignedlong(unsigned long value, char const* format);
    static UTF8String FromSizet(std::size_t value, char const* format);
    static UTF8String FromDouble(double value, char const* format);
    // %s is filled with the status name (see DataReturnTypeName).
    static UTF8String FromDataReturnType(DataReturnCodeEnum status, char const* format);

    // "Success", "Failure", "UnboundedOrDegenerate", "InvalidArgument",
    // "IndexOutOfRange", "NotProvided"; any other value "Unknown(<n>)".
    static UTF8String DataReturnTypeName(DataReturnCodeEnum status);

    // The extension of the last path component, dot included ("model.KVB" ->
    // ".KVB"); empty when that component has no dot.
    static UTF8String ExtractExtension(UTF8String const& path);

    // ASCII letters A-Z lowered; every other byte (multi-byte UTF-8 included) kept.
    static UTF8String ToLower(UTF8String const& text);
    static UTF16String ToLower(UTF16String const& text);
};

}  // namespace GVX
