/*
 * Checks the conversions between settings text and bool, 32-bit integer and float values, where an
 * empty optional means that nothing usable was read. Numbers convert from the start of the text
 * and ignore what follows, while a bool must fill the text exactly. Besides the tables of cases,
 * decimals are compared with the C library where glibc is present, and random floats are written
 * and read back. The random tests use fixed seeds, so a failure comes back on the next run.
 */
#include "ValueConversion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace {

using EVTSettings::ParseBool;
using EVTSettings::ParseFloat32;
using EVTSettings::ParseInt32;
using EVTSettings::ShortestFloat;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Exact decimal expansion of 2^-149, the smallest subnormal float.
constexpr std::string_view kSmallestSubnormal =
    "1.4012984643248170709237295832899161312802619418765157717570682838897910826858606014"
    "8663818836212158203125e-45";

// A bool is one of true, false, 1 and 0, with the words in any letter case: blanks are not
// skipped, and a tail as in true1 makes the whole text fail.
TEST(ValueConversionTest, ParseBool) {
    const struct {
        std::string_view text;
        std::optional<bool> expected;
    } cases[] = {
        {"true", true}, {"TRUE", true},    {"TrUe", true}, {"1", true}, {"false", false}, {"False", false},
        {"0", false},   {"yes", {}},       {"on", {}},     {"2", {}},   {"true1", {}},    {"", {}},
        {" true", {}},  {"true ; on", {}}, {"01", {}},     {"-0", {}},  {"t", {}},        {"falsetrue", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseBool(c.text), c.expected) << '"' << c.text << '"';
    }
}

// Leading blanks and one sign are taken, then decimal digits up to the first other character, so
// 0x10 gives 0 and 7.9 gives 7. A number out of range gives nothing instead of a wrapped or
// clamped one: 4294967346 is 2^32 + 50 and would wrap to 50.
TEST(ValueConversionTest, ParseInt32) {
    const struct {
        std::string_view text;
        std::optional<std::int32_t> expected;
    } cases[] = {
        {"50", 50},
        {"250ms", 250},
        {"0x10", 0},
        {"7.9", 7},
        {"50 ; ms", 50},
        {"-20", -20},
        {"  +5", 5},
        {"\t\n\v\f\r7", 7},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"000000000000000000000000042", 42},
        {"", {}},
        {"abc", {}},
        {"x5", {}},
        {"+", {}},
        {"-", {}},
        {"- 5", {}},
        {"+-5", {}},
        {"\xA0+5", {}},
        {"2147483648", {}},
        {"-2147483649", {}},
        {"4294967296", {}},
        {"4294967346", {}},
        {"18446744073709551616", {}},
        {"99999999999999999999999999999999", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseInt32(c.text), c.expected) << '"' << c.text << '"';
    }
}

// Compares bit for bit, so -0 differs from 0 and any NaN matches any NaN.
void ExpectSameFloat(std::optional<float> actual, std::optional<float> expected, std::string_view text) {
    // A failed ASSERT returns from this helper alone, so the caller's loop goes on with its next
    // row, and the values below are read only when both exist.
    ASSERT_EQ(actual.has_value(), expected.has_value()) << '"' << text << '"';
    if (!expected) {
        return;
    }
    if (std::isnan(*expected)) {
        EXPECT_TRUE(std::isnan(*actual)) << '"' << text << '"';
        return;
    }
    EXPECT_EQ(*actual, *expected) << '"' << text << '"';
    // The equality above holds for -0 and 0, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(*actual), std::signbit(*expected)) << '"' << text << '"';
}

// The text is an owning string because some rows are built from temporaries, which a string_view
// would outlive.
struct FloatCase {
    std::string text;
    std::optional<float> expected;
};

