// Every copy of the plugin in one process writes the one Everthrust.log, whatever its DLL is called: the
// first copy starts the file afresh, the later ones add to it, and lines written by several copies at once
// all arrive whole.

#include "GameFolder.h"
#include "PluginLoadLog.h"

#include <algorithm>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

namespace {

using EVTTest::Contains;
using EVTTest::GameFolder;
using EVTTest::kRecordsFound;
using Lines = std::vector<std::string>;

constexpr int kCopies = 8;
constexpr int kWorkersPerCopy = 2;

// Each copy's loading lines; after the banner, the line naming the copy's file stands in for it here.
constexpr char kLoadedFromSlot[] = "Loaded from";
const Lines kLoadingLines = {
    EVTTest::kOutOfDateWarning,
    EVTTest::kBanner,
    kLoadedFromSlot,
    "[I] Int value [General]iSleepTime is 1",
    "[I] Bool value [Boostpack]bEnabled is true",
    "[I] Float value [Boostpack]fLowValue is 40",
    "[I] Bool value [Spaceship]bEnabled is true",
    "[I] Float value [Spaceship]fLowValue is 1.5",
    "[I] Message listener registered",
};

TEST(SharedLog, EightCopiesWithTwoWorkersEachKeepEveryLine) {
    GameFolder game;
    for (int copy = 2; copy <= kCopies; ++copy) {
        game.add_plugin_copy("EverthrustCopy" + std::to_string(copy) + ".dll");
    }
    game.write_settings("[General]\niSleepTime = 1\n[Boostpack]\nbEnabled = true\nfLowValue = 40\n"
                        "[Spaceship]\nbEnabled = true\nfLowValue = 1.5\n");
    const auto file = EVTTest::PluginLogFile();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "a line of an earlier run\r\n";

    // The data loads only once every worker is polling for it, a millisecond apart, so all sixteen find it
    // within about a millisecond and write their lines at once.
    const auto run = game.run({L"--messages=0,0", L"--no-drain", L"--load-after=100", L"--duration-ms=400",
                               L"--boost=10/100", L"--ship-fuel=0.5/2", L"--quiet"});
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    ASSERT_TRUE(Contains(run.output, "worker 16: running")) << run.output;

    const std::string log = EVTTest::ReadPluginLog();
    ASSERT_TRUE(log.size() >= 2 && log.ends_with("\r\n")) << log;
    // Whole lines only: each with its time, thread and level, none holding the start of another, and the file
    // ending in a line break.
    const std::regex whole(
        R"(\[\d\d:\d\d:\d\d\.\d\d\d\] \[[ \d]+\] \[[IW]\] (?:(?!\[\d\d:\d\d:\d\d\.)[^\r\n])+)");
    std::size_t torn = 0;
    for (std::size_t start = 0; start < log.size();) {
        const std::size_t end = log.find("\r\n", start);
        torn += std::regex_match(log.substr(start, end - start), whole) ? 0 : 1;
        start = end + 2;
    }
    EXPECT_EQ(torn, 0u) << log;

    // The copies load one after another, so their loading lines come first, each copy's together.
    const Lines messages = EVTTest::PluginLogMessages();
    const std::size_t loading = kLoadingLines.size() * kCopies;
    const std::size_t workers = kCopies * kWorkersPerCopy;
    // Each copy's line of the address library in use: the first decodes the table, the others share it.
    ASSERT_EQ(messages.size(), loading + 2 * workers + kCopies) << log;
    for (std::size_t i = 0; i < loading; ++i) {
        std::string expected = kLoadingLines[i % kLoadingLines.size()];
        if (expected == kLoadedFromSlot) {
            // The copies load in the order of their names: Everthrust.dll, then EverthrustCopy2.dll and on.
            const std::size_t copy = i / kLoadingLines.size() + 1;
            expected = EVTTest::LoadedFromLine(
                game.plugins() /
                (copy == 1 ? "Everthrust.dll" : "EverthrustCopy" + std::to_string(copy) + ".dll"));
        }
        EXPECT_EQ(messages[i], expected) << "line " << i + 1 << "\n" << log;
    }
    // Then each worker's two lines and each copy's library line, in whatever order the workers ran.
    const std::regex pointers(R"(\[I\] Critical pointers found, Player = \d+, BFuel = \d+, SFuel = \d+)");
    const Lines worker(messages.begin() + static_cast<std::ptrdiff_t>(loading), messages.end());
    EXPECT_EQ(std::count(worker.begin(), worker.end(), kRecordsFound), static_cast<long>(workers)) << log;
    EXPECT_EQ(std::count_if(worker.begin(), worker.end(),
                            [&](const std::string& line) { return std::regex_match(line, pointers); }),
              static_cast<long>(workers))
        << log;
    EXPECT_EQ(
        std::count(worker.begin(), worker.end(), EVTTest::AddressLibraryInUse(game, "Steam", "decoded here")),
        1)
        << log;
    EXPECT_EQ(std::count(worker.begin(), worker.end(),
                         EVTTest::AddressLibraryInUse(game, "Steam", "shared by another plugin")),
              kCopies - 1)
        << log;
}

} // namespace
