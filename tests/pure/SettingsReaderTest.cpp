#include "SettingsReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using EVTSettings::ReadSettings;
using EVTSettings::SettingsValues;
using Lines = std::vector<std::string>;

struct Read {
    SettingsValues values;
    Lines lines;
};

Read ReadFrom(std::optional<std::string_view> bytes) {
    Read read;
    read.values = ReadSettings(bytes, [&](std::string_view line) { read.lines.emplace_back(line); });
    return read;
}

TEST(ReadSettings, WithoutAFileKeepsEveryDefaultAndSaysSoOnce) {
    const Read read = ReadFrom(std::nullopt);
    EXPECT_EQ(read.lines, Lines{"Config read error, all settings set to default"});
    EXPECT_EQ(read.values.sleepTime, 50);
    EXPECT_TRUE(read.values.boostpackEnabled);
    EXPECT_EQ(read.values.boostpackLowValue, 25.0f);
    EXPECT_TRUE(read.values.spaceshipEnabled);
    EXPECT_EQ(read.values.spaceshipLowValue, 1.0f);
}

TEST(ReadSettings, AnEmptyFileGivesEveryFailureLineBeforeItsValueLine) {
    const Read read = ReadFrom("");
    EXPECT_EQ(read.lines, (Lines{
                              "Failed to read [General]iSleepTime ini value",
                              "Int value [General]iSleepTime is 50",
                              "Failed to read [Boostpack]bEnabled ini value",
                              "Bool value [Boostpack]bEnabled is true",
                              "Failed to read [Boostpack]fLowValue ini value",
                              "Float value [Boostpack]fLowValue is 25",
                              "Failed to read [Spaceship]bEnabled ini value",
                              "Bool value [Spaceship]bEnabled is true",
                              "Failed to read [Spaceship]fLowValue ini value",
                              "Float value [Spaceship]fLowValue is 1",
                          }));
}

TEST(ReadSettings, StoresWhatConvertsAndNamesSettingsAsTheCodeSpellsThem) {
    const Read read =
        ReadFrom("\xEF\xBB\xBF[general]\r\nISLEEPTIME = 250ms\r\n[Boostpack]\nbEnabled = FALSE\n"
                 "fLowValue = 0x1p+-1\n[Spaceship]\nbEnabled = true ; on\nfLowValue = nan\n");
    EXPECT_EQ(read.lines, (Lines{
                              "Int value [General]iSleepTime is 250",
                              "Bool value [Boostpack]bEnabled is false",
                              "Float value [Boostpack]fLowValue is 1",
                              "Failed to read [Spaceship]bEnabled ini value",
                              "Bool value [Spaceship]bEnabled is true",
                              "Float value [Spaceship]fLowValue is nan",
                          }));
    EXPECT_EQ(read.values.sleepTime, 250);
    EXPECT_FALSE(read.values.boostpackEnabled);
    EXPECT_EQ(read.values.boostpackLowValue, 1.0f);
    EXPECT_TRUE(read.values.spaceshipEnabled);
    EXPECT_TRUE(std::isnan(read.values.spaceshipLowValue));
}

} // namespace
