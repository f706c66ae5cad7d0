#pragma once

#include <gvx/Export.h>

#include <cstddef>

namespace GVX {

class GVX_API SafeString {
public:
    enum : int { kCopyOk = 0, kCopyInvalidArgument = 22, kCopyTruncated = 34 };

    // Copies min(count, destSize) bytes from src to dest (overlap allowed) and
    // never writes beyond destSize. Answers kCopyOk when all `count` bytes were
    // copied, kCopyTruncated when the destination was too small, and
    // kCopyInvalidArgument (nothing copied) for a null dest with destSize > 0 or
    // a null src with count > 0.
    static int memcpy_sf(void* dest, std::size_t destSize, void const* src, std::size_t count);
};

}  // namespace GVX
