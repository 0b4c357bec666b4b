// The settings file saved while the game runs: the plugin reads it again and the new values apply.

#include "GameFolder.h"

#include <algorithm>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

namespace {

using EVTTest::Contains;
using EVTTest::GameFolder;
using EVTTest::PluginLogMessages;
using EVTTest::ReadWholeFile;
using Lines = std::vector<std::string>;

std::string Settings(const char* boostpackThreshold) {
    return std::string("[General]\niSleepTime = 10\n[Boostpack]\nbEnabled = true\nfLowValue = ") +
           boostpackThreshold + "\n[Spaceship]\nbEnabled = true\nfLowValue = 1\n";
}

double TimeOf(const std::string& output, const std::string& event) {
    std::smatch match;
    if (!std::regex_search(output, match, std::regex(R"(t=(\d+\.\d+)s  )" + event))) {
        return -1.0;
    }
    return std::stod(match[1]);
}

TEST(SettingsEdit, AThresholdSavedMidPlayIsReadOnceAndApplied) {
    GameFolder game;
    game.write_settings(Settings("25"));
    std::ofstream(game.path() / "edited.ini", std::ios::binary) << Settings("60");
    // Two workers: they share one look at the file.
    const auto run =
        game.run({L"--no-drain", L"--boost=50/100", L"--load-after=0", L"--tick-ms=50", L"--duration-ms=2500",
                  L"--edit-settings=500:edited.ini", L"--messages=0,0", L"--chart=fuel.svg"});
    ASSERT_EQ(run.exitCode, 0u) << run.output;

    EXPECT_TRUE(Contains(run.output, "final boostpack 100/100")) << run.output;
    const double saved = TimeOf(run.output, "settings file saved with the content of edited.ini");
    const double refilled = TimeOf(run.output, R"(boostpack  50\.0 -> 100\.0  topped up by plugin)");
    ASSERT_GE(saved, 0.0) << run.output;
    EXPECT_GT(refilled, saved) << run.output;

    const Lines lines = PluginLogMessages();
    const auto changed = std::find(lines.begin(), lines.end(), "[I] Settings file changed, read again");
    ASSERT_NE(changed, lines.end());
    EXPECT_EQ(std::count(changed, lines.end(), *changed), 1);
    ASSERT_GE(lines.end() - changed, 6);
    EXPECT_EQ(
        Lines(changed + 1, changed + 6),
        (Lines{"[I] Int value [General]iSleepTime is 10", "[I] Bool value [Boostpack]bEnabled is true",
               "[I] Float value [Boostpack]fLowValue is 60", "[I] Bool value [Spaceship]bEnabled is true",
               "[I] Float value [Spaceship]fLowValue is 1"}));

    // The picture of the run shows both thresholds and the one refill.
    const std::string chart = ReadWholeFile(game.path() / "fuel.svg");
    EXPECT_TRUE(Contains(chart, ">threshold 25<")) << chart;
    EXPECT_TRUE(Contains(chart, ">threshold 60<")) << chart;
    const std::regex refill(R"(class="refill")");
    EXPECT_EQ(std::distance(std::sregex_iterator(chart.begin(), chart.end(), refill), std::sregex_iterator()),
              1)
        << chart;
}

} // namespace
