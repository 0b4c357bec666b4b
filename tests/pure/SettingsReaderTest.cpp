/*
 * Hands settings text to the reader from memory and compares the stored values and the exact log
 * lines, so no test needs a file on disk. On a first read, a setting that fails gives its failure
 * line, the reason and then the value in use; lines about unknown names follow those of the
 * settings. A first read falls back to defaults, a repeated read to the values passed in. Wording
 * and order are both checked, so changing a message in the reader means changing it here.
 */
#include "SettingsReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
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
    // The callback copies each line into a string of its own, so the comparison does not depend on
    // how long the reader keeps the text behind the view.
    read.values = ReadSettings(bytes, [&](std::string_view line) { read.lines.emplace_back(line); });
    return read;
}

TEST(ReadSettings, WithoutAFileKeepsEveryDefaultAndSaysSoOnce) {
    // An absent optional means no file, which gives one line in all; an empty string means a file
    // without settings, which gives lines for each setting.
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
    // The whole list is compared, so a missing, extra or moved line fails too.
    EXPECT_EQ(read.lines, (Lines{
                              "Failed to read [General]iSleepTime ini value",
                              "[General]iSleepTime is not in the settings file, so its default is used",
                              "Int value [General]iSleepTime is 50",
                              "Failed to read [Boostpack]bEnabled ini value",
                              "[Boostpack]bEnabled is not in the settings file, so its default is used",
                              "Bool value [Boostpack]bEnabled is true",
                              "Failed to read [Boostpack]fLowValue ini value",
                              "[Boostpack]fLowValue is not in the settings file, so its default is used",
                              "Float value [Boostpack]fLowValue is 25",
                              "Failed to read [Spaceship]bEnabled ini value",
                              "[Spaceship]bEnabled is not in the settings file, so its default is used",
                              "Bool value [Spaceship]bEnabled is true",
                              "Failed to read [Spaceship]fLowValue ini value",
                              "[Spaceship]fLowValue is not in the settings file, so its default is used",
                              "Float value [Spaceship]fLowValue is 1",
                          }));
}

TEST(ReadSettings, StoresWhatConvertsAndNamesSettingsAsTheCodeSpellsThem) {
    // The text mixes forms the reader must accept: a byte order mark, names in another letter
    // case, both line endings and blanks around the equals sign. 0x1p+-1 gives 1, because its
    // exponent has two signs and the number therefore ends before the p.
    const Read read =
        ReadFrom("\xEF\xBB\xBF[general]\r\nISLEEPTIME = 250ms\r\n[Boostpack]\nbEnabled = FALSE\n"
                 "fLowValue = 0x1p+-1\n[Spaceship]\nbEnabled = true ; on\nfLowValue = nan\n");
    EXPECT_EQ(read.lines,
              (Lines{
                  "Int value [General]iSleepTime is 250",
                  "Bool value [Boostpack]bEnabled is false",
                  "Float value [Boostpack]fLowValue is 1",
                  "Failed to read [Spaceship]bEnabled ini value",
                  "[Spaceship]bEnabled holds \"true ; on\", which does not read as a bool: a comment "
                  "after a value is not allowed; its default is used",
                  "Bool value [Spaceship]bEnabled is true",
                  "Float value [Spaceship]fLowValue is nan",
              }));
    EXPECT_EQ(read.values.sleepTime, 250);
    EXPECT_FALSE(read.values.boostpackEnabled);
    EXPECT_EQ(read.values.boostpackLowValue, 1.0f);
    EXPECT_TRUE(read.values.spaceshipEnabled);
    // NaN is unequal to itself, so an equality check would fail here even with the right value.
    EXPECT_TRUE(std::isnan(read.values.spaceshipLowValue));
}

