// The worker in the simulated game: waiting for the data, finding the player, and topping the fuel up.

#include "GameFolder.h"
#include "PluginLoadLog.h"
#include "SFSE/Logger.h"

#include <algorithm>
#include <iterator>
#include <regex>

#include <gtest/gtest.h>

namespace {

using EVTTest::ChildResult;
using EVTTest::Contains;
using EVTTest::CountPluginLogLines;
using EVTTest::GameFolder;
using EVTTest::kRecordsFound;
using EVTTest::LineMatch;
using EVTTest::PluginLogMessages;

// A game whose values stay put, so every change is the plugin's.
ChildResult RunSteady(const GameFolder& game, std::vector<std::wstring> options) {
    options.insert(options.end(), {L"--no-drain", L"--load-after=0", L"--duration-ms=400", L"--tick-ms=50"});
    return game.run(options);
}

TEST(FuelKeeper, WaitsForTheRecordsThenLogsThePointersItFound) {
    GameFolder game;
    game.write_settings("[General]\niSleepTime = 5\n");
    const auto run = game.run({L"--load-after=9", L"--duration-ms=600", L"--quiet"});
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(CountPluginLogLines(kRecordsFound, LineMatch::whole), 1);

    std::smatch addresses;
    ASSERT_TRUE(std::regex_search(
        run.output, addresses,
        std::regex(R"(game: player at (\d+), BFuel record at (\d+), SFuel record at (\d+))")))
        << run.output;
    const auto lines = PluginLogMessages();
    const auto found = std::find(lines.begin(), lines.end(), kRecordsFound);
    ASSERT_NE(found, lines.end());
    ASSERT_NE(found + 1, lines.end());
    EXPECT_EQ(*(found + 1), "[I] Critical pointers found, Player = " + addresses[1].str() +
                                ", BFuel = " + addresses[2].str() + ", SFuel = " + addresses[3].str());
    EXPECT_TRUE(Contains(run.output, "worker 1: running")) << run.output;
}

TEST(FuelKeeper, GivesUpWithCodeOneWhenThereIsNoPlayer) {
    GameFolder game;
    const auto run = game.run({L"--null-player", L"--load-after=0", L"--duration-ms=300", L"--quiet"});
    EXPECT_EQ(
        CountPluginLogLines("[I] Critical pointer(s) not found, Player = false, BFuel = true, SFuel = true, "
                            "perform a return",
                            LineMatch::whole),
        1);
    EXPECT_TRUE(Contains(run.output, "worker 1: exited with code 1")) << run.output;
    EXPECT_TRUE(Contains(run.output, "calls boostpack: read=0 max=0 write=0")) << run.output;
}

TEST(FuelKeeper, RefillsOnlyWhatIsAboveZeroAndBelowItsThresholdAndMaximum) {
    struct Case {
        const char* settings;
        std::wstring boost;
        std::wstring ship;
        const char* finalBoost;
        const char* finalShip;
    };
    const Case cases[] = {
        {"", L"10/100", L"0.5/2", "final boostpack 100/100", "final ship 2/2"},
        {"", L"25/100", L"1/2", "final boostpack 25/100", "final ship 1/2"},
        {"", L"0/100", L"0/2", "final boostpack 0/100", "final ship 0/2"},
        {"", L"10/10", L"0.5/0.5", "final boostpack 10/10", "final ship 0.5/0.5"},
        {"[Boostpack]\nfLowValue = nan\n[Spaceship]\nfLowValue = nan\n", L"10/100", L"0.5/2",
         "final boostpack 10/100", "final ship 0.5/2"},
        {"[Boostpack]\nfLowValue = inf\n[Spaceship]\nfLowValue = inf\n", L"99/100", L"1.5/2",
         "final boostpack 100/100", "final ship 2/2"},
    };
    for (const auto& c : cases) {
        GameFolder game;
        game.write_settings(std::string("[General]\niSleepTime = 10\n") + c.settings);
        const auto run = RunSteady(game, {L"--boost=" + c.boost, L"--ship-fuel=" + c.ship, L"--quiet"});
        EXPECT_TRUE(Contains(run.output, c.finalBoost)) << c.settings << run.output;
        EXPECT_TRUE(Contains(run.output, c.finalShip)) << c.settings << run.output;
        EXPECT_TRUE(Contains(run.output, "unexpected calls: 0")) << run.output;
    }
}

TEST(FuelKeeper, ANegativePauseIsTakenAsNone) {
    GameFolder game;
    game.write_settings("[General]\niSleepTime = -20\n");
    const auto run = RunSteady(game, {L"--boost=10/100", L"--quiet"});
    EXPECT_EQ(CountPluginLogLines("[I] Int value [General]iSleepTime is -20", LineMatch::whole), 1);
    EXPECT_TRUE(Contains(run.output, "final boostpack 100/100")) << run.output;
    EXPECT_TRUE(Contains(run.output, "worker 1: running")) << run.output;
}

TEST(FuelKeeper, HandlesTheShipBeforeTheBoostpack) {
    GameFolder game;
    const auto run = RunSteady(game, {L"--boost=10/100", L"--ship-fuel=0.5/2"});
    const auto ship = run.output.find("ship 1  0.5 -> 2.0  topped up by plugin");
    const auto boost = run.output.find("boostpack  10.0 -> 100.0  topped up by plugin");
    ASSERT_NE(ship, std::string::npos) << run.output;
    ASSERT_NE(boost, std::string::npos) << run.output;
    EXPECT_LT(ship, boost);
}

TEST(FuelKeeper, AShipSwitchedOffOrMissingIsNeverTouched) {
    struct Case {
        const char* settings;
        const wchar_t* option;
    };
    for (const Case& c : {Case{"[Spaceship]\nbEnabled = false\n", L"--ships=1"}, Case{"", L"--no-ship"}}) {
        GameFolder game;
        game.write_settings(c.settings);
        const auto run = RunSteady(game, {c.option, L"--boost=10/100", L"--ship-fuel=0.5/2", L"--quiet"});
        EXPECT_TRUE(Contains(run.output, "calls ship: read=0 max=0 write=0")) << run.output;
        EXPECT_TRUE(Contains(run.output, "final boostpack 100/100")) << run.output;
    }
}

TEST(FuelKeeper, RefillsEveryShipThePlayerSwitchesTo) {
    GameFolder game;
    game.write_settings("[General]\niSleepTime = 10\n");
    // Each ship starts low and nothing drains, so only a worker that asks for the current ship on every pass
    // refills the ships that come after the first.
    const auto run = RunSteady(game, {L"--ships=3", L"--switch-ship-every=120", L"--ship-fuel=0.5/2"});
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    for (const char* ship : {"1", "2", "3"}) {
        EXPECT_TRUE(Contains(run.output, std::string("ship ") + ship + "  0.5 -> 2.0  topped up by plugin"))
            << ship << "\n"
            << run.output;
        EXPECT_TRUE(Contains(run.output, std::string("final ship #") + ship + " 2/2")) << ship << "\n"
                                                                                       << run.output;
    }
}

TEST(FuelKeeper, KeepsUpWithAGameThatDrainsBothFuels) {
    GameFolder game;
    const auto run = game.run({L"--ships=2", L"--switch-ship-every=700", L"--duration-ms=2500", L"--quiet"});
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    std::smatch refills;
    ASSERT_TRUE(std::regex_search(run.output, refills, std::regex(R"(refills boostpack=(\d+) ship=(\d+))")))
        << run.output;
    EXPECT_GE(std::stoi(refills[1]), 2) << run.output;
    EXPECT_GE(std::stoi(refills[2]), 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "unexpected calls: 0")) << run.output;
}

