// BinaryFile's typed I/O over the raw operations, and the wide-path file open and close.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "krv/save_restore.h"
#include "save/save_internal.h"

namespace {
constexpr std::size_t kMaxToken = 40;       // longest integer or real token in text form
constexpr std::size_t kChunk = 1 << 16;     // texts are read in pieces: a false length allocates nothing big
}  // namespace

void BinaryFile::write_integer(std::int64_t v) {
    if (text_) {
        // The trailing blank is the separator that read_token stops at; without it two numbers
        // would run together.
        std::string t = std::to_string(v) + ' ';
        write_raw(t.data(), t.size());
        return;
    }
    unsigned char b[8];
    // Shifting the unsigned value puts the lowest byte first on any host: 258 is written as 2, 1
    // and six zero bytes.
    auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
    write_raw(b, 8);
}

void BinaryFile::write_real(double v) {
    if (text_) {
        char t[kMaxToken];
        // Seventeen significant digits bring a double back exactly. The longest form, such as
        // -2.2250738585072014e-308, takes 24 characters, so blank and terminator fit in the
        // buffer.
        int n = std::snprintf(t, sizeof t, "%.17g ", v);
        write_raw(t, static_cast<std::size_t>(n));
        return;
    }
    // The bit pattern goes through the integer path and so gets the same byte order.
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    write_integer(static_cast<std::int64_t>(u));
}

void BinaryFile::write_text(std::string const& s) {
    if (text_) {
        // "abc" becomes "3:abc " in text form. The length goes first, so the content may hold
        // blanks, line breaks and colons.
        std::string head = std::to_string(s.size()) + ':';
        write_raw(head.data(), head.size());
        write_raw(s.data(), s.size());
        write_raw(" ", 1);
        return;
    }
    write_integer(static_cast<std::int64_t>(s.size()));
    write_raw(s.data(), s.size());
}

// Skips leading separators and uses up the one after the token. Data that ends before a separator
// is a failure, even with characters already collected.
bool BinaryFile::read_token(std::string& token) {
    token.clear();
    char c = 0;
    while (true) {
        if (read_raw(&c, 1) != 1) return false;
        if (c == ' ' || c == '\n') {
            if (!token.empty()) return true;
            continue;
        }
        // The colon stays in the token, so callers can tell a length from a number.
        if (c == ':' && !token.empty()) {  // length of a text: the bytes follow at once
            token.push_back(c);
            return true;
        }
        if (token.size() >= kMaxToken) return false;
        token.push_back(c);
    }
}

bool BinaryFile::read_integer(std::int64_t& v) {
    if (text_) {
        std::string t;
        if (!read_token(t) || t.back() == ':') return false;
        char* end = nullptr;
        errno = 0;
        long long x = std::strtoll(t.c_str(), &end, 10);
        // errno catches values out of range, and *end catches characters left over after the
        // digits.
        if (errno || *end) return false;
        v = x;
        return true;
    }
    unsigned char b[8];
    if (read_raw(b, 8) != 8) return false;
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    v = static_cast<std::int64_t>(u);
    return true;
}

bool BinaryFile::read_real(double& v) {
    if (text_) {
        std::string t;
        if (!read_token(t) || t.back() == ':') return false;
        char* end = nullptr;
        v = std::strtod(t.c_str(), &end);
        return !*end;
    }
    std::int64_t u;
    if (!read_integer(u)) return false;
    std::memcpy(&v, &u, 8);
    return true;
}

bool BinaryFile::read_text(std::string& s, std::size_t max_length) {
    s.clear();
    std::int64_t n = 0;
    if (text_) {
        std::string t;
        if (!read_token(t) || t.back() != ':') return false;
        t.pop_back();
        char* end = nullptr;
        errno = 0;
        long long x = std::strtoll(t.c_str(), &end, 10);
        if (errno || *end) return false;
        n = x;
    } else if (!read_integer(n)) {
        return false;
    }
    // The sign is tested before the cast, which would turn a negative length into a huge one.
    if (n < 0 || static_cast<std::uint64_t>(n) > max_length) return false;
    auto left = static_cast<std::size_t>(n);
    while (left > 0) {
        // A length of 150000 is read as 65536, 65536 and 18928 bytes; if the data ends early, the
        // string has grown by one piece too many at most.
        std::size_t piece = left < kChunk ? left : kChunk;
        std::size_t at = s.size();
        s.resize(at + piece);
        if (read_raw(&s[at], piece) != piece) return false;
        left -= piece;
    }
    if (text_) {
        // The blank that write_text puts after the content has to be there, which also catches a
        // wrong length.
        char c = 0;
        if (read_raw(&c, 1) != 1 || c != ' ') return false;
    }
    return true;
}

namespace KRV::detail {

std::size_t std_file::read_raw(void* to, std::size_t n) {
    std::size_t got = std::fread(to, 1, n, file_);
    position_ += static_cast<long>(got);
    return got;
}

void std_file::write_raw(void const* from, std::size_t n) {
    // The flag stays set after the first short write, so one look at failed() after the last write
    // covers them all.
    if (n && std::fwrite(from, 1, n, file_) != n) failed_ = true;
}

long std_file::seek_position(long position) {
    if (std::fseek(file_, position, SEEK_SET) == 0) position_ = position;
    return position;
}

void memory_file::write_raw(void const* from, std::size_t n) {
    // Appends at the end wherever position_ stands; reading and writing do not share a position.
    data_.append(static_cast<char const*>(from), n);
}

std::size_t memory_file::read_raw(void* to, std::size_t n) {
    std::size_t left = position_ < data_.size() ? data_.size() - position_ : 0;
    if (n > left) n = left;
    if (n) std::memcpy(to, data_.data() + position_, n);
    position_ += n;
    return n;
}

long memory_file::seek_position(long position) {
    if (position >= 0 && static_cast<std::size_t>(position) < data_.size()) position_ = static_cast<std::size_t>(position);
    return position;
}

// UTF-16 to UTF-8; an unpaired surrogate fails.
bool utf16_to_utf8(char16_t const* s, std::string& out) {
    out.clear();
    if (!s) return false;
    for (; *s; ++s) {
        std::uint32_t c = *s;
        if (c >= 0xD800 && c < 0xDC00) {
            // Reading s[1] is within the string: at worst it is the terminating zero, which fails
            // the range test.
            std::uint32_t lo = s[1];
            if (lo < 0xDC00 || lo >= 0xE000) return false;
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
            ++s;
        } else if (c >= 0xDC00 && c < 0xE000) {
            return false;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // U+00E9 gives the bytes C3 and A9: the top bits go into the lead byte and the low six
            // into the next.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return true;
}

}  // namespace KRV::detail

FILE* krv_wfopen(char16_t const* path, char16_t const* mode) {
    std::string p, m;
    // Null, empty or badly paired input gives a null pointer without an attempt to open anything.
    if (!KRV::detail::utf16_to_utf8(path, p) || !KRV::detail::utf16_to_utf8(mode, m) || p.empty() || m.empty())
        return nullptr;
    return std::fopen(p.c_str(), m.c_str());
}

int krv_fclose(FILE* file) { return file ? std::fclose(file) : EOF; }
