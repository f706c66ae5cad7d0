/*
 * Holds text as UTF-8 bytes or UTF-16 code units and converts between the two. Conversions run
 * through DecodeUTF8 and EncodeUTF8, which handle one code point at a time. Ill-formed input does
 * not stop a conversion: it turns into U+FFFD, so a round trip of such text does not give back the
 * original. The raw-pointer constructors and appends treat a null pointer as empty text.
 */
#include <gvx/String.h>

#include <cstring>

namespace GVX {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points from U+10000 up need a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
// bits give 0xD83D and lower ten bits 0xDE00. The caller must pass a valid scalar value, since
// nothing is checked here.
void AppendUTF16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// The first byte's prefix tells the sequence length and the others carry six bits apiece; U+20AC
// becomes E2 82 AC.
void AppendUTF8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// UTF-8 to UTF-16. Each maximal subpart of an ill-formed sequence becomes one
// U+FFFD (the Unicode recommended practice): overlong forms, encoded
// surrogates, values above U+10FFFF, stray continuation bytes and sequences
// cut off by the end of the input. Never reads at or beyond bytes + count.
std::u16string DecodeUTF8(unsigned char const* bytes, std::size_t count) {
    std::u16string out;
    // Enough for any input: a sequence of one to three bytes yields one unit and four bytes yield
    // two.
    out.reserve(count);
    std::size_t i = 0;
    while (i < count) {
        unsigned char const b0 = bytes[i];
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int needed = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        char32_t cp = 0;
        // C0 and C1 are left out because they could only start overlong forms.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            needed = 1; cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            needed = 2; cp = b0 & 0x0F;
            // A smaller second byte would encode a value below U+0800, an overlong form.
            if (b0 == 0xE0) lo = 0xA0;
            // Above 0x9F the result would fall in the surrogates, D800 to DFFF.
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            needed = 3; cp = b0 & 0x07;
            // Rejects overlong forms of values below U+10000.
            if (b0 == 0xF0) lo = 0x90;
            // Caps the result at U+10FFFF.
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        std::size_t consumed = 1;
        bool ok = true;
        for (int k = 0; k < needed; ++k) {
            if (i + consumed >= count) { ok = false; break; }
            unsigned char const b = bytes[i + consumed];
            unsigned char const low = (k == 0) ? lo : 0x80;
            unsigned char const high = (k == 0) ? hi : 0xBF;
            // The offending byte is not consumed, so it is read again as a possible lead byte: E2
            // 82 41 gives U+FFFD and then the letter A.
            if (b < low || b > high) { ok = false; break; }
            cp = (cp << 6) | (b & 0x3F);
            ++consumed;
        }
        if (ok) {
            AppendUTF16(out, cp);
        } else {
            out.push_back(static_cast<char16_t>(kReplacement));
        }
        // consumed starts at 1, so the loop advances even when the second byte is rejected.
        i += consumed;
    }
    return out;
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string EncodeUTF8(char16_t const* units, std::size_t count) {
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char32_t const u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                // Reverses AppendUTF16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                char32_t const cp = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                AppendUTF8(out, cp);
                // Skips the low half, which would otherwise be taken for an unpaired surrogate.
                ++i;
            } else {
                AppendUTF8(out, kReplacement);
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            AppendUTF8(out, kReplacement);
        } else {
            AppendUTF8(out, u);
        }
    }
    return out;
}

}  // namespace

// UTF8String ---------------------------------------------------------------

UTF8String::UTF8String(char const* text) : m_bytes(text ? text : "") {}

UTF8String::UTF8String(char const* bytes, std::size_t count) {
    // With an explicit count, zero bytes inside the text are kept.
    if (bytes && count > 0) m_bytes.assign(bytes, count);
}

UTF8String::UTF8String(std::string text) : m_bytes(std::move(text)) {}

UTF8String::UTF8String(std::string_view text) : m_bytes(text) {}

UTF8String::UTF8String(UTF16String const& text) : m_bytes(EncodeUTF8(text.Value(), text.Length())) {}

UTF8String& UTF8String::Append(char const* bytes, std::size_t count) {
    if (bytes && count > 0) m_bytes.append(bytes, count);
    return *this;
}

UTF8String& UTF8String::Append(UTF8String const& other) {
    m_bytes.append(other.m_bytes);
    return *this;
}

UTF8String& UTF8String::operator+=(char const* text) {
    if (text) m_bytes.append(text);
    return *this;
}

// Bytes compare as unsigned values, so valid UTF-8 sorts by code point.
int UTF8String::Compare(UTF8String const& other) const {
    int const c = m_bytes.compare(other.m_bytes);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

UTF16String UTF8String::ToUTF16() const { return UTF16String(*this); }

UTF8String operator+(UTF8String const& a, UTF8String const& b) {
    UTF8String r(a);
    r.Append(b);
    return r;
}

UTF8String operator+(UTF8String const& a, char const* b) {
    UTF8String r(a);
    r += b;
    return r;
}

UTF8String operator+(char const* a, UTF8String const& b) {
    // A null a becomes an empty string in this constructor.
    UTF8String r(a);
    r.Append(b);
    return r;
}

// UTF16String --------------------------------------------------------------

UTF16String::UTF16String(char16_t const* text) {
    if (text) m_units = text;
}

UTF16String::UTF16String(char16_t const* units, std::size_t count) {
    if (units && count > 0) m_units.assign(units, count);
}

UTF16String::UTF16String(std::u16string text) : m_units(std::move(text)) {}

UTF16String::UTF16String(wchar_t const* text) {
    if (!text) return;
    for (; *text; ++text) {
        if constexpr (sizeof(wchar_t) == 2) {
            // Sixteen-bit wchar_t units are copied unchecked; an unpaired surrogate stays until
            // EncodeUTF8 replaces it.
            m_units.push_back(static_cast<char16_t>(*text));
        } else {
            auto const cp = static_cast<char32_t>(*text);
            // Surrogate values and values above U+10FFFF must be replaced here, because
            // AppendUTF16 does not check what it is given.
            bool const valid = cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
            AppendUTF16(m_units, valid ? cp : kReplacement);
        }
    }
}

UTF16String::UTF16String(UTF8String const& text)
    : m_units(DecodeUTF8(reinterpret_cast<unsigned char const*>(text.Value()), text.Length())) {}

UTF16String::UTF16String(char const* utf8Text) {
    if (utf8Text) m_units = DecodeUTF8(reinterpret_cast<unsigned char const*>(utf8Text), std::strlen(utf8Text));
}

UTF16String UTF16String::FromUTF8(char const* bytes, std::size_t count) {
    if (!bytes || count == 0) return UTF16String();
    return UTF16String(DecodeUTF8(reinterpret_cast<unsigned char const*>(bytes), count));
}

UTF16String UTF16String::FromUTF8(UTF8String const& text) { return UTF16String(text); }

UTF8String UTF16String::ToUTF8() const { return UTF8String(*this); }

UTF16String& UTF16String::Append(char16_t const* units, std::size_t count) {
    if (units && count > 0) m_units.append(units, count);
    return *this;
}

UTF16String& UTF16String::Append(UTF16String const& other) {
    m_units.append(other.m_units);
    return *this;
}

// Order is by code unit, which differs from UTF8String::Compare above U+FFFF: U+1F600 starts with
// D83D and so sorts before U+FFFD here, but after it in UTF-8.
int UTF16String::Compare(UTF16String const& other) const {
    int const c = m_units.compare(other.m_units);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

UTF16String operator+(UTF16String const& a, UTF16String const& b) {
    UTF16String r(a);
    r.Append(b);
    return r;
}

}  // namespace GVX
