#pragma once

#include <gvx/Export.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace GVX {

class UTF16String;

// Narrow text in UTF-8, and at the same time a byte buffer: it may hold zero
// bytes anywhere. Length() counts bytes; Value() points at the first byte and
// the content is always followed by one terminating zero byte (not counted).
class GVX_API UTF8String {
public:
    UTF8String() = default;
    // Zero-terminated text; null gives the empty string.
    UTF8String(char const* text);
    // Exactly `count` bytes from `bytes`, zero bytes included; null with a
    // non-zero count gives the empty string.
    UTF8String(char const* bytes, std::size_t count);
    UTF8String(std::string text);
    UTF8String(std::string_view text);
    // UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
    explicit UTF8String(UTF16String const& text);

    UTF8String(UTF8String const&) = default;
    UTF8String(UTF8String&&) noexcept = default;
    UTF8String& operator=(UTF8String const&) = default;
    UTF8String& operator=(UTF8String&&) noexcept = default;
    ~UTF8String() = default;

    std::size_t Length() const { return m_bytes.size(); }
    bool IsEmpty() const { return m_bytes.empty(); }
    char const* Value() const { return m_bytes.c_str(); }
    std::string const& Str() const { return m_bytes; }
    std::string_view View() const { return m_bytes; }

    // Replaces the content with exactly `count` bytes from `bytes` (null: the empty
    // string); for a short text the string's own room is reused.
    UTF8String& Assign(char const* bytes, std::size_t count) {
        if (bytes) m_bytes.assign(bytes, count);
        else m_bytes.clear();
        return *this;
    }
    // Appends `count` bytes (zero bytes included); null or 0 appends nothing.
    UTF8String& Append(char const* bytes, std::size_t count);
    UTF8String& Append(UTF8String const& other);
    UTF8String& operator+=(UTF8String const& other) { return Append(other); }
    UTF8String& operator+=(char const* text);
    // Appends one byte, inline: a short text grows in its own room without a call.
    UTF8String& PushBack(char byte) {
        m_bytes.push_back(byte);
        return *this;
    }
    void Clear() { m_bytes.clear(); }

    // Byte-wise comparison: negative, 0 or positive.
    int Compare(UTF8String const& other) const;

    // UTF-8 to UTF-16; invalid input becomes U+FFFD.
    UTF16String ToUTF16() const;

    friend bool operator==(UTF8String const& a, UTF8String const& b) { return a.m_bytes == b.m_bytes; }
    friend bool operator!=(UTF8String const& a, UTF8String const& b) { return a.m_bytes != b.m_bytes; }
    friend bool operator<(UTF8String const& a, UTF8String const& b) { return a.m_bytes < b.m_bytes; }
    friend bool operator==(UTF8String const& a, char const* b) { return a == UTF8String(b); }
    friend bool operator!=(UTF8String const& a, char const* b) { return !(a == b); }

private:
    std::string m_bytes;
};

GVX_API UTF8String operator+(UTF8String const& a, UTF8String const& b);
GVX_API UTF8String operator+(UTF8String const& a, char const* b);
GVX_API UTF8String operator+(char const* a, UTF8String const& b);

// Text in UTF-16 code units. Length() counts code units (a character outside
// the basic plane takes two).
class GVX_API UTF16String {
public:
    UTF16String() = default;
    // Zero-terminated UTF-16 text; null gives the empty string.
    UTF16String(char16_t const* text);
    UTF16String(char16_t const* units, std::size_t count);
    UTF16String(std::u16string text);
    // Zero-terminated wide text: read as UTF-32 where wchar_t is 32 bits wide,
    // as UTF-16 where it is 16 bits wide. Invalid code points become U+FFFD.
    UTF16String(wchar_t const* text);
    // UTF-8 to UTF-16; invalid input becomes U+FFFD.
    explicit UTF16String(UTF8String const& text);
    explicit UTF16String(char const* utf8Text);

    UTF16String(UTF16String const&) = default;
    UTF16String(UTF16String&&) noexcept = default;
    UTF16String& operator=(UTF16String const&) = default;
    UTF16String& operator=(UTF16String&&) noexcept = default;
    ~UTF16String() = default;

    // Conversions that say what they do. Each maximal invalid UTF-8 sequence
    // becomes one U+FFFD; nothing is read beyond `count`.
    static UTF16String FromUTF8(char const* bytes, std::size_t count);
    static UTF16String FromUTF8(UTF8String const& text);
    UTF8String ToUTF8() const;

    std::size_t Length() const { return m_units.size(); }
    bool IsEmpty() const { return m_units.empty(); }
    char16_t const* Value() const { return m_units.c_str(); }
    std::u16string const& Str() const { return m_units; }

    UTF16String& Append(char16_t const* units, std::size_t count);
    UTF16String& Append(UTF16String const& other);
    UTF16String& operator+=(UTF16String const& other) { return Append(other); }
    void Clear() { m_units.clear(); }

    // Code-unit comparison: negative, 0 (equal) or positive.
    int Compare(UTF16String const& other) const;

    friend bool operator==(UTF16String const& a, UTF16String const& b) { return a.m_units == b.m_units; }
    friend bool operator!=(UTF16String const& a, UTF16String const& b) { return a.m_units != b.m_units; }
    friend bool operator<(UTF16String const& a, UTF16String const& b) { return a.m_units < b.m_units; }

private:
    std::u16string m_units;
};

GVX_API UTF16String operator+(UTF16String const& a, UTF16String const& b);

}  // namespace GVX

template <>
struct std::hash<GVX::UTF8String> {
    std::size_t operator()(GVX::UTF8String const& s) const noexcept { return std::hash<std::string>()(s.Str()); }
};
template <>
struct std::hash<GVX::UTF16String> {
    std::size_t operator()(GVX::UTF16String const& s) const noexcept { return std::hash<std::u16string>()(s.Str()); }
};
