/*
 * Folds bytes, text and numbers into one running 64-bit value; the order of the Add calls matters,
 * as each byte is mixed into the result so far.
 */
#pragma once
// Private: the hash behind the data interfaces' CheckSum defaults (FNV-1a).

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace GVX::detail {

class CheckSumHash {
public:
    void Add(void const* data, std::size_t size) {
        auto const* p = static_cast<unsigned char const*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_value ^= p[i];
            m_value *= 1099511628211ull;
        }
    }
    // The terminator is left out, so adding "ab" and then "c" gives the same value as adding
    // "abc".
    void Add(char const* text) { Add(text, std::strlen(text)); }
    void Add(int value) { Add(&value, sizeof value); }
    void Add(double value) {
        if (value == 0.0) value = 0.0;  // -0 and +0 alike
        Add(&value, sizeof value);
    }
    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 14695981039346656037ull;
};

}  // namespace GVX::detail