TEST(ValueConversionTest, ParseFloat32) {
    // 2^-149, the step between neighbouring subnormals. A subnormal is accepted only when the text
    // states it exactly: 0x3p-149 is three steps and converts, while 0x3p-150 is one and a half
    // and gives nothing.
    const float smallest = std::numeric_limits<float>::denorm_min();
    // 2^-126. The text 0x1.fffffep-127 is 2^-126 - 2^-150, half a step below, and rounds up to
    // this value, so the result is normal and is kept.
    const float smallestNormal = std::numeric_limits<float>::min();
    // In 0x1e5 the e is a digit, so the value is 256 + 224 + 5 = 485. The decimal
    // 1.000000178813934326171875 is 1 + 3 * 2^-24, halfway between 1 + 2^-23 and 1 + 2^-22, and
    // goes to the second, whose last mantissa bit is 0. Replacing one digit deep in the expansion
    // of 2^-149 makes the text inexact, so that row expects nothing.
    const FloatCase cases[] = {
        // What users write.
        {"25", 25.0f},
        {"50%", 50.0f},
        {"25,5", 25.0f},
        {"2.5e1", 25.0f},
        {"2.5E+1", 25.0f},
        {"1.5", 1.5f},
        {"0.1", 0.1f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"-0", -0.0f},
        {"  +5", 5.0f},
        {"\t\n\v\f\r7", 7.0f},
        {"1e", 1.0f},
        {"1e+", 1.0f},
        {"1e-x", 1.0f},
        {"1 ; on", 1.0f},
        // Hexadecimal constants, and a "0x" without digits, where only the "0" converts.
        {"0x1p4", 16.0f},
        {"0X1P4", 16.0f},
        {"-0x1.8p1", -3.0f},
        {"0x.8", 0.5f},
        {"0x1e5", 485.0f},
        {"0x1p", 1.0f},
        {"0x", 0.0f},
        {"0xg", 0.0f},
        {"-0x", -0.0f},
        {"0x-1", 0.0f},
        {"0x+1", 0.0f},
        {"0x.p1", 0.0f},
        {"0xinf", 0.0f},
        // An exponent needs a digit after its one sign; otherwise the number ends before the 'p' or 'e'.
        {"0x1p+1", 2.0f},
        {"0x1p+-1", 1.0f},
        {"0x19p+-2", 25.0f},
        {"0x3p+-150", 3.0f},
        {"0x1p-+1", 1.0f},
        {"0x1p--1", 1.0f},
        {"0x1.8p+-1", 1.5f},
        {"1e+-5", 1.0f},
        {"1e-+5", 1.0f},
        // Infinities and NaNs.
        {"inf", kInf},
        {"-Infinity", -kInf},
        {"INFIN", kInf},
        {"nan", kNaN},
        {"NaN(123_ab)", kNaN},
        {"nan(", kNaN},
        {"-nan", -kNaN},
        // Nothing converts.
        {"", {}},
        {"abc", {}},
        {".", {}},
        {"e5", {}},
        {"+-5", {}},
        {"--5", {}},
        {"-+5", {}},
        {"- 5", {}},
        {"\xA0+5", {}},
        {"in", {}},
        {"na", {}},
        // Overflow.
        {"1e39", {}},
        {"-1e39", {}},
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"3.40282357e38", {}},
        {"0x1.fffffep127", std::numeric_limits<float>::max()},
        {"0x1p128", {}},
        {"1e99999999999999999999", {}},
        // Exponents at the int limits, whose value lies beyond the float's range however many zeros lead.
        {"0x.00000000000000000000000000000008p2147483647", {}},
        {"0x.0000000000000000000000000000000ffp2147483646", {}},
        {"0x.00000000000000000000000000000001p-2147483647", {}},
        {"0x10000000000000000000000000000000p-2147483648", {}},
        // Underflow: rounding to zero, or an inexact subnormal.
        {"1e-50", {}},
        {"-1e-50", {}},
        {"1e-99999999999999999999", {}},
        {"1e-40", {}},
        {"1.5e-45", {}},
        {"0x3p-150", {}},
        {"0x1p-150", {}},
        {"0x1.8p-149", {}},
        {"0.0000000000000000000000000000000000000000000000000000001", {}},
        // Zero and exact subnormals are no underflow, and neither are values
        // that round up to the smallest normal.
        {"0e-50", 0.0f},
        {"0x0p-200", 0.0f},
        {"-0.000000000000000000000000000000000000000000000000000", -0.0f},
        {"0x1p-149", smallest},
        {"0x0.000002p-126", smallest},
        {"0x.000008p-128", smallest},
        {"0x3p-149", 3 * smallest},
        {"0x1.fffffcp-127", smallestNormal - smallest},
        {std::string(kSmallestSubnormal), smallest},
        {std::string("0.000") +
             "14012984643248170709237295832899161312802619418765157717570682838897910826858606014"
             "8663818836212158203125000e-41",
         smallest},
        {std::string(kSmallestSubnormal).replace(60, 1, "9"), {}},
        {"1.17549435e-38", smallestNormal},
        {"0x1.fffffep-127", smallestNormal},
        {"1.1754942e-38", {}},
        // Correct rounding of long inputs: just above half an ulp of 1 rounds up,
        // exactly half rounds to even.
        {"1.00000005960464477539062500000000000000000000001", 1.0f + 0x1p-23f},
        {"1.000000059604644775390625", 1.0f},
        {"1.000000178813934326171875", 1.0f + 0x1p-22f},
        {"0.000000000000000000000000000000000000000000000000000000001e57", 1.0f},
        {"100000000000000000000000000000000000000e-38", 1.0f},
    };
    for (const auto& c : cases) {
        ExpectSameFloat(ParseFloat32(c.text), c.expected, c.text);
    }
}

