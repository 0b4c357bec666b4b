#include "Settings.h"

#include "CapturedLog.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using EVTSettings::ParseIni;
using EVTTest::CapturedLog;
using Lines = std::vector<std::string>;

TEST(ConfigBool, ConvertsOrKeepsTheDefaultWithAFailureLine) {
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
        CapturedLog log;
        EXPECT_EQ(EVTSettings::ConfigBool(ParseIni(c.file), "Boostpack", "bEnabled", true), c.expected)
            << c.file;
        Lines expected;
        if (c.failed) {
            expected.push_back("[I] Failed to read [Boostpack]bEnabled ini value");
        }
        expected.push_back(std::string("[I] Bool value [Boostpack]bEnabled is ") +
                           (c.expected ? "true" : "false"));
        EXPECT_EQ(log.lines(), expected) << c.file;
    }
}

TEST(ConfigInt, ConvertsLikeStrtolOrKeepsTheDefault) {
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
        CapturedLog log;
        const auto ini = ParseIni(std::string("[General]\niSleepTime = ") + c.value);
        EXPECT_EQ(EVTSettings::ConfigInt(ini, "General", "iSleepTime", 50), c.expected) << c.value;
        Lines expected;
        if (c.failed) {
            expected.push_back("[I] Failed to read [General]iSleepTime ini value");
        }
        expected.push_back("[I] Int value [General]iSleepTime is " + std::to_string(c.expected));
        EXPECT_EQ(log.lines(), expected) << c.value;
    }
}

TEST(ConfigFloat, LogsTheShortestFormThatReadsBack) {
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
        CapturedLog log;
        const auto ini = ParseIni(std::string("[Boostpack]\nfLowValue = ") + c.value);
        const float value = EVTSettings::ConfigFloat(ini, "Boostpack", "fLowValue", 25.0f);
        if (std::string(c.logged) == "nan") {
            EXPECT_TRUE(std::isnan(value));
        }
        Lines expected;
        if (c.failed) {
            expected.push_back("[I] Failed to read [Boostpack]fLowValue ini value");
        }
        expected.push_back(std::string("[I] Float value [Boostpack]fLowValue is ") + c.logged);
        EXPECT_EQ(log.lines(), expected) << c.value;
    }
}

TEST(ConfigReaders, NameTheSettingAsTheCodeSpellsIt) {
    CapturedLog log;
    const auto ini = ParseIni("[BOOSTPACK]\nBENABLED = false\n");
    EXPECT_FALSE(EVTSettings::ConfigBool(ini, "Boostpack", "bEnabled", true));
    EXPECT_EQ(log.lines(), Lines{"[I] Bool value [Boostpack]bEnabled is false"});
}

} // namespace
