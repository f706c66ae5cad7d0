/*
 * Checks conversion between UTF-8 and UTF-16 strings, and the behaviour of the UTF-8 string as a
 * counted byte buffer. Two parameterized suites feed tables of well-formed and ill-formed byte
 * sequences through the converting constructors. Separate tests cover the explicit byte count of
 * FromUTF8, unpaired surrogates on the way back, and wide text. The rest covers construction,
 * appending, assignment, joining and comparison, with embedded zero bytes and null pointers among
 * the inputs.
 */
#include <gvx/String.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using GVX::UTF16String;
using GVX::UTF8String;

struct RoundTripCase {
    // Becomes the suffix of the generated test name, so it must be unique within the table and
    // made of letters, digits and underscores.
    char const* name;
    // A std::string carries its own length, which lets a row contain a zero byte.
    std::string utf8;
    std::u16string utf16;
};

class Utf8RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(Utf8RoundTrip, ConvertsBothWaysAndCountsCodeUnits) {
    RoundTripCase const& c = GetParam();
    UTF16String const wide(UTF8String(c.utf8));
    EXPECT_EQ(wide.Str(), c.utf16);
    // Length counts code units, not characters. The row with the surrogate pair has three
    // characters, but four UTF-16 units here and six UTF-8 bytes below.
    EXPECT_EQ(wide.Length(), c.utf16.size());
    UTF8String const back(wide);
    EXPECT_EQ(back.Str(), c.utf8);
    EXPECT_EQ(back.Length(), c.utf8.size());
}

