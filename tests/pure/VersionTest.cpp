/*
 * Checks that a version survives the way from its packed 32-bit form to four parts and back, how
 * the parts join into text, and that equality looks at each part.
 */
#include "REL/Version.h"

#include <gtest/gtest.h>

namespace {

using REL::Version;

TEST(Version, UnpacksEachBitField) {
    struct Case {
        std::uint32_t packed;
        Version expected;
    };
    // From the top, the fields are 8, 8, 12 and 4 bits wide: 0x010E04A0 splits into 01, 0E, 04A
    // and 0, which is 1.14.74.0.
    const Case cases[] = {
        {0x01020000, {1, 2, 0, 0}}, {0xFFFFFFFF, {255, 255, 4095, 15}}, {0x010E04A0, {1, 14, 74, 0}},
        {0x00000001, {0, 0, 0, 1}}, {0x00000010, {0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Version::FromPacked(c.packed), c.expected) << std::hex << c.packed;
        EXPECT_EQ(c.expected.Packed(), c.packed) << std::hex << c.packed;
    }
}

TEST(Version, TextJoinsPartsWithTheSeparatorBetweenNeighbours) {
    EXPECT_EQ(Version(1, 7, 23, 0).text("-"), "1-7-23-0");
    EXPECT_EQ(Version(1, 7, 23, 0).text("."), "1.7.23.0");
    EXPECT_EQ(Version(65535, 0, 0, 1).text("."), "65535.0.0.1");
    EXPECT_EQ(Version(1, 2, 0, 0).text(""), "1200");
    EXPECT_EQ(Version().text(", "), "0, 0, 0, 0");
}

TEST(Version, EqualityComparesAllFourParts) {
    EXPECT_EQ(Version(1, 2, 3, 4), Version(1, 2, 3, 4));
    EXPECT_NE(Version(1, 2, 3, 4), Version(1, 2, 3, 5));
    EXPECT_NE(Version(1, 2, 3, 4), Version(2, 2, 3, 4));
    EXPECT_EQ(Version(), Version(0, 0, 0, 0));
}

} // namespace