TEST(FuelKeeper, EveryMessageOfTypeZeroStartsOneWorker) {
    struct Case {
        const wchar_t* messages;
        long workers;
    };
    for (const Case& c : {Case{L"--messages=0,0", 2}, Case{L"--messages=1", 0}, Case{L"--messages=0,3", 1}}) {
        GameFolder game;
        const auto run = RunSteady(game, {c.messages, L"--quiet"});
        EXPECT_EQ(CountPluginLogLines(kRecordsFound, LineMatch::whole), c.workers) << run.output;
        const std::string lastWorker = "worker " + std::to_string(c.workers) + ": running";
        const std::string extraWorker = "worker " + std::to_string(c.workers + 1) + ":";
        if (c.workers > 0) {
            EXPECT_TRUE(Contains(run.output, lastWorker)) << run.output;
        }
        EXPECT_FALSE(Contains(run.output, extraWorker)) << run.output;
        EXPECT_TRUE(Contains(run.output, "worker 1: created (stack size 4096") || c.workers == 0)
            << run.output;
    }
}

// Workers take turns at the look at the settings file; one that finds the turn taken tries again a moment
// later. Each clock reading of the plugin takes 5 ms here, as for a worker that loses its core right after
// reading the clock, so the moment the look was due has passed when the worker works out how long to sleep:
// it must still sleep a little and go on, never a negative time, which the system takes as forever. The
// pause outlasts a few readings, so the worker is still within it when it finds the turn taken.
TEST(FuelKeeper, EveryWorkerKeepsMakingPassesWhileAnotherHoldsTheLook) {
    GameFolder game;
    game.write_settings("[General]\niSleepTime = 50\n");
    const auto run = game.run({L"--messages=0,0,0", L"--clock-read-ms=5", L"--no-drain", L"--load-after=0",
                               L"--duration-ms=2000", L"--timings", L"--quiet"});
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    for (const char* worker : {"1", "2", "3"}) {
        std::smatch passes;
        ASSERT_TRUE(std::regex_search(
            run.output, passes,
            std::regex("worker " + std::string(worker) + R"(: (\d+) passes, the latest at t=(-?\d+\.\d+)s)")))
            << run.output;
        // Still passing in the second half of the run.
        EXPECT_GE(std::stod(passes[2]), 1.0) << worker << "\n" << run.output;
    }
}