// A code point above U+FFFF needs two UTF-16 units. For U+1F600, subtracting 0x10000 leaves
// 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00. The
// embedded_zero row passes a length of 3 because a plain literal constructor would stop at the
// zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8RoundTrip,
    ::testing::Values(RoundTripCase{"empty", "", u""}, RoundTripCase{"ascii", "Face12", u"Face12"},
                      RoundTripCase{"two_byte", "K\xC3\xB6rper", u"K\u00F6rper"},
                      RoundTripCase{"three_byte", "\xE2\x82\xAC 5", u"\u20AC 5"},
                      // Lead byte 0xEF: U+F000 to U+FFFF (fullwidth forms, byte-order mark, U+FFFD).
                      RoundTripCase{"lead_EF_fullwidth_A", "\xEF\xBC\xA1", u"\uFF21"},
                      RoundTripCase{"lead_EF_lowest", "\xEF\x80\x80", u"\uF000"},
                      RoundTripCase{"lead_EF_byte_order_mark", "\xEF\xBB\xBFid", u"\uFEFFid"},
                      RoundTripCase{"lead_EF_replacement_char", "\xEF\xBF\xBD", u"\uFFFD"},
                      RoundTripCase{"lead_EF_highest_bmp", "\xEF\xBF\xBF", u"\uFFFF"},
                      RoundTripCase{"four_byte_is_surrogate_pair", "a\xF0\x9F\x98\x80z", u"a\xD83D\xDE00z"},
                      RoundTripCase{"highest_code_point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
                      RoundTripCase{"embedded_zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](auto const& info) { return std::string(info.param.name); });

struct InvalidCase {
    char const* name;
    std::string bytes;
    std::u16string expected;
};

class Utf8Invalid : public ::testing::TestWithParam<InvalidCase> {};

// Each maximal ill-formed subsequence becomes one U+FFFD.
TEST_P(Utf8Invalid, ReplacesIllFormedSequences) {
    InvalidCase const& c = GetParam();
    EXPECT_EQ(UTF16String(UTF8String(c.bytes)).Str(), c.expected);
}

// The number of replacements depends on how far a sequence stays valid. E2 82 is a correct start
// of a three-byte sequence, so both bytes become one U+FFFD. After F4 the second byte may not
// exceed 8F, so F4 90 80 80 fails at once and each of its four bytes is replaced separately. Some
// literals are split because a following letter such as b would be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Invalid,
    ::testing::Values(InvalidCase{"stray_continuation", "a\x80" "b", u"a\xFFFD" "b"},
                      InvalidCase{"overlong_two_byte", "\xC0\xAF", u"\xFFFD\xFFFD"},
                      InvalidCase{"overlong_three_byte", "\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},
                      InvalidCase{"encoded_surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
                      InvalidCase{"above_max", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
                      InvalidCase{"bad_lead", "\xFF" "x", u"\xFFFD" "x"},
                      InvalidCase{"lead_EF_truncated", "\xEF\xBC" "x", u"\xFFFD" "x"},
                      InvalidCase{"lead_EF_bad_second_byte", "\xEF\x41", u"\xFFFD" "A"},
                      InvalidCase{"truncated_in_middle", "a\xE2\x82" "b", u"a\xFFFD" "b"},
                      InvalidCase{"truncated_at_end", "ok\xF0\x9F\x98", u"ok\xFFFD"}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(Utf8Decode, NeverReadsBeyondTheGivenCount) {
    // Exactly sized heap buffers, so that a read past the end is an ASan report.
    auto two = std::make_unique<char[]>(2);
    std::memcpy(two.get(), "\xE2\x82", 2);  // the start of a three-byte sequence
    EXPECT_EQ(UTF16String::FromUTF8(two.get(), 2).Str(), u"\xFFFD");

    auto one = std::make_unique<char[]>(1);
    // 0xF0 announces four bytes, but the buffer ends after this one.
    one[0] = '\xF0';
    EXPECT_EQ(UTF16String::FromUTF8(one.get(), 1).Str(), u"\xFFFD");

    char const euro[] = "\xE2\x82\xAC";
    EXPECT_EQ(UTF16String::FromUTF8(euro, 2).Str(), u"\xFFFD");  // count limits, not the terminator
    // A null pointer gives an empty string even when the count is not zero.
    EXPECT_EQ(UTF16String::FromUTF8(nullptr, 5).Length(), 0u);
}

TEST(Utf16Encode, UnpairedSurrogatesBecomeReplacementCharacters) {
    std::string const fffd = "\xEF\xBF\xBD";
    EXPECT_EQ(UTF8String(UTF16String(u"\xD800")).Str(), fffd);
    EXPECT_EQ(UTF8String(UTF16String(u"\xDC00x")).Str(), fffd + "x");
    // The x after the lone high surrogate is kept: only the surrogate itself is replaced.
    EXPECT_EQ(UTF8String(UTF16String(u"\xD83Dx")).Str(), fffd + "x");
    // Two high surrogates then a low one: the first is unpaired, the second pairs.
    EXPECT_EQ(UTF8String(UTF16String(u"\xD83D\xD83D\xDE00")).Str(), fffd + "\xF0\x9F\x98\x80");
}

TEST(Utf16String, WideTextIsReadAsCodePoints) {
    UTF16String const s(L"x\U0001F600");
    // The count is three whether wchar_t has 16 or 32 bits: one unit for x and two for the
    // surrogate pair.
    EXPECT_EQ(s.Length(), 3u);
    EXPECT_EQ(s, UTF16String(u"x\xD83D\xDE00"));
    EXPECT_EQ(UTF16String(L"KRV_BODY_FROM_QLM").Compare(UTF16String("KRV_BODY_FROM_QLM")), 0);
    EXPECT_LT(UTF16String(u"A").Compare(UTF16String(u"B")), 0);
    EXPECT_GT(UTF16String(u"B").Compare(UTF16String(u"A")), 0);
}

TEST(Utf8String, IsAByteBufferThatKeepsZeroBytes) {
    char const raw[] = {'K', '\0', 'R', '\0', 'V'};
    // The array has no terminator, so the size must be passed; the zero bytes inside it are
    // content.
    UTF8String buffer(raw, sizeof raw);
    EXPECT_EQ(buffer.Length(), 5u);
    EXPECT_EQ(std::memcmp(buffer.Value(), raw, 5), 0);
    // A terminator follows the content and is not counted in Length.
    EXPECT_EQ(buffer.Value()[5], '\0');

    // The count is essential, since measuring this text up to its first zero would give nothing to
    // append.
    buffer.Append("\0\0", 2);
    EXPECT_EQ(buffer.Length(), 7u);
    UTF8String const copy = buffer;
    EXPECT_EQ(copy, buffer);
    EXPECT_NE(copy, UTF8String(raw, 4));

    UTF8String const joined = UTF8String(raw, 2) + UTF8String(raw + 2, 3);
    EXPECT_EQ(joined, UTF8String(raw, 5));
    EXPECT_EQ(joined.Length(), 5u);

    EXPECT_TRUE(UTF8String().IsEmpty());
    // The cast selects the constructor that takes a character pointer.
    EXPECT_TRUE(UTF8String(static_cast<char const*>(nullptr)).IsEmpty());
    EXPECT_TRUE(UTF8String(nullptr, 3).IsEmpty());
    UTF8String moved = std::move(buffer);
    EXPECT_EQ(moved.Length(), 7u);
}

TEST(Utf8String, AssignReplacesTheBytes) {
    UTF8String s("a longer text than fits in place");
    s.Assign("7\0" "8", 3);
    EXPECT_EQ(s, UTF8String("7\0" "8", 3));
    // The shorter text must get its own terminator at index 3, where the longer one had a letter.
    EXPECT_EQ(s.Value()[3], '\0');
    s.Assign("1234567890123456789012345", 25);
    EXPECT_EQ(s, "1234567890123456789012345");
    s.Assign(nullptr, 4);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(Utf8String, ConcatenatesAndCompares) {
    // The leftmost operand must be a UTF8String, because two plain literals cannot be added.
    UTF8String const s = UTF8String("message") + " : (id=" + UTF8String("7") + ")";
    EXPECT_EQ(s, "message : (id=7)");
    EXPECT_EQ(UTF8String("a").Compare(UTF8String("a")), 0);
    EXPECT_LT(UTF8String("a").Compare(UTF8String("b")), 0);
    EXPECT_TRUE(UTF8String("a") < UTF8String("b"));
}

}  // namespace
