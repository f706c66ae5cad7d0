/*
 * Checks the text, number and copy helpers at the edges of their input ranges. The formatting
 * tests pass one value with a printf-style format and look at which conversion receives it and
 * which stay as text. Others cover status names, path extensions and ASCII lowercasing. The last
 * two check that numeric conversions clamp to the target range and that the bounded memory copy
 * reports truncation or bad arguments through its return code.
 */
#include <gvx/NumericConverter.h>
#include <gvx/SafeString.h>
#include <gvx/StringUtil.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

using GVX::StringUtil;
using GVX::UTF8String;

TEST(StringUtilFormat, FillsTheFirstFittingConversion) {
    EXPECT_EQ(StringUtil::FromInt(115044, " KRV outcome error code %d: "), " KRV outcome error code 115044: ");
    // The field width is honoured: -7 takes two of five places, so three spaces come first.
    EXPECT_EQ(StringUtil::FromInt(-7, "[%5d]"), "[   -7]");
    EXPECT_EQ(StringUtil::FromUnsignedlong(42UL, "%lu"), "42");
    EXPECT_EQ(StringUtil::FromUnsignedlong(0UL, "Edge%lu"), "Edge0");
    // Both %lu and %llu accept a size_t, so the length modifier need not match the platform's
    // type.
    EXPECT_EQ(StringUtil::FromSizet(std::size_t(3), "Face%lu"), "Face3");
    EXPECT_EQ(StringUtil::FromSizet(std::size_t(12), "There should be %llu components"),
              "There should be 12 components");
    EXPECT_EQ(StringUtil::FromDouble(1.5, "Revolve angle %.6f is invalid"), "Revolve angle 1.500000 is invalid");
    EXPECT_EQ(StringUtil::FromDataReturnType(GVX::kDataFailure, "failed with status %s"),
              "failed with status Failure");
    // The doubled percent sign becomes a literal one and does not use up the value.
    EXPECT_EQ(StringUtil::FromInt(5, "100%% of %d"), "100% of 5");
    // Without a format the value is written plainly.
    EXPECT_EQ(StringUtil::FromInt(5, nullptr), "5");
}

// A format never makes the formatter read an argument it was not given.
TEST(StringUtilFormat, KeepsConversionsThatDoNotFitAsText) {
    // %s does not fit an int, so it stays as text and the search moves on to %d.
    EXPECT_EQ(StringUtil::FromInt(1, "%s and %d"), "%s and 1");
    EXPECT_EQ(StringUtil::FromInt(1, "%d and %d"), "1 and %d");
    // In printf, %n writes through a pointer argument, so it must not be taken for the int.
    EXPECT_EQ(StringUtil::FromInt(1, "%n%d"), "%n1");
    EXPECT_EQ(StringUtil::FromDouble(2.0, "%d"), "%d");
    // The star would need a second argument for the width.
    EXPECT_EQ(StringUtil::FromUnsignedlong(9UL, "%*lu"), "%*lu");
    EXPECT_EQ(StringUtil::FromInt(3, "tail %"), "tail %");
    EXPECT_EQ(StringUtil::FromInt(3, "%99999d"), "%99999d");
}

TEST(StringUtil, DataReturnTypeNames) {
    EXPECT_EQ(StringUtil::DataReturnTypeName(GVX::kDataSuccess), "Success");
    EXPECT_EQ(StringUtil::DataReturnTypeName(GVX::kDataUnboundedOrDegenerate), "UnboundedOrDegenerate");
    EXPECT_EQ(StringUtil::DataReturnTypeName(GVX::kDataNotProvided), "NotProvided");
    // A value without a name is reported with its number.
    EXPECT_EQ(StringUtil::DataReturnTypeName(static_cast<GVX::DataReturnCodeEnum>(9)), "Unknown(9)");
}