// Names the plugin does not know get a line each, with the known name that a slip of typing would give; the
// keys of an unknown section are not named, and only ten names are, however many the file holds.
TEST(ReadSettings, NamesEachUnknownSectionAndKeyWithTheNameItProbablyMeant) {
    std::string file = "[General]\niSleepTime = 20\nsleep = 5\nfLowValue = 3\n[Boostpak]\nbEnabled = false\n"
                       "[Spaceship]\nfLowVaule = 2\nBENABLED = 0\n[Ship\x01]\n";
    // The expected order is by name, not by place in the file: sleep stands before fLowValue in
    // the text but after it in the log. BENABLED gets no line, since it matches bEnabled in
    // another letter case.
    Read read = ReadFrom(file);
    Lines unknown;
    // rfind with position 0 can match at the start of the line alone, so this keeps the lines that
    // begin with Unknown.
    std::copy_if(read.lines.begin(), read.lines.end(), std::back_inserter(unknown),
                 [](const std::string& line) { return line.rfind("Unknown", 0) == 0; });
    EXPECT_EQ(unknown,
              (Lines{
                  "Unknown section [Boostpak] in the settings file, ignored; did you mean [Boostpack]?",
                  "Unknown key [General]fLowValue in the settings file, ignored; did you mean "
                  "[Boostpack]fLowValue?",
                  "Unknown key [General]sleep in the settings file, ignored",
                  "Unknown section [Ship\\x01] in the settings file, ignored",
                  "Unknown key [Spaceship]fLowVaule in the settings file, ignored; did you mean fLowValue?",
              }));
    // After the five settings' lines.
    EXPECT_EQ(read.lines.back(), unknown.back());
    // The false under [Boostpak] is not applied to the section it resembles; the suggestion
    // changes the log and no value.
    EXPECT_TRUE(read.values.boostpackEnabled);

    // One section here and 30 from the loop make 31 unknown names: ten get a line of their own and
    // the last line counts the other 21.
    file = "[Padding]\n";
    for (int index = 0; index < 30; ++index) {
        file += "[Extra" + std::to_string(index) + "]\n";
    }
    read = ReadFrom(file);
    EXPECT_EQ(std::count_if(read.lines.begin(), read.lines.end(),
                            [](const std::string& line) { return line.rfind("Unknown section", 0) == 0; }),
              10);
    EXPECT_EQ(read.lines.back(), "The settings file holds 21 more unknown sections or keys, ignored");
}

// Read again while playing, a setting the file lacks keeps the value in force without a failure line, and
// one that does not read keeps it with its failure line.
TEST(ReadSettingsAgain, KeepsTheValuesInForceForWhatTheFileLacksOrDoesNotRead) {
    // Each value differs from its default (50, true, 25, true and 1), so a fallback to the
    // defaults would show in the checks below.
    const SettingsValues inForce{200, false, 40.0f, false, 0.5f};
    Lines lines;
    const SettingsValues values = EVTSettings::ReadSettingsAgain(
        "[Boostpack]\nbEnabled = off\nfLowValue = 60\n[Spaceship]\nbEnabled = 1\n", inForce,
        [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines,
              (Lines{
                  "[General]iSleepTime is not in the settings file, so the value in force is kept",
                  "Int value [General]iSleepTime is 200",
                  "Failed to read [Boostpack]bEnabled ini value",
                  "[Boostpack]bEnabled holds \"off\", which does not read as a bool: a bool is written "
                  "true, false, 1 or 0; the value in force is kept",
                  "Bool value [Boostpack]bEnabled is false",
                  "Float value [Boostpack]fLowValue is 60",
                  "Bool value [Spaceship]bEnabled is true",
                  "[Spaceship]fLowValue is not in the settings file, so the value in force is kept",
                  "Float value [Spaceship]fLowValue is 0.5",
              }));
    EXPECT_EQ(values.sleepTime, 200);
    EXPECT_FALSE(values.boostpackEnabled);
    EXPECT_EQ(values.boostpackLowValue, 60.0f);
    EXPECT_TRUE(values.spaceshipEnabled);
    EXPECT_EQ(values.spaceshipLowValue, 0.5f);
}

} // namespace