TEST(FuelKeeper, AWorkerThatCannotStartIsLoggedWithTheSystemsError) {
    struct Case {
        const wchar_t* option;
        const char* shown;
        std::regex line;
    };
    const Case cases[] = {
        // The system's text follows the code, without its line break.
        {L"--fail-thread-start=8", "worker 1: creation failed (error 8)",
         std::regex(R"(\[I\] Worker thread not started, error code 8: \S.*\S)")},
        // A code of an application has no system text.
        {L"--fail-thread-start=536870913", "worker 1: creation failed (error 536870913)",
         std::regex(R"(\[I\] Worker thread not started, error code 536870913)")},
    };
    for (const Case& c : cases) {
        GameFolder game;
        const auto run = game.run({c.option, L"--load-after=0", L"--duration-ms=200", L"--quiet"});
        EXPECT_EQ(run.exitCode, 0u) << run.output;
        EXPECT_TRUE(Contains(run.output, c.shown)) << run.output;
        const auto lines = PluginLogMessages();
        ASSERT_GE(lines.size(), 2u) << run.output;
        EXPECT_EQ(lines[lines.size() - 2], "[I] Message listener registered");
        EXPECT_TRUE(std::regex_match(lines.back(), c.line)) << lines.back();
    }
}

TEST(FuelKeeper, TwoCopiesOfThePluginShareOneAddressLibrary) {
    GameFolder game;
    game.add_plugin_copy("EverthrustCopy.dll");
    const auto run = RunSteady(game, {L"--boost=10/100", L"--ship-fuel=0.5/2", L"--quiet"});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_TRUE(Contains(run.output, "worker 1: running")) << run.output;
    EXPECT_TRUE(Contains(run.output, "worker 2: running")) << run.output;
    EXPECT_TRUE(Contains(run.output, "final boostpack 100/100")) << run.output;
    // The first copy creates the mapping and decodes the file into it; the second finds it and decodes
    // nothing.
    const std::regex created(R"(mapping: create \S+ \d+ bytes -> ok)");
    const auto creations = std::distance(std::sregex_iterator(run.output.begin(), run.output.end(), created),
                                         std::sregex_iterator());
    EXPECT_EQ(creations, 1) << run.output;
}

TEST(FuelKeeper, AMissingAddressLibraryIsFatalOnTheWorkersFirstLookup) {
    GameFolder game;
    std::filesystem::create_directories(game.plugins());
    // The host's own check would refuse the plugin before it loads.
    const auto run =
        game.run({L"--keep-addresslib", L"--no-addresslib-check", L"--duration-ms=300", L"--quiet"});
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    EXPECT_TRUE(Contains(run.output, "Failed to find address library file: \n")) << run.output;
    EXPECT_TRUE(Contains(run.output, "versionlib-1-14-74-0.bin")) << run.output;
}

TEST(FuelKeeper, APassAllocatesNothing) {
    GameFolder game;
    // Short pauses and a draining game: many passes, some of them with refills.
    game.write_settings("[General]\niSleepTime = 1\n");
    const auto run =
        game.run({L"--load-after=0", L"--duration-ms=500", L"--tick-ms=20", L"--timings", L"--quiet"});
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(
        run.output, counts, std::regex(R"(workers: (\d+) passes; (\d+) allocations in all, (\d+) between)")))
        << run.output;
    EXPECT_GE(std::stoul(counts[1].str()), 20u) << run.output;
    // Loading the address library and logging allocate, so the count is seen to work.
    EXPECT_GT(std::stoul(counts[2].str()), 0u) << run.output;
    EXPECT_EQ(counts[3].str(), "0") << run.output;
    EXPECT_FALSE(Contains(run.output, "refills boostpack=0 ship=0")) << run.output;
}

// A pause of 0 makes passes without a pause, but the worker still gives up its time slice after each, and the
// log says that this keeps a core busy.
TEST(FuelKeeper, APauseOfZeroYieldsAfterEveryPassAndIsWarnedOf) {
    GameFolder game;
    game.write_settings("[General]\niSleepTime = 0\n");
    const auto run =
        game.run({L"--load-after=0", L"--duration-ms=300", L"--tick-ms=20", L"--timings", L"--quiet"});
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    std::smatch passes;
    std::smatch pauses;
    ASSERT_TRUE(std::regex_search(run.output, passes, std::regex(R"(workers: (\d+) passes;)"))) << run.output;
    ASSERT_TRUE(std::regex_search(run.output, pauses, std::regex(R"(workers: (\d+) pauses)"))) << run.output;
    const unsigned long passCount = std::stoul(passes[1].str());
    EXPECT_GE(passCount, 20u) << run.output;
    // One pause after each pass; the latest pass may not have reached its own yet.
    EXPECT_GE(std::stoul(pauses[1].str()) + 1, passCount) << run.output;
    EXPECT_EQ(
        EVTTest::CountPluginLogLines("[I] [General]iSleepTime is 0 or below: the fuel keeper runs without "
                                     "a pause between its passes, which keeps a whole processor core busy"),
        1);
}

} // namespace
