// The settings file saved while the game runs: the plugin reads it again and the new values apply, only
// whole saves and soon, whatever the pause between its passes.

#include "GameFolder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

namespace {

using EVTTest::Contains;
using EVTTest::CountPluginLogLines;
using EVTTest::GameFolder;
using EVTTest::PluginLogMessages;
using EVTTest::ReadPluginLog;
using EVTTest::ReadWholeFile;
using Lines = std::vector<std::string>;

// A settings file with all five keys, so that a whole save gives no failure line.
std::string Settings(int sleepTime, int boostpackThreshold) {
    return "[General]\niSleepTime = " + std::to_string(sleepTime) +
           "\n[Boostpack]\nbEnabled = true\nfLowValue = " + std::to_string(boostpackThreshold) +
           "\n[Spaceship]\nbEnabled = true\nfLowValue = 1\n";
}

Lines ValueLines(int sleepTime, int boostpackThreshold) {
    return {"[I] Int value [General]iSleepTime is " + std::to_string(sleepTime),
            "[I] Bool value [Boostpack]bEnabled is true",
            "[I] Float value [Boostpack]fLowValue is " + std::to_string(boostpackThreshold),
            "[I] Bool value [Spaceship]bEnabled is true", "[I] Float value [Spaceship]fLowValue is 1"};
}

constexpr long kDayMs = 24L * 60 * 60 * 1000;

long ClockMs(const std::string& hours, const std::string& minutes, const std::string& seconds,
             const std::string& milliseconds) {
    return ((std::stol(hours) * 60 + std::stol(minutes)) * 60 + std::stol(seconds)) * 1000 +
           std::stol(milliseconds);
}

// From one time of day to a later one, across midnight too.
long MsBetween(long from, long to) {
    return ((to - from) % kDayMs + kDayMs) % kDayMs;
}

// A reading of the settings file while playing, as the log shows it: when, and the five value lines.
struct Reload {
    long clockMs;
    Lines values;
};

bool IsValueLine(const std::string& line) {
    return line.rfind("[I] Int value ", 0) == 0 || line.rfind("[I] Bool value ", 0) == 0 ||
           line.rfind("[I] Float value ", 0) == 0;
}

// Each reading's five value lines; the lines telling why a setting kept its value stand between them.
std::vector<Reload> Reloads() {
    static const std::regex line(
        R"(^\[(\d\d):(\d\d):(\d\d)\.(\d\d\d)\] \[[ \d]+\] \[I\] Settings file changed, read again)");
    const std::string log = ReadPluginLog();
    const Lines messages = PluginLogMessages();
    std::vector<Reload> reloads;
    std::size_t start = 0;
    for (std::size_t index = 0; start < log.size(); ++index) {
        std::size_t end = log.find("\r\n", start);
        end = end == std::string::npos ? log.size() : end;
        const std::string text = log.substr(start, end - start);
        std::smatch clock;
        if (std::regex_search(text, clock, line)) {
            Reload reload{ClockMs(clock[1], clock[2], clock[3], clock[4]), {}};
            for (std::size_t next = index + 1; next < messages.size() && reload.values.size() < 5; ++next) {
                if (IsValueLine(messages[next])) {
                    reload.values.push_back(messages[next]);
                }
            }
            reloads.push_back(reload);
        }
        start = end + 2;
    }
    return reloads;
}

// The saves the simulated game made, in order: the file whose content was saved, and when the save was whole.
struct Save {
    std::string from;
    long clockMs;
};

std::vector<Save> Saves(const std::string& output) {
    static const std::regex line(
        R"(settings file saved with the content of ([^,]+), [a-z ]+ \(clock (\d\d):(\d\d):(\d\d)\.(\d\d\d)\))");
    std::vector<Save> saves;
    for (auto match = std::sregex_iterator(output.begin(), output.end(), line);
         match != std::sregex_iterator(); ++match) {
        saves.push_back({(*match)[1], ClockMs((*match)[2], (*match)[3], (*match)[4], (*match)[5])});
    }
    return saves;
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
    game.write_settings(Settings(10, 25));
    std::ofstream(game.path() / "edited.ini", std::ios::binary) << Settings(10, 60);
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
    // At a tick of the game's 50 ms, whenever the worker ran: the same settings draw the same picture.
    std::smatch at;
    ASSERT_TRUE(std::regex_search(chart, at, std::regex(R"(refill at (\d+)\.(\d\d) s)"))) << chart;
    EXPECT_EQ(std::stoi(at[2]) % 5, 0) << at[0];
}

// Whichever way the editor saves, the plugin reads the file once, whole, and soon after the save is done.
TEST(SettingsEdit, EachWayOfSavingIsReadOnceWholeAndWithinOneAndAHalfSeconds) {
    // Saved in steps, the first half ends in the middle of a number: "fLowValue = 7".
    std::string edited = Settings(20, 70);
    const std::size_t cut = edited.find("= 70") + 3;
    edited += "; " + std::string(2 * cut - edited.size() - 3, '-') + "\n";
    ASSERT_EQ(edited.substr(0, edited.size() / 2).substr(cut - 13), "fLowValue = 7");

    // The two pauses of the save in steps are each shorter than the plugin's settle time, and together
    // longer than its look interval, so one of its looks falls into the save.
    for (const wchar_t* way : {L"", L":write", L":steps=300"}) {
        GameFolder game;
        game.write_settings(Settings(10, 25));
        std::ofstream(game.path() / "edited.ini", std::ios::binary) << edited;
        const auto run = game.run({L"--no-drain", L"--load-after=0", L"--tick-ms=50", L"--duration-ms=2400",
                                   std::wstring(L"--edit-settings=500:edited.ini") + way});
        ASSERT_EQ(run.exitCode, 0u) << run.output;

        const std::vector<Save> saves = Saves(run.output);
        const std::vector<Reload> reloads = Reloads();
        ASSERT_EQ(saves.size(), 1u) << run.output;
        ASSERT_EQ(reloads.size(), 1u) << run.output << ReadPluginLog();
        EXPECT_EQ(reloads[0].values, ValueLines(20, 70)) << run.output;
        EXPECT_EQ(CountPluginLogLines("Failed to read"), 0) << ReadPluginLog();
        EXPECT_LE(MsBetween(saves[0].clockMs, reloads[0].clockMs), 1500) << run.output << ReadPluginLog();
    }
}

// A save every 50 ms for five seconds: no save holds long enough to be read until the last, and nothing but
// whole files is ever read.
TEST(SettingsEdit, ABurstOfSavesEndsWithTheLastFilesValuesAndReadsOnlyWholeFiles) {
    GameFolder game;
    game.write_settings(Settings(10, 25));
    const struct {
        const char* name;
        int threshold;
    } files[] = {{"a.ini", 30}, {"b.ini", 70}, {"last.ini", 55}};
    for (const auto& file : files) {
        std::ofstream(game.path() / file.name, std::ios::binary) << Settings(10, file.threshold);
    }
    // The game goes on 2.5 s after the last save, so that a loaded machine still leaves the plugin time to
    // read it; how soon it did is checked below.
    std::vector<std::wstring> options = {L"--no-drain", L"--load-after=0", L"--tick-ms=50",
                                         L"--duration-ms=7700"};
    // Each save in steps of 15 ms: the file is whole only 20 ms in every 50.
    constexpr int saveCount = 100;
    for (int index = 0; index < saveCount; ++index) {
        const char* file = index == saveCount - 1 ? "last.ini" : index % 2 == 0 ? "a.ini" : "b.ini";
        options.push_back(L"--edit-settings=" + std::to_wstring(250 + 50 * index) + L":" +
                          std::wstring(file, file + std::strlen(file)) + L":steps=15");
    }
    const auto run = game.run(options);
    ASSERT_EQ(run.exitCode, 0u) << run.output;

    const std::vector<Save> saves = Saves(run.output);
    ASSERT_EQ(saves.size(), static_cast<std::size_t>(saveCount)) << run.output;
    ASSERT_EQ(saves.back().from, "last.ini");
    const std::vector<Reload> reloads = Reloads();
    ASSERT_FALSE(reloads.empty()) << ReadPluginLog();
    for (const Reload& reload : reloads) {
        EXPECT_TRUE(reload.values == ValueLines(10, 30) || reload.values == ValueLines(10, 70) ||
                    reload.values == ValueLines(10, 55))
            << ReadPluginLog();
    }
    EXPECT_EQ(reloads.back().values, ValueLines(10, 55)) << ReadPluginLog();
    EXPECT_LE(MsBetween(saves.back().clockMs, reloads.back().clockMs), 1500) << run.output << ReadPluginLog();
    EXPECT_EQ(CountPluginLogLines("Failed to read"), 0) << ReadPluginLog();
}

// A long pause, the longest the plugin accepts, and a short one again: the worker sleeps in slices that end
// when the watcher looks, so each edit applies soon, and a shorter pause takes effect at once.
TEST(SettingsEdit, EveryEditAppliesWithinOneAndAHalfSecondsWhateverThePause) {
    // The edits made during the long pauses come 4/3 s apart: had the worker slept in plain slices of a
    // second, one of them would fall early in a slice and wait for two more before it was read.
    const struct {
        int atMs;
        const char* name;
        int sleepTime;
        int threshold;
    } edits[] = {{300, "long.ini", 10000, 25},
                 {1600, "longest.ini", 2147483647, 25},
                 {2933, "threshold.ini", 2147483647, 35},
                 {4266, "short.ini", 50, 60}};
    GameFolder game;
    game.write_settings(Settings(50, 25));
    std::vector<std::wstring> options = {L"--no-drain", L"--boost=50/100", L"--load-after=0", L"--tick-ms=50",
                                         L"--duration-ms=5700"};
    for (const auto& edit : edits) {
        std::ofstream(game.path() / edit.name, std::ios::binary) << Settings(edit.sleepTime, edit.threshold);
        options.push_back(L"--edit-settings=" + std::to_wstring(edit.atMs) + L":" +
                          std::wstring(edit.name, edit.name + std::strlen(edit.name)));
    }
    const auto run = game.run(options);
    ASSERT_EQ(run.exitCode, 0u) << run.output;

    const std::vector<Save> saves = Saves(run.output);
    const std::vector<Reload> reloads = Reloads();
    ASSERT_EQ(saves.size(), std::size(edits)) << run.output;
    ASSERT_EQ(reloads.size(), std::size(edits)) << run.output << ReadPluginLog();
    for (std::size_t index = 0; index < std::size(edits); ++index) {
        EXPECT_EQ(reloads[index].values, ValueLines(edits[index].sleepTime, edits[index].threshold));
        EXPECT_LE(MsBetween(saves[index].clockMs, reloads[index].clockMs), 1500)
            << edits[index].name << "\n"
            << run.output << ReadPluginLog();
    }
    // The worker, in the middle of the longest pause, goes on at once with the new threshold.
    const double saved = TimeOf(run.output, "settings file saved with the content of short.ini");
    const double refilled = TimeOf(run.output, R"(boostpack  50\.0 -> 100\.0  topped up by plugin)");
    ASSERT_GE(saved, 0.0) << run.output;
    EXPECT_GT(refilled, saved) << run.output;
    EXPECT_LE(refilled - saved, 1.5) << run.output;
}

// A save in pieces 2 s apart, as a sync tool, a virus scanner or a slow network drive makes them: truncated,
// then the first piece, then the rest, with the file kept open between them or closed. Both switches are off
// before and after, and the fuels stand below their thresholds, so that a switch turned on for a moment shows
// as a refill. Nothing but what stood in the save is applied, no failure line is written, and the whole save
// applies soon after its last piece.
TEST(SettingsEdit, ASlowSaveInPiecesSwitchesNothingOnAndAppliesOnlyWhatStoodInIt) {
    const std::string before = "[General]\niSleepTime = 10\n[Boostpack]\nbEnabled = false\nfLowValue = 25\n"
                               "[Spaceship]\nbEnabled = false\nfLowValue = 1\n";
    const std::string saved = "[General]\niSleepTime = 20\n[Boostpack]\nbEnabled = false\nfLowValue = 30\n"
                              "[Spaceship]\nbEnabled = false\nfLowValue = 1.5\n";
    const Lines savedValues = {
        "[I] Int value [General]iSleepTime is 20", "[I] Bool value [Boostpack]bEnabled is false",
        "[I] Float value [Boostpack]fLowValue is 30", "[I] Bool value [Spaceship]bEnabled is false",
        "[I] Float value [Spaceship]fLowValue is 1.5"};
    // In the middle of the ship's switch, "bEnabled = f"; and at the end of the line "[Spaceship]".
    const std::size_t midLine = saved.find("[Spaceship]\nbEnabled = ") + 24;
    const std::size_t lineEnd = saved.find("[Spaceship]\n") + 12;
    ASSERT_EQ(saved.substr(midLine - 12, 12), "bEnabled = f");
    const struct {
        std::wstring way;
        bool partRead; // whether the first piece alone is read, being whole lines of a closed file
    } cases[] = {
        {L":steps=2000@" + std::to_wstring(midLine), false},
        // Whole lines, but the writer still has the file open: not read.
        {L":steps=2000@" + std::to_wstring(lineEnd), false},
        {L":closed-steps=2000@" + std::to_wstring(midLine), false},
        {L":closed-steps=2000@" + std::to_wstring(lineEnd), true},
    };
    for (const auto& c : cases) {
        GameFolder game;
        game.write_settings(before);
        std::ofstream(game.path() / "saved.ini", std::ios::binary) << saved;
        const auto run =
            game.run({L"--no-drain", L"--boost=10/100", L"--ship-fuel=0.5/2", L"--load-after=0",
                      L"--tick-ms=50", L"--duration-ms=6200", L"--edit-settings=300:saved.ini" + c.way});
        ASSERT_EQ(run.exitCode, 0u) << run.output;
        const std::string context = run.output + ReadPluginLog();

        EXPECT_FALSE(Contains(run.output, "topped up by plugin")) << context;
        EXPECT_TRUE(Contains(run.output, "final boostpack 10/100")) << context;
        EXPECT_EQ(CountPluginLogLines("Failed to read"), 0) << context;
        const std::vector<Save> saves = Saves(run.output);
        const std::vector<Reload> reloads = Reloads();
        ASSERT_EQ(saves.size(), 1u) << context;
        ASSERT_EQ(reloads.size(), c.partRead ? 2u : 1u) << context;
        if (c.partRead) {
            // The first piece's settings, and for the ship the values in force, which the save keeps.
            EXPECT_EQ(reloads[0].values, (Lines{savedValues[0], savedValues[1], savedValues[2],
                                                savedValues[3], "[I] Float value [Spaceship]fLowValue is 1"}))
                << context;
        }
        EXPECT_EQ(reloads.back().values, savedValues) << context;
        EXPECT_LE(MsBetween(saves[0].clockMs, reloads.back().clockMs), 1500) << context;
    }
}

} // namespace
