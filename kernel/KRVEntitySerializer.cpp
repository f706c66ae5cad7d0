// KRVEntitySerializer: staged writes and bounded reads over an in-memory byte string.
#include "KRVEntitySerializer.h"

#include <gvx/NumericConverter.h>
#include <gvx/SafeString.h>

namespace GVX {

KRVEntitySerializer::KRVEntitySerializer(UTF8String const& data) : m_data(data) {}

KRVEntitySerializer::~KRVEntitySerializer() = default;

long KRVEntitySerializer::tell_position() { return NumericConverter::SizeToLong(m_readPosition); }

long KRVEntitySerializer::seek_position(long position) {
    if (position >= 0 && position < NumericConverter::SizeToLong(m_data.Length()))
        m_readPosition = NumericConverter::LongToSize(position);
    return position;
}

std::size_t KRVEntitySerializer::read_raw(void* to, std::size_t n) {
    std::size_t length = m_data.Length();
    // Avoids a wrapped unsigned subtraction when the position is past the end. With 100 bytes and
    // position 90, a request for 20 copies 10 and moves to 100.
    std::size_t left = m_readPosition < length ? length - m_readPosition : 0;
    if (n > left) n = left;
    if (n > 0) SafeString::memcpy_sf(to, n, m_data.Value() + m_readPosition, n);
    m_readPosition += n;
    return n;
}

void KRVEntitySerializer::write_raw(void const* from, std::size_t n) {
    auto const* bytes = static_cast<char const*>(from);
    // Strictly less, so a write that would just fill the area flushes first: with 9990 bytes
    // staged, 10 more leave only those 10 staged.
    if (m_staged + n < kStagingSize) {
        SafeString::memcpy_sf(m_staging + m_staged, kStagingSize - m_staged, bytes, n);
        m_staged += n;
        return;
    }
    // Earlier bytes must reach the data before a large block is appended directly, or the order
    // would break. A block of exactly 10000 is still staged.
    Flush();
    if (n > kStagingSize) {
        m_data.Append(bytes, n);
        return;
    }
    SafeString::memcpy_sf(m_staging, kStagingSize, bytes, n);
    m_staged = n;
}

void KRVEntitySerializer::Flush() {
    m_data.Append(m_staging, m_staged);
    m_staged = 0;
}

UTF8String KRVEntitySerializer::Data() {
    Flush();
    return m_data;
}

}  // namespace GVX