// Both slash styles end a directory name, so the dots in /tmp/a.b and C:\dir.x do not count. The
// result keeps its dot and its letter case, and of several dots the last one decides.
TEST(StringUtil, ExtractExtensionOfTheLastPathComponent) {
    struct Case { char const* path; char const* ext; };
    Case const cases[] = {
        {"model.KVB", ".KVB"},      {"/tmp/a.b/model.zkt", ".zkt"}, {"C:\\dir.x\\model", ""},
        {"dir.x/model", ""},        {"model", ""},                  {"archive.tar.kvt", ".kvt"},
        {"trailing.", "."},         {"", ""},
    };
    for (Case const& c : cases) EXPECT_EQ(StringUtil::ExtractExtension(c.path), c.ext) << c.path;
}

TEST(StringUtil, LowersAsciiOnly) {
    EXPECT_EQ(StringUtil::ToLower(UTF8String(".KvB")), ".kvb");
    // The two bytes before X encode a non-ASCII capital letter and must come through unchanged.
    EXPECT_EQ(StringUtil::ToLower(UTF8String("\xC3\x96X")), "\xC3\x96x");
    EXPECT_EQ(StringUtil::ToLower(GVX::UTF16String(u"AbC\u00D6")), GVX::UTF16String(u"abc\u00D6"));
}

TEST(NumericConverter, ClampsOutOfRangeValues) {
    using GVX::NumericConverter;
    EXPECT_EQ(NumericConverter::SizeToInt(7), 7);
    // The cast comes before the addition, because INT_MAX + 1 would overflow in int arithmetic.
    EXPECT_EQ(NumericConverter::SizeToInt(std::size_t(INT_MAX) + 1), INT_MAX);
    EXPECT_EQ(NumericConverter::SizeToLong(std::numeric_limits<std::size_t>::max()), LONG_MAX);
    // A plain cast would wrap -1 to the largest size_t; here negative values become zero.
    EXPECT_EQ(NumericConverter::LongToSize(-1), 0u);
    EXPECT_EQ(NumericConverter::LongToSize(12), 12u);
    EXPECT_EQ(NumericConverter::IntToSize(-5), 0u);
    EXPECT_EQ(NumericConverter::IntToULong(-5), 0UL);
    EXPECT_EQ(NumericConverter::ULongToInt(ULONG_MAX), INT_MAX);
    EXPECT_EQ(NumericConverter::ULongToInt(15UL), 15);
    EXPECT_EQ(NumericConverter::LongToInt(LONG_MIN), INT_MIN);
    // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2.
    EXPECT_EQ(NumericConverter::DoubleToInt(2.9), 2);
    EXPECT_EQ(NumericConverter::DoubleToInt(-2.9), -2);
    EXPECT_EQ(NumericConverter::DoubleToInt(1e30), INT_MAX);
    EXPECT_EQ(NumericConverter::DoubleToInt(-1e30), INT_MIN);
    // NaN compares false with both limits, so range checks alone would not catch it; the result is
    // zero.
    EXPECT_EQ(NumericConverter::DoubleToInt(std::nan("")), 0);
}

TEST(SafeString, CopiesNoMoreThanTheDestinationHolds) {
    using GVX::SafeString;
    char const src[] = "abcdefgh";
    auto dest = std::make_unique<char[]>(4);  // exact size: an overrun is an ASan report
    // Truncation still copies what fits: four of the eight bytes arrive.
    EXPECT_EQ(SafeString::memcpy_sf(dest.get(), 4, src, 8), SafeString::kCopyTruncated);
    EXPECT_EQ(std::memcmp(dest.get(), "abcd", 4), 0);
    EXPECT_EQ(SafeString::memcpy_sf(dest.get(), 4, src + 4, 3), SafeString::kCopyOk);
    // Three bytes replace abc and the old d remains, so no terminator or padding is added.
    EXPECT_EQ(std::memcmp(dest.get(), "efgd", 4), 0);
    EXPECT_EQ(SafeString::memcpy_sf(dest.get(), 4, nullptr, 2), SafeString::kCopyInvalidArgument);
    EXPECT_EQ(SafeString::memcpy_sf(nullptr, 0, src, 2), SafeString::kCopyInvalidArgument);
    // Null pointers are accepted when there is nothing to copy.
    EXPECT_EQ(SafeString::memcpy_sf(nullptr, 0, nullptr, 0), SafeString::kCopyOk);
}

}  // namespace
