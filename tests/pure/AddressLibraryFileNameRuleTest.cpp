/*
 * Checks that building an address library file name and parsing one are exact inverses, apart from
 * letter case: the parser accepts what the builder can produce and returns nothing for other
 * spellings.
 */
#include "REL/AddressLibraryFileName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using REL::addresslib::AddressLibraryFileName;
using REL::addresslib::AddressLibraryFileNameParts;
using REL::addresslib::ParseAddressLibraryFileName;

// Platform 0 adds no suffix; another platform is appended as a fifth number.
TEST(AddressLibraryFileNameRule, BuildsTheNameOfAVersionAndPlatform) {
    EXPECT_EQ(AddressLibraryFileName({1, 14, 74, 0}, 0), "versionlib-1-14-74-0.bin");
    EXPECT_EQ(AddressLibraryFileName({1, 14, 74, 0}, 1), "versionlib-1-14-74-0-1.bin");
    EXPECT_EQ(AddressLibraryFileName({65535, 0, 4095, 15}, 12), "versionlib-65535-0-4095-15-12.bin");
}

TEST(AddressLibraryFileNameRule, ReadsBackExactlyTheNamesItBuilds) {
    struct Case {
        std::string_view name;
        // Empty means the parser must refuse the name.
        std::optional<AddressLibraryFileNameParts> parts;
    };
    // The refusals give each version and platform one spelling: "-0" at the end would be a second
    // name for platform 0, and "074" a second one for 74. 65536 is one past a 16-bit version part,
    // 2147483648 one past the largest signed 32-bit number.
    const Case cases[] = {
        {"versionlib-1-14-74-0.bin", AddressLibraryFileNameParts{{1, 14, 74, 0}, 0}},
        {"versionlib-1-7-23-0-1.bin", AddressLibraryFileNameParts{{1, 7, 23, 0}, 1}},
        {"versionlib-65535-0-0-0-2.bin", AddressLibraryFileNameParts{{65535, 0, 0, 0}, 2}},
        // Windows finds the file whatever the letters' case.
        {"VersionLib-1-14-74-0-1.BIN", AddressLibraryFileNameParts{{1, 14, 74, 0}, 1}},
        // Names the builder never writes.
        {"versionlib-1-14-74-0-0.bin", std::nullopt},
        {"versionlib-1-14-074-0.bin", std::nullopt},
        {"versionlib-1-14-74.bin", std::nullopt},
        {"versionlib-1-14-74-0-1-2.bin", std::nullopt},
        {"versionlib-1-14--74-0.bin", std::nullopt},
        {"versionlib-1-14-74-0-.bin", std::nullopt},
        {"versionlib-1-14-+74-0.bin", std::nullopt},
        {"versionlib-1-14-74-0--1.bin", std::nullopt},
        {"versionlib-65536-0-0-0.bin", std::nullopt},
        {"versionlib-1-0-0-0-2147483648.bin", std::nullopt},
        {"versionlib-1-14-74-0.bin.bak", std::nullopt},
        {"versionlib-1-14-74-0", std::nullopt},
        {"address-1-14-74-0.bin", std::nullopt},
        {"versionlib-.bin", std::nullopt},
        {"", std::nullopt},
    };
    // EXPECT lets the remaining names run after a mismatch, so the failing name is printed with
    // it.
    for (const Case& c : cases) {
        EXPECT_EQ(ParseAddressLibraryFileName(c.name), c.parts) << c.name;
    }
}

} // namespace
