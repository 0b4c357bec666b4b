// The plugin as the script extender loads it: exported record, load sequence, settings and host glue, each
// scenario in a fresh run of the simulated game.

#include "GameFolder.h"
#include "PluginLoadLog.h"
#include "main/PluginInfo.h"

#include <algorithm>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

namespace {

using EVTTest::Concat;
using EVTTest::Contains;
using EVTTest::GameFolder;
using EVTTest::kBanner;
using EVTTest::kOutOfDateWarning;
using EVTTest::PluginLoadLines;
using EVTTest::PluginLogMessages;
using Lines = std::vector<std::string>;

// The banner the plugin writes first, for another game version than the default.
std::string Banner(std::string_view gameVersion) {
    return "[I] Everthrust version " + EVTPlugin::kVersion.text(".") + " is loading into Starfield " +
           std::string(gameVersion);
}

std::string LoadedFrom(const GameFolder& game) {
    // The line holds the full path of the plugin in this test's folder, so it is built per game
    // and cannot be a constant like kBanner.
    return EVTTest::LoadedFromLine(game.plugins() / "Everthrust.dll");
}

std::string NoSettingsFile(const GameFolder& game) {
    return "[I] No settings file at " + (game.plugins() / "Everthrust.ini").string() +
           ": the defaults are in use, which is fine; the file is needed only to change them";
}

// A run that loads the plugin and ends: no message is delivered and no game time passes.
EVTTest::ChildResult LoadOnly(const GameFolder& game, std::vector<std::wstring> options = {}) {
    // A worker starts on a message of type 0, so the empty message list also keeps worker lines
    // out of the log and the listener line stays last. The vector is a by-value copy, so the
    // caller's options are unchanged.
    options.insert(options.end(), {L"--duration-ms=0", L"--messages=", L"--quiet"});
    return game.run(options);
}

TEST(PluginLoad, HostReadsTheExportedRecordAsLaidOut) {
    GameFolder game;
    const auto run = LoadOnly(game);
    // The record below is spelled out in full, its version as a literal. Unlike Banner, it does
    // not follow kVersion and has to be edited when the exported version changes.
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_TRUE(Contains(run.output,
                         "plugin Everthrust.dll: format=1 version=0x01020000 name=\"Everthrust\" "
                         "author=\"Vantrell\" flags=0x00000002,0x00000001 strings=clean tail=zero"))
        << run.output;
}

TEST(PluginLoad, WithoutASettingsFileLogsTheDefaultsAndRegistersTheListener) {
    GameFolder game;
    const auto run = LoadOnly(game);
    EXPECT_TRUE(Contains(run.output, "SFSEPlugin_Load -> true")) << run.output;
    // The whole list is compared, so an extra, missing or reordered line fails. The parentheses
    // around Lines{...} keep the preprocessor from splitting the braces at their commas into more
    // macro arguments.
    EXPECT_EQ(PluginLoadLines(), (Lines{kOutOfDateWarning, kBanner, LoadedFrom(game), NoSettingsFile(game),
                                        "[I] Config read error, all settings set to default",
                                        "[I] Message listener registered"}));
}

TEST(PluginLoad, AnEmptySettingsFileLogsEveryFailureAndKeepsTheDefaults) {
    GameFolder game;
    // An empty file is not the same case as no file: the settings are looked up one by one and
    // each failure is logged, in place of the single "Config read error" line.
    game.write_settings("");
    LoadOnly(game);
    EXPECT_EQ(PluginLoadLines(), Concat({{kOutOfDateWarning, kBanner, LoadedFrom(game)},
                                         EVTTest::DefaultSettingsLinesWithFailures(),
                                         {"[I] Message listener registered"}}));
}

TEST(PluginLoad, AFullSettingsFileIsReadWithBomCrLfAndAnySpelling) {
    GameFolder game;
    // The 1 stands before any section and does not count, so iSleepTime is 10, with the text after
    // the semicolon dropped. BENABLED under [BOOSTPACK] matches in spite of its case. [Boostpack]
    // is opened a second time, where 50% is not the value taken and 2.5e1 gives 25.
    game.write_settings("\xEF\xBB\xBF"
                        "iSleepTime = 1\r\n"
                        "[General] ; main\r\n"
                        "iSleepTime = 10 ; pause\r\n"
                        "[BOOSTPACK]\r\n"
                        "BENABLED = False\r\n"
                        "[Spaceship]\r\n"
                        "fLowValue = 0.5\r\n"
                        "bEnabled = 1\r\n"
                        "[Boostpack]\r\n"
                        "fLowValue = 50%\r\n"
                        "fLowValue = 2.5e1\r\n");
    LoadOnly(game);
    // The order is that of the plugin's lookups, not of the file: the file has the Spaceship
    // fLowValue before bEnabled, the log has them the other way round.
    EXPECT_EQ(
        PluginLoadLines(),
        (Lines{kOutOfDateWarning, kBanner, LoadedFrom(game), "[I] Int value [General]iSleepTime is 10",
               "[I] Bool value [Boostpack]bEnabled is false", "[I] Float value [Boostpack]fLowValue is 25",
               "[I] Bool value [Spaceship]bEnabled is true", "[I] Float value [Spaceship]fLowValue is 0.5",
               "[I] Message listener registered"}));
}

TEST(PluginLoad, TheBannerShowsTheHostsVersionWhileTheLibraryFollowsTheExecutable) {
    GameFolder game;
    // The host checks for the file of the version it reports; the plugin must not read this one.
    std::filesystem::create_directories(game.plugins());
    // The temporary stream creates an empty file and closes it at the end of the statement, before
    // the game starts. It does not create folders, hence the call above.
    std::ofstream(game.plugins() / "versionlib-1-7-23-0.bin", std::ios::binary);
    // LoadOnly would not do here: a worker has to run and refill 10/100 to 100/100, which shows
    // that the addresses it looked up were the right ones.
    const auto run = game.run({L"--game-version=1.7.23.0", L"--no-drain", L"--boost=10/100",
                               L"--load-after=0", L"--duration-ms=300", L"--quiet"});
    const Lines lines = PluginLoadLines();
    ASSERT_GE(lines.size(), 2u) << run.output;
    EXPECT_EQ(lines[0], kOutOfDateWarning);
    EXPECT_EQ(lines[1], Banner("1.7.23.0"));
    // The address library is chosen by the executable's own version resource, 1.14.74.0.
    EXPECT_TRUE(Contains(run.output, "final boostpack 100/100")) << run.output;
}

TEST(PluginLoad, WithoutMessagingTheListenerIsNotRegistered) {
    GameFolder game;
    const auto run = LoadOnly(game, {L"--no-messaging"});
    EXPECT_TRUE(Contains(run.output, "SFSEPlugin_Load -> false")) << run.output;
    // The settings lines are expected even though the load answers false, because they are logged
    // before the listener is tried.
    EXPECT_EQ(PluginLoadLines(), (Lines{kOutOfDateWarning, kBanner, LoadedFrom(game), NoSettingsFile(game),
                                        "[I] Config read error, all settings set to default",
                                        "[I] Message listener not registered"}));
}

TEST(PluginLoad, ARefusedListenerIsAnErrorAndTheLoadAnswersFalse) {
    GameFolder game;
    // Here messaging is offered but the registration is turned down, so an error line comes before
    // the closing line that the case without messaging also has.
    const auto run = LoadOnly(game, {L"--refuse-listener"});
    EXPECT_TRUE(Contains(run.output, "SFSEPlugin_Load -> false")) << run.output;
    const Lines lines = PluginLoadLines();
    // The size is unsigned, so with fewer than two lines size() - 2 would wrap round to a huge
    // index.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "[E] Failed to register messaging listener for SFSE");
    EXPECT_EQ(lines.back(), "[I] Message listener not registered");
}

TEST(PluginLoad, ANewerInterfaceIsWarnedAboutAndStillUsed) {
    GameFolder game;
    // The menu interface at the version this release knows, so that only messaging is newer.
    const auto run = LoadOnly(game, {L"--messaging-version=2", L"--menu-version=1"});
    EXPECT_TRUE(Contains(run.output, "SFSEPlugin_Load -> true")) << run.output;
    const Lines lines = PluginLogMessages();
    // Runs with default options log this warning too, so the menu version has to be pinned for the
    // single warning to be put down to messaging.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kOutOfDateWarning), 1) << run.output;
    EXPECT_EQ(lines.back(), "[I] Message listener registered");
}

TEST(PluginLoad, TheTrampolineComesFromTheHostPoolFilledWithBreakpoints) {
    GameFolder game;
    const auto run = LoadOnly(game);
    EXPECT_TRUE(
        Contains(run.output, "host: trampoline branch pool request, plugin handle 1, 256 bytes -> block"))
        << run.output;
    // 0xCC is the x86 breakpoint instruction, so a stray jump into the block traps. All 256 bytes
    // still holding it also shows that no branch was written there during the load.
    EXPECT_TRUE(Contains(run.output, "host pool block: 256 bytes, all 0xCC")) << run.output;
    // The usage record is written at debug level, below the log's level.
    for (const auto& line : PluginLogMessages()) {
        EXPECT_FALSE(Contains(line, "Default Trampoline")) << line;
    }
}

TEST(PluginLoad, WithoutAHostPoolThePluginAllocatesItsOwnTrampoline) {
    // The pool can be missing in two ways, and both have to end in a successful load.
    for (const wchar_t* option : {L"--no-trampoline", L"--pool-null"}) {
        GameFolder game;
        const auto run = LoadOnly(game, {option});
        EXPECT_EQ(run.exitCode, 0u) << run.output;
        EXPECT_TRUE(Contains(run.output, "SFSEPlugin_Load -> true")) << run.output;
        // A fatal error of the plugin shows up in the output as a message box, as in the null
        // interface test below.
        EXPECT_FALSE(Contains(run.output, "[message box]")) << run.output;
    }
}

TEST(PluginLoad, ANullLoadInterfaceIsFatalBeforeTheLogExists) {
    GameFolder game;
    // The log's path does not depend on the GameFolder, so a log from an earlier run could spoil
    // the last check of this test. Removing a file that does not exist is not an error.
    std::filesystem::remove(EVTTest::PluginLogFile());
    const auto run = LoadOnly(game, {L"--null-load-interface"});
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    // The source line number is matched as \d+, so edits to API.cpp that move the check do not
    // break the test.
    EXPECT_TRUE(
        std::regex_search(run.output, std::regex(R"(\[message box\] title=Everthrust\.dll )"
                                                 R"(text=SFSE/API\.cpp\(\d+\): interface is null\n)")))
        << run.output;
    // The library's own default logger, on standard output, has the critical record.
    EXPECT_TRUE(std::regex_search(run.output, std::regex(R"(\[critical\] (\[[^\]]*\] )?interface is null)")))
        << run.output;
    // With the old log removed above, a file here could come only from this run, so its absence
    // shows that the load stopped before the log was opened.
    EXPECT_FALSE(std::filesystem::exists(EVTTest::PluginLogFile()));
}

} // namespace
