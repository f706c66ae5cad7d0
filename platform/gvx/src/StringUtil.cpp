/*
 * Turns numbers and status codes into text with a printf-style format, and offers small path and
 * case helpers. Apart from a shortcut for %lu, the From functions wrap the argument in a Value
 * tagged with its kind and pass it to Format, which parses the format itself and fills the first
 * directive that fits that kind. The caller's format string never reaches snprintf: FormatOne
 * builds a new one from parsed parts, so a mismatched directive comes out as text.
 */
#include <gvx/StringUtil.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace GVX {

namespace {

enum class ValueKind { Signed, Unsigned, Floating, Text };

// kind decides which one of the other members is read; s is borrowed and must outlive the Format
// call.
struct Value {
    ValueKind kind;
    long long i = 0;
    unsigned long long u = 0;
    double d = 0.0;
    char const* s = nullptr;
};

// The match is strict: a Signed value does not accept %u, and an h length fits no kind.
bool ConversionFits(ValueKind kind, char conversion, std::string const& length) {
    switch (kind) {
    case ValueKind::Signed:
        return (conversion == 'd' || conversion == 'i') && (length.empty() || length == "l" || length == "ll");
    case ValueKind::Unsigned:
        return (conversion == 'u' || conversion == 'x' || conversion == 'X' || conversion == 'o') &&
               (length.empty() || length == "l" || length == "ll" || length == "z" || length == "j");
    case ValueKind::Floating:
        // strchr would also match a zero character, but Format passes only characters before the
        // terminator.
        return std::strchr("fFeEgGaA", conversion) != nullptr && (length.empty() || length == "l");
    case ValueKind::Text:
        return conversion == 's' && length.empty();
    }
    return false;
}

// Formats one conversion directive with the value, through snprintf with
// a directive rebuilt from validated parts and the widest argument type.
std::string FormatOne(std::string const& flagsWidthPrecision, char conversion, Value const& v) {
    std::string spec = "%" + flagsWidthPrecision;
    char buffer[512];
    int n = 0;
    switch (v.kind) {
    case ValueKind::Signed:
        // The widest type is passed, so the length is ll whatever the caller wrote: %5d turns into
        // %5lld.
        spec += "ll";
        spec += conversion;
        n = std::snprintf(buffer, sizeof buffer, spec.c_str(), v.i);
        break;
    case ValueKind::Unsigned:
        spec += "ll";
        spec += conversion;
        n = std::snprintf(buffer, sizeof buffer, spec.c_str(), v.u);
        break;
    case ValueKind::Floating:
        spec += conversion;
        n = std::snprintf(buffer, sizeof buffer, spec.c_str(), v.d);
        break;
    case ValueKind::Text:
        spec += conversion;
        n = std::snprintf(buffer, sizeof buffer, spec.c_str(), v.s ? v.s : "");
        break;
    }
    // snprintf reports an encoding error as a negative count.
    if (n < 0) return std::string();
    // n leaves out the terminating zero, so 511 characters fit the buffer and 512 need the second
    // pass.
    if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(n));
    // A wide field or a long text: format again into a buffer of the full size.
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    switch (v.kind) {
    case ValueKind::Signed: std::snprintf(big.data(), big.size(), spec.c_str(), v.i); break;
    case ValueKind::Unsigned: std::snprintf(big.data(), big.size(), spec.c_str(), v.u); break;
    case ValueKind::Floating: std::snprintf(big.data(), big.size(), spec.c_str(), v.d); break;
    case ValueKind::Text: std::snprintf(big.data(), big.size(), spec.c_str(), v.s ? v.s : ""); break;
    }
    // Drops the byte that held the terminating zero.
    big.resize(static_cast<std::size_t>(n));
    return big;
}

std::string Plain(Value const& v) {
    switch (v.kind) {
    case ValueKind::Signed: return std::to_string(v.i);
    case ValueKind::Unsigned: return std::to_string(v.u);
    // The g conversion keeps six significant digits: 0.1234567 becomes 0.123457.
    case ValueKind::Floating: return FormatOne("", 'g', v);
    case ValueKind::Text: return v.s ? v.s : "";
    }
    return std::string();
}

