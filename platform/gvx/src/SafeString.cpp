/*
 * Copies bytes up to the destination's capacity and reports truncation.
 */
#include <gvx/SafeString.h>

#include <algorithm>
#include <cstring>

namespace GVX {

int SafeString::memcpy_sf(void* dest, std::size_t destSize, void const* src, std::size_t count) {
    // Tested first, so null pointers pass when count is zero.
    if (count == 0) return kCopyOk;
    if (!dest || !src) return kCopyInvalidArgument;
    std::size_t const n = std::min(count, destSize);
    // memmove permits overlapping ranges.
    if (n > 0) std::memmove(dest, src, n);
    return n == count ? kCopyOk : kCopyTruncated;
}

}  // namespace GVX
