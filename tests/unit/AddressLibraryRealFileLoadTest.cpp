/*
 * Loads the real Steam and Game Pass tables into the database and checks the result against the
 * raw entries. Each round sets up a plugins folder and a platform module before anything is
 * loaded, because the database derives the platform from them. The loaded table is then compared
 * in three ways: its size and order, lookups by identifier, and the bytes of the named mapping.
 * Two death tests cover a file cut short and a format that is refused.
 */
#include "REL/IDDatabase.h"

#include "AddressLibraryLoadSupport.h"
#include "SFSE/Fatal.h"
#include "SkipWithoutRealFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

// Real files as players install them. The test program runs as the plugin's own version, so its own file name
// is found first (which detects the platform), and the real file is then loaded with its real version. Tests
// that map the real tables put the same records under the real names, so parallel test processes may share
// them.
namespace {

using namespace EVTTest::address_library_load;

// One platform's expectations. The empty file that platform detection finds is called ownName,
// while file names the real table that is loaded, so the two differ.
struct RealPlatform {
    const char* module;
    std::string ownName;
    const char* file;
    std::size_t entries;
    const char* mapping;
};

const RealPlatform kSteam{"steam_api64", OwnVersionFile(), "versionlib-1-7-23-0.bin", 838'518,
                          "AddressLibrary-Offsets-v2-1-7-23-0-0"};
const RealPlatform kGamePass{"Xcurl", OwnVersionFile("-1"), "versionlib-1-7-23-0-1.bin", 838'973,
                             "AddressLibrary-Offsets-v2-1-7-23-0-1"};

TEST(AddressLibraryRealFile, LoadsTheFileOfTheRunningPlatform) {
    SKIP_WITHOUT_REAL_FILE(RealDataFile(kSteam.file));
    const GameProcess game;
    for (const RealPlatform& platform : {kSteam, kGamePass}) {
        const TempFolder folder(TestFolderName());
        folder.write(PluginsFile(platform.ownName), "");
        const CurrentFolder current(folder.path());
        const PlatformModule module(platform.module);

        REL::IDDatabase database;
        // The platform argument comes from addresslib_filename(), so the folder must already be
        // current and the module present when this line runs.
        database.load_file(RealDataFile(platform.file).wstring(), Version(1, 7, 23, 0),
                           REL::IDDatabase::addresslib_filename().platform);
        const auto table = database.table();
        ASSERT_EQ(table.size(), platform.entries) << platform.file;
        // The binary searches below rely on this order.
        EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                                   [](const entry_t& l, const entry_t& r) { return l.id < r.id; }));
        for (const std::uint64_t id : {86125u, 865059u, 173851u}) {
            const auto found = std::lower_bound(table.begin(), table.end(), id,
                                                [](const entry_t& e, std::uint64_t v) { return e.id < v; });
            ASSERT_TRUE(found != table.end() && found->id == id) << id;
            EXPECT_EQ(database.id2offset(id), found->offset);
        }
        // The first and last entries are the edges of a search, where an off-by-one would show.
        // The size check above rules out an empty table.
        EXPECT_EQ(database.id2offset(table.front().id), table.front().offset);
        EXPECT_EQ(database.id2offset(table.back().id), table.back().offset);
        // Read while the database is still in scope, and compared whole, so one differing byte
        // anywhere fails.
        EXPECT_EQ(MappingBytes(platform.mapping, table.size_bytes()), TableBytes(table)) << platform.mapping;
    }
}

TEST(AddressLibraryRealFileDeathTest, ACutFileNamesItselfTheVersionAndTheVendorModule) {
    SKIP_WITHOUT_REAL_FILE(RealDataFile(kSteam.file));
    const GameProcess game;
    for (const RealPlatform& platform : {kSteam, kGamePass}) {
        const TempFolder folder(TestFolderName(SFSE::utf8_to_wide(platform.module).value()));
        // The header of these files is 45 bytes long.
        auto bytes = ReadRealData(platform.file);
        // Five bytes short of the header, so the read fails before any entry is reached.
        bytes.resize(40);
        const auto file = folder.write(PluginsFile(platform.ownName), bytes);
        const PlatformModule module(platform.module);
        EXPECT_FATAL(
            {
                const CurrentFolder current(folder.path());
                REL::IDDatabase().load();
            },
            StreamFailureMessage(file, GameProcess::kVersion.text("."), platform.module));
    }
}

TEST(AddressLibraryRealFileDeathTest, Format5IsRefusedWithItsNumber) {
    const auto file = RealDataFile("versionlib-1-15-222-0.bin");
    SKIP_WITHOUT_REAL_FILE(file);
    // Version and platform are passed in directly, so this test needs no game process, module or
    // current folder.
    EXPECT_FATAL(REL::IDDatabase().load_file(file.wstring(), Version(1, 15, 222, 0),
                                             REL::addresslib::kUnknownPlatform),
                 UnsupportedFormatMessage(5));
}

} // namespace