// Fills the first conversion of `format` that fits the value; see StringUtil.h.
UTF8String Format(char const* format, Value const& v) {
    if (!format) return UTF8String(Plain(v));
    std::string out;
    bool filled = false;
    std::size_t const n = std::strlen(format);
    std::size_t i = 0;
    while (i < n) {
        char const c = format[i];
        if (c != '%') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '%') {
            out.push_back('%');
            i += 2;
            continue;
        }
        // Parse flags, width, precision, length and conversion.
        std::size_t j = i + 1;
        // An asterisk is not taken as a width; it ends up as the conversion character, fits
        // nothing and is copied, so no extra argument is needed.
        std::string fwp;
        while (j < n && std::strchr("-+ #0", format[j]) != nullptr) fwp.push_back(format[j++]);
        int digits = 0;
        while (j < n && format[j] >= '0' && format[j] <= '9' && digits < 3) { fwp.push_back(format[j++]); ++digits; }
        // A fourth digit marks the directive as oversized, which bounds width and precision at
        // 999.
        bool tooLong = j < n && format[j] >= '0' && format[j] <= '9';
        if (j < n && format[j] == '.') {
            fwp.push_back(format[j++]);
            digits = 0;
            while (j < n && format[j] >= '0' && format[j] <= '9' && digits < 3) { fwp.push_back(format[j++]); ++digits; }
            tooLong = tooLong || (j < n && format[j] >= '0' && format[j] <= '9');
        }
        std::string length;
        while (j < n && std::strchr("hlLzjt", format[j]) != nullptr && length.size() < 2) length.push_back(format[j++]);
        if (j >= n || tooLong) {
            // An incomplete or oversized directive is kept as text.
            out.append(format + i, n - i);
            // The rest of the format was copied too, so directives after this point are not
            // filled: %1234d %d comes out unchanged.
            break;
        }
        char const conversion = format[j];
        // Only one value exists, so a later directive stays as written: %d-%d with 7 gives 7-%d.
        if (!filled && ConversionFits(v.kind, conversion, length)) {
            out += FormatOne(fwp, conversion, v);
            filled = true;
        } else {
            out.append(format + i, j + 1 - i);
        }
        i = j + 1;
    }
    return UTF8String(std::move(out));
}

}  // namespace

UTF8String StringUtil::FromInt(int value, char const* format) {
    Value v{ValueKind::Signed};
    v.i = value;
    return Format(format, v);
}

UTF8String StringUtil::FromUnsignedlong(unsigned long value, char const* format) {
    // The plain decimal form (ids numbered by the thousand) without parsing the format.
    if (format && std::strcmp(format, "%lu") == 0) return UTF8String(std::to_string(value));
    Value v{ValueKind::Unsigned};
    v.u = value;
    return Format(format, v);
}

UTF8String StringUtil::FromSizet(std::size_t value, char const* format) {
    Value v{ValueKind::Unsigned};
    v.u = value;
    return Format(format, v);
}

UTF8String StringUtil::FromDouble(double value, char const* format) {
    Value v{ValueKind::Floating};
    v.d = value;
    return Format(format, v);
}

UTF8String StringUtil::DataReturnTypeName(DataReturnCodeEnum status) {
    // Without a default case, a value outside the enumerators falls through to the Unknown text
    // with its number.
    switch (status) {
    case kDataSuccess: return "Success";
    case kDataFailure: return "Failure";
    case kDataUnboundedOrDegenerate: return "UnboundedOrDegenerate";
    case kDataInvalidArgument: return "InvalidArgument";
    case kDataIndexOutOfRange: return "IndexOutOfRange";
    case kDataNotProvided: return "NotProvided";
    }
    return UTF8String("Unknown(" + std::to_string(static_cast<int>(status)) + ")");
}

UTF8String StringUtil::FromDataReturnType(DataReturnCodeEnum status, char const* format) {
    // Kept in a local because v.s points into it until Format returns.
    UTF8String const name = DataReturnTypeName(status);
    Value v{ValueKind::Text};
    v.s = name.Value();
    return Format(format, v);
}

UTF8String StringUtil::ExtractExtension(UTF8String const& path) {
    std::string const& s = path.Str();
    std::size_t const slash = s.find_last_of("/\\");
    std::size_t const start = (slash == std::string::npos) ? 0 : slash + 1;
    std::size_t const dot = s.find_last_of('.');
    // A dot before the last separator belongs to a directory: a.b/file has no extension, while
    // dir/part.tar.gz gives .gz with its dot.
    if (dot == std::string::npos || dot < start) return UTF8String();
    return UTF8String(s.data() + dot, s.size() - dot);
}

UTF8String StringUtil::ToLower(UTF8String const& text) {
    std::string s = text.Str();
    for (char& c : s) {
        // Only ASCII letters change; the bytes of multi-byte UTF-8 sequences never lie between A
        // and Z, so they stay intact.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return UTF8String(std::move(s));
}

UTF16String StringUtil::ToLower(UTF16String const& text) {
    std::u16string s = text.Str();
    for (char16_t& c : s) {
        // Same ASCII-only rule, so accented letters keep their case.
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return UTF16String(std::move(s));
}

}  // namespace GVX
