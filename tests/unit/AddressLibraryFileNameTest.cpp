/*
 * Checks how the address library file is chosen and what happens when it cannot be used. The
 * loaded platform modules decide the platform code and with it the file name, which is looked for
 * under the current folder. The tests therefore set up a folder, the modules and the current
 * folder before they ask for the name. The fatal paths are run in death tests that compare the
 * message.
 */
#include "REL/IDDatabase.h"

#include "AddressLibraryLoadSupport.h"
#include "AddressLibraryLocation.h"
#include "SFSE/Fatal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace EVTTest::address_library_load;

TEST(AddressLibraryFileName, NamesTheFileByVersionAndPlatform) {
    const GameProcess game;
    const TempFolder folder(TestFolderName());
    // Both files exist in every case, so the one returned shows which platform was recognised, not
    // which file happened to be there.
    folder.write(PluginsFile(OwnVersionFile()), "");
    folder.write(PluginsFile(OwnVersionFile("-1")), "");
    const CurrentFolder current(folder.path());

    struct Case {
        std::vector<const char*> modules;
        std::int32_t platform;
        std::string file;
    };
    // The last case loads both modules and expects platform 0, so steam_api64 wins over Xcurl even
    // when Xcurl is loaded first.
    const Case cases[] = {
        {{"steam_api64"}, 0, OwnVersionFile()},
        {{"Xcurl"}, 1, OwnVersionFile("-1")},
        {{"Xcurl", "steam_api64"}, 0, OwnVersionFile()},
    };
    for (const Case& c : cases) {
        // Owned by the loop body, so the modules live through the lookup and are released before
        // the next case.
        std::vector<std::unique_ptr<PlatformModule>> loaded;
        for (const char* module : c.modules) {
            loaded.push_back(std::make_unique<PlatformModule>(module));
        }
        const REL::AddressLibraryFile found = REL::IDDatabase::addresslib_filename();
        EXPECT_EQ(found.path, (folder.path() / PluginsFile(c.file)).wstring()) << c.modules.size();
        EXPECT_EQ(found.platform, c.platform);
    }
}

// The folder is empty too, so getting the platform message rather than the missing file's shows
// which check comes first.
TEST(AddressLibraryFileNameDeathTest, NoPlatformModuleIsFatalBeforeAnyFileIsLookedFor) {
    const GameProcess game;
    const TempFolder folder(TestFolderName());
    EXPECT_FATAL(
        {
            const CurrentFolder current(folder.path());
            (void)REL::IDDatabase::addresslib_filename();
        },
        "Failed to identify game runtime platform,This means the address library is incompatible for this "
        "platform.");
}

TEST(AddressLibraryFileNameDeathTest, AMissingFileIsFatalWithItsFullPath) {
    const GameProcess game;
    // A folder name outside any single-byte code page shows that the path reaches the box intact.
    const TempFolder folder(TestFolderName(L"-Spielst\u00E4nde-\u6E38\u620F"));
    // Xcurl selects platform 1, hence the "-1" in the expected file name.
    const PlatformModule xcurl("Xcurl");
    const std::string expected =
        SFSE::wide_to_utf8(folder.path().wstring()).value() + R"(\Data\SFSE\Plugins\)" + OwnVersionFile("-1");
    EXPECT_FATAL(
        {
            const CurrentFolder current(folder.path());
            (void)REL::IDDatabase::addresslib_filename();
        },
        "Failed to find address library file: \n" + expected);
}

// The lookup asks only whether the path exists, so a folder passes it and the failure comes later,
// when load() opens the path.
TEST(AddressLibraryFileNameDeathTest, AFolderOfThatNameIsFoundButCannotBeOpened) {
    const GameProcess game;
    const TempFolder folder(TestFolderName());
    std::filesystem::create_directories(folder.path() / PluginsFile(OwnVersionFile()));
    const PlatformModule steam("steam_api64");
    const CurrentFolder current(folder.path());
    REL::IDDatabase database;
    EXPECT_EQ(REL::IDDatabase::addresslib_filename().path,
              (folder.path() / PluginsFile(OwnVersionFile())).wstring());
    EXPECT_FATAL(database.load(), "failed to open address library file");
}

TEST(AddressLibraryFileName, AnExistenceErrorOtherThanAbsenceIsThrownNamingTheTest) {
    // A pipe path answers "bad device type": neither found nor absent.
    const std::filesystem::path path = LR"(\\.\pipe\everthrust\Data\SFSE\Plugins\versionlib-1-2-0-0.bin)";
    try {
        REL::addresslib::PathExists(path);
        FAIL() << "no error";
    } catch (const std::filesystem::filesystem_error& error) {
        EXPECT_NE(std::string(error.what()).find("exists"), std::string::npos) << error.what();
        EXPECT_EQ(error.path1(), path);
        EXPECT_EQ(error.code().value(), 66);
    }
    // A missing folder, a missing file and a name Windows does not allow give different system
    // errors, yet each must count as plain absence and not throw.
    for (const auto* absent : {L"C:\\no-such-folder\\x.bin", L"C:\\no-such-file.bin", L"C:\\bad*name.bin"}) {
        EXPECT_FALSE(REL::addresslib::PathExists(absent)) << SFSE::wide_to_utf8(absent).value();
    }
}

} // namespace
