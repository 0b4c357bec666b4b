#include "Settings.h"

#include "CapturedLog.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using EVTTest::CapturedLog;
using Lines = std::vector<std::string>;

// Applies the file as the plugin does when it reads or re-reads its settings, and gives the log lines about
// the one setting, "[<section>]<key>", in the order they were written.
Lines ApplyAndKeepLinesOf(const std::string& file, const std::string& setting) {
    CapturedLog log;
    EVTSettings::ApplySettingsFile(file);
    Lines about;
    for (const std::string& line : log.lines()) {
        if (line.find(setting + " ") != std::string::npos) {
            about.push_back(line);
        }
    }
    return about;
}

TEST(BoolSetting, ConvertsOrKeepsTheDefaultWithAFailureLine) {
    struct Case {
        const char* file;
        bool expected;
        bool failed;
    };
    const Case cases[] = {
        {"[Boostpack]\nbEnabled = TRUE", true, false},     {"[Boostpack]\nbEnabled = 1", true, false},
        {"[Boostpack]\nbEnabled = False", false, false},   {"[Boostpack]\nbEnabled = yes", true, true},
        {"[Boostpack]\nbEnabled = true ; on", true, true}, {"", true, true},
    };
    for (const auto& c : cases) {
        const Lines lines = ApplyAndKeepLinesOf(c.file, "[Boostpack]bEnabled");
        EXPECT_EQ(EVTSettings::boostpackEnabled, c.expected) << c.file;
        Lines expected;
        if (c.failed) {
            expected.push_back("[I] Failed to read [Boostpack]bEnabled ini value");
        }
        expected.push_back(std::string("[I] Bool value [Boostpack]bEnabled is ") +
                           (c.expected ? "true" : "false"));
        EXPECT_EQ(lines, expected) << c.file;
    }
}

TEST(IntSetting, ConvertsLikeStrtolOrKeepsTheDefault) {
    struct Case {
        const char* value;
        std::int32_t expected;
        bool failed;
    };
    const Case cases[] = {
        {"250ms", 250, false},    {"-20", -20, false}, {"50 ; ms", 50, false},
        {"2147483648", 50, true}, {"abc", 50, true},   {"", 50, true},
    };
    for (const auto& c : cases) {
        const Lines lines =
            ApplyAndKeepLinesOf(std::string("[General]\niSleepTime = ") + c.value, "[General]iSleepTime");
        EXPECT_EQ(EVTSettings::sleepTime, c.expected) << c.value;
        Lines expected;
        if (c.failed) {
            expected.push_back("[I] Failed to read [General]iSleepTime ini value");
        }
        expected.push_back("[I] Int value [General]iSleepTime is " + std::to_string(c.expected));
        EXPECT_EQ(lines, expected) << c.value;
    }
}

TEST(FloatSetting, LogsTheShortestFormThatReadsBack) {
    struct Case {
        const char* value;
        const char* logged;
        bool failed;
    };
    const Case cases[] = {
        {"50%", "50", false}, {"2.5e1", "25", false}, {"0.1", "0.1", false},   {"1e10", "1e+10", false},
        {"1e39", "25", true}, {"nan", "nan", false},  {"-inf", "-inf", false}, {"x", "25", true},
    };
    for (const auto& c : cases) {
        const Lines lines =
            ApplyAndKeepLinesOf(std::string("[Boostpack]\nfLowValue = ") + c.value, "[Boostpack]fLowValue");
        const float value = EVTSettings::boostpackLowValue;
        if (std::string(c.logged) == "nan") {
            EXPECT_TRUE(std::isnan(value));
        }
        Lines expected;
        if (c.failed) {
            expected.push_back("[I] Failed to read [Boostpack]fLowValue ini value");
        }
        expected.push_back(std::string("[I] Float value [Boostpack]fLowValue is ") + c.logged);
        EXPECT_EQ(lines, expected) << c.value;
    }
}

TEST(SettingLines, NameTheSettingAsTheCodeSpellsIt) {
    const Lines lines = ApplyAndKeepLinesOf("[BOOSTPACK]\nBENABLED = false\n", "[Boostpack]bEnabled");
    EXPECT_FALSE(EVTSettings::boostpackEnabled);
    EXPECT_EQ(lines, Lines{"[I] Bool value [Boostpack]bEnabled is false"});
}

} // namespace
