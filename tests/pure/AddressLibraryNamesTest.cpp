/*
 * Checks the names built from a version and a platform number for the address library's file and
 * its mapping, the vendor module that goes with a platform, and the search for an identifier in a
 * sorted table.
 */
#include "REL/AddressLibraryFileName.h"
#include "REL/IdentifierSearch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using REL::Version;

TEST(AddressLibraryNames, FileAndMappingNamesCarryVersionAndPlatform) {
    const Version version{1, 14, 74, 0};
    EXPECT_EQ(REL::addresslib::AddressLibraryRelativePath(version, 0),
              R"(Data\SFSE\Plugins\versionlib-1-14-74-0.bin)");
    EXPECT_EQ(REL::addresslib::AddressLibraryRelativePath(version, 1),
              R"(Data\SFSE\Plugins\versionlib-1-14-74-0-1.bin)");
    // Platform 0 adds no suffix to the file name, but the mapping name spells it out; -1 is
    // printed signed after its separator, which gives two dashes in a row.
    EXPECT_EQ(REL::addresslib::MappingName(version, 0), "AddressLibrary-Offsets-v2-1-14-74-0-0");
    EXPECT_EQ(REL::addresslib::MappingName(version, -1), "AddressLibrary-Offsets-v2-1-14-74-0--1");
}

TEST(AddressLibraryNames, VendorModulesNameEveryPlatformAndOnlyThose) {
    EXPECT_EQ(REL::addresslib::VendorModule(0), "steam_api64");
    EXPECT_EQ(REL::addresslib::VendorModule(1), "Xcurl");
    EXPECT_EQ(REL::addresslib::VendorModule(REL::addresslib::kUnknownPlatform), "<unknown vendor module>");
}

TEST(IdentifierSearch, FindsTheFirstEntryOfAnIdentifierOrNone) {
    using REL::database::entry_t;
    // Id 5 stands twice, so its search must land on the first of the pair, index 1; 1, 3 and 10
    // miss below, between and above the stored ids.
    const std::vector<entry_t> table = {{2, 0x20}, {5, 0x50}, {5, 0x51}, {9, 0x90}};
    struct Case {
        std::uint64_t id;
        const entry_t* found;
    };
    const Case cases[] = {
        {2, &table[0]}, {5, &table[1]}, {9, &table[3]}, {1, nullptr}, {3, nullptr}, {10, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(REL::database::find_entry(table, c.id), c.found) << c.id;
    }
    EXPECT_EQ(REL::database::find_entry({}, 2), nullptr);
}

} // namespace
