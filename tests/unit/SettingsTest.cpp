/*
 * Checks how the text of a settings file turns into setting values and log lines, for one bool,
 * one integer and one float setting. Each test hands file text to ApplyAndKeepLinesOf, which
 * applies it and returns the lines about one setting; these must match the expected lines exactly
 * and in order. The table tests build the expected lines from a row: a value that reads gives no
 * failure lines, one that does not gives two before the line with the value. The settings are
 * variables shared by all the tests, so they show the result of the latest call and are checked
 * right after it.
 */
#include "Settings.h"

#include "CapturedLog.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using EVTTest::CapturedLog;
using Lines = std::vector<std::string>;

// Applies the file as the plugin does when it reads its settings at load, and gives the log lines about
// the one setting, "[<section>]<key>", in the order they were written.
Lines ApplyAndKeepLinesOf(const std::string& file, const std::string& setting) {
    // Must exist before the file is applied, or the lines written meanwhile would not be in it.
    CapturedLog log;
    EVTSettings::ApplySettingsFile(file);
    Lines about;
    for (const std::string& line : log.lines()) {
        // The space ends the key, so a longer key that begins with the same letters does not
        // match. The search is case-sensitive.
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
        const char* why; // for a value that does not read
    };
    const Case cases[] = {
        {"[Boostpack]\nbEnabled = TRUE", true, nullptr},
        {"[Boostpack]\nbEnabled = 1", true, nullptr},
        {"[Boostpack]\nbEnabled = False", false, nullptr},
        {"[Boostpack]\nbEnabled = yes", true,
         "holds \"yes\", which does not read as a bool: a bool is written true, false, 1 or 0"},
        {"[Boostpack]\nbEnabled = true ; on", true,
         "holds \"true ; on\", which does not read as a bool: a comment after a value is not allowed"},
        {"[Boostpack]\nbEnabled =", true, "holds \"\", which does not read as a bool: the value is empty"},
        {"", true, "is not in the settings file"},
    };
    for (const auto& c : cases) {
        const Lines lines = ApplyAndKeepLinesOf(c.file, "[Boostpack]bEnabled");
        // The "yes" row follows one that set false and still expects true: at load a value that
        // does not read gives the default, not the value left by the call before.
        EXPECT_EQ(EVTSettings::boostpackEnabled, c.expected) << c.file;
        Lines expected;
        if (c.why != nullptr) {
            expected.push_back("[I] Failed to read [Boostpack]bEnabled ini value");
            // The first letter of the reason picks the joint: "is not in the settings file" goes
            // on with ", so its default is used", while a reason that starts with "holds" goes on
            // with "; its default is used".
            expected.push_back(std::string("[I] [Boostpack]bEnabled ") + c.why +
                               (c.why[0] == 'i' ? ", so" : ";") + " its default is used");
        }
        expected.push_back(std::string("[I] Bool value [Boostpack]bEnabled is ") +
                           (c.expected ? "true" : "false"));
        EXPECT_EQ(lines, expected) << c.file;
    }
}

// The leading number counts and the text after it is ignored, so "250ms" gives 250. "50 ; ms"
// gives 50, which is also the default; only the absence of failure lines shows that it was read.
// 2147483648 is one above the largest 32-bit integer and is refused, not clamped.
TEST(IntSetting, ConvertsLikeStrtolOrKeepsTheDefault) {
    struct Case {
        const char* value;
        std::int32_t expected;
        const char* why; // for a value that does not read
    };
    const Case cases[] = {
        {"250ms", 250, nullptr},
        {"-20", -20, nullptr},
        {"0", 0, nullptr},
        {"50 ; ms", 50, nullptr},
        {"2147483648", 50, "the number lies outside -2147483648 to 2147483647"},
        {"abc", 50, "it does not begin with a whole number"},
        {"", 50, "the value is empty"},
    };
    for (const auto& c : cases) {
        const Lines lines =
            ApplyAndKeepLinesOf(std::string("[General]\niSleepTime = ") + c.value, "[General]iSleepTime");
        EXPECT_EQ(EVTSettings::sleepTime, c.expected) << c.value;
        Lines expected;
        if (c.why != nullptr) {
            expected.push_back("[I] Failed to read [General]iSleepTime ini value");
            expected.push_back(std::string("[I] [General]iSleepTime holds \"") + c.value +
                               "\", which does not read as an integer: " + c.why + "; its default is used");
        }
        // Follows the failure lines too, then with the default: "abc" gives two failure lines and
        // "is 50".
        expected.push_back("[I] Int value [General]iSleepTime is " + std::to_string(c.expected));
        if (c.expected <= 0) {
            // No pause at all: said once, beside the value.
            expected.push_back("[I] [General]iSleepTime is 0 or below: the fuel keeper runs without a pause "
                               "between its passes, which keeps a whole processor core busy");
        }
        EXPECT_EQ(lines, expected) << c.value;
    }
}

TEST(FloatSetting, LogsTheShortestFormThatReadsBack) {
    struct Case {
        const char* value;
        const char* logged;
        const char* why; // for a value that does not read
    };
    const Case cases[] = {
        {"50%", "50", nullptr},
        {"2.5e1", "25", nullptr},
        {"0.1", "0.1", nullptr},
        {"1e10", "1e+10", nullptr},
        {"1e39", "25", "the number is too large or too small for a 32-bit float"},
        {"-1e-50", "25", "the number is too large or too small for a 32-bit float"},
        {"nan", "nan", nullptr},
        {"-inf", "-inf", nullptr},
        {"x", "25", "it does not begin with a number"},
    };
    for (const auto& c : cases) {
        const Lines lines =
            ApplyAndKeepLinesOf(std::string("[Boostpack]\nfLowValue = ") + c.value, "[Boostpack]fLowValue");
        const float value = EVTSettings::boostpackLowValue;
        // A NaN equals nothing, itself included, so it needs isnan. The other rows are checked
        // through the logged text.
        if (std::string(c.logged) == "nan") {
            EXPECT_TRUE(std::isnan(value));
        }
        Lines expected;
        if (c.why != nullptr) {
            expected.push_back("[I] Failed to read [Boostpack]fLowValue ini value");
            expected.push_back(std::string("[I] [Boostpack]fLowValue holds \"") + c.value +
                               "\", which does not read as a float: " + c.why + "; its default is used");
        }
        expected.push_back(std::string("[I] Float value [Boostpack]fLowValue is ") + c.logged);
        EXPECT_EQ(lines, expected) << c.value;
    }
}

// Names in the file match in any case. The lines are searched for the code's spelling, so one that
// repeated "BENABLED" from the file would be missed and the comparison would fail.
TEST(SettingLines, NameTheSettingAsTheCodeSpellsIt) {
    const Lines lines = ApplyAndKeepLinesOf("[BOOSTPACK]\nBENABLED = false\n", "[Boostpack]bEnabled");
    // The default is true, so false can only have come from the file.
    EXPECT_FALSE(EVTSettings::boostpackEnabled);
    EXPECT_EQ(lines, Lines{"[I] Bool value [Boostpack]bEnabled is false"});
}

} // namespace
