/*
 * Checks which texts ParseNumber and ParseVersionText accept, using tables of inputs and results.
 * An expected std::nullopt means that the text must be refused as a whole. On a mismatch the text
 * itself is printed, which tells the cases of a table apart.
 */
#include "NumberText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

TEST(VersionlibNumberText, ReadsDecimalAndHexadecimalWholeNumbers) {
    struct Case {
        std::string_view text;
        std::optional<std::uint64_t> value;
    };
    // 18446744073709551615 is 2^64 - 1, the largest value that fits; the next number must fail in
    // decimal and in hexadecimal. "0x" has no digits left after its prefix, and "0x-1" shows that
    // a sign is refused there as well.
    const Case cases[] = {
        {"86125", 86125},
        {"010", 10}, // never octal
        {"0x1534260", 0x1534260},
        {"0XFFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFF},
        {"18446744073709551615", 0xFFFFFFFFFFFFFFFF},
        {"18446744073709551616", std::nullopt},
        {"0x10000000000000000", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"12x", std::nullopt},
        {"0x", std::nullopt},
        {"0x-1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EVTVersionlib::ParseNumber(c.text), c.value) << c.text;
    }
}

TEST(VersionlibNumberText, ReadsExactlyFourVersionParts) {
    struct Case {
        std::string_view text;
        std::optional<REL::Version> version;
    };
    // 65535 is the largest part and 65536 must fail. In "1.14.74.0.0" and "1.14.74." the surplus
    // text fails, while "1..74.0" fails on its empty second part.
    const Case cases[] = {
        {"1.14.74.0", REL::Version(1, 14, 74, 0)},
        {"65535.0.0.65535", REL::Version(65535, 0, 0, 65535)},
        {"1.14.74", std::nullopt},
        {"1.14.74.0.0", std::nullopt},
        {"1.14.74.", std::nullopt},
        {"1..74.0", std::nullopt},
        {"1.14.74.65536", std::nullopt},
        {"1-14-74-0", std::nullopt},
        {"1.14.74.0 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EVTVersionlib::ParseVersionText(c.text), c.version) << c.text;
    }
}

} // namespace