// The game may switch the process to a locale whose decimal separator is a comma.
TEST(ValueConversionTest, ParseFloat32IgnoresTheProcessLocale) {
    // Copied into a string, since a later setlocale call may overwrite the text its pointer refers
    // to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* commaLocale = nullptr;
    // Systems spell locale names differently; for a name it cannot honour, setlocale returns null
    // and leaves the locale as it was.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "German_Germany.1252", "de-DE", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            commaLocale = name;
            break;
        }
    }
    // GTEST_SKIP returns from the test, so the locale is restored first; otherwise later tests in
    // this process would run with the changed one.
    if (commaLocale == nullptr || std::localeconv()->decimal_point[0] != ',') {
        std::setlocale(LC_ALL, saved.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    // The three conversions run while the comma locale is active, and the checks wait until it is
    // restored. The comma in 2,5 must end the number even here, which gives 2.
    const std::optional<float> point = ParseFloat32("2.5");
    const std::optional<float> comma = ParseFloat32("2,5");
    const std::optional<std::int32_t> integer = ParseInt32("1234");
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(point, 2.5f) << commaLocale;
    EXPECT_EQ(comma, 2.0f) << commaLocale;
    EXPECT_EQ(integer, 1234) << commaLocale;
}

#if defined(__GLIBC__)
// glibc's strtof in the "C" locale is the reference for decimal input. Every fourth value is drawn from the
// subnormals and the lowest normals, where underflow is decided. Values that glibc rounds up to the smallest
// normal but still flags are left out: there the float is normal and is kept.
TEST(ValueConversionTest, ParseFloat32AgreesWithGlibcOnDecimals) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::uint32_t> anyBits;
    std::uniform_int_distribution<int> places(0, 12);
    const char* mantissaTails[] = {"", "5", "49", "51", "000000000000001", "99999999999999999999"};
    const char* endings[] = {"", "%", "e", "e+2", "e-3", ",5"};
    char buffer[64];
    for (int i = 0; i < 40000; ++i) {
        const std::uint32_t bits = anyBits(random);
        // The mask keeps the sign, the lowest exponent bit and the 23 mantissa bits, so the
        // exponent field is 0 or 1.
        const auto value = std::bit_cast<float>(i % 4 == 0 ? bits & 0x80FFFFFFu : bits);
        // Infinity and NaN print without an e, and the insert below would then throw out_of_range.
        if (!std::isfinite(value)) {
            continue;
        }
        std::snprintf(buffer, sizeof buffer, "%.*e", places(random), static_cast<double>(value));
        std::string text = buffer;
        // The tail goes in front of the exponent: 1.50e+03 with the tail 49 becomes 1.5049e+03.
        // Dividing i by 7 for the ending lets 42 steps of i run through all 36 pairs of tail and
        // ending.
        text.insert(text.find('e'), mantissaTails[static_cast<std::size_t>(i) % std::size(mantissaTails)]);
        text += endings[static_cast<std::size_t>(i / 7) % std::size(endings)];
        // strtof sets errno on a range error but does not clear it on success, so an old ERANGE
        // would be taken for a new one.
        errno = 0;
        const float reference = std::strtof(text.c_str(), nullptr);
        const bool rangeError = errno == ERANGE;
        if (rangeError && std::fabs(reference) == std::numeric_limits<float>::min()) {
            continue;
        }
        ExpectSameFloat(ParseFloat32(text), rangeError ? std::nullopt : std::optional<float>(reference),
                        text);
    }
}
#endif

// The shorter of the plain and the exponent form wins, and a tie goes to the plain one: 1e+05 has
// 5 characters against 6 for 100000, while 10000 and 1e+04 both have 5.
TEST(ValueConversionTest, ShortestFloat) {
    const struct {
        float value;
        std::string_view expected;
    } cases[] = {
        {25.0f, "25"},
        {1.0f, "1"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {25.5f, "25.5"},
        {0.1f, "0.1"},
        {0.0015f, "0.0015"},
        {-20.0f, "-20"},
        {1e10f, "1e+10"},
        {1e5f, "1e+05"},
        {1e4f, "10000"},
        {123456.0f, "123456"},
        {16777216.0f, "16777216"},
        {1e-4f, "1e-04"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {kNaN, "nan"},
        {kInf, "inf"},
        {-kInf, "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortestFloat(c.value), c.expected);
    }
}

TEST(ValueConversionTest, ShortestFloatReadsBack) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> anyBits;
    for (int i = 0; i < 20000; ++i) {
        const auto value = std::bit_cast<float>(anyBits(random));
        // Subnormals are left out because their shortest text need not be their exact value:
        // 2^-149 prints as 1e-45, which ParseFloat32 refuses as an inexact subnormal. Zero stays
        // in.
        if (!std::isfinite(value) ||
            (value != 0.0f && std::fabs(value) < std::numeric_limits<float>::min())) {
            continue;
        }
        const std::string text = ShortestFloat(value);
        ASSERT_EQ(ParseFloat32(text), value) << text;
    }
}

} // namespace
