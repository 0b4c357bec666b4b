// The archive players install, as the test fixture unpacked it: its layout, its settings file, and a game run
// from a fresh folder with the archive installed.

#include "GameFolder.h"
#include "PluginLoadLog.h"
#include "RealDataFiles.h"
#include "SkipWithoutRealFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

namespace {

using EVTTest::Contains;
using EVTTest::GameFolder;
using EVTTest::PluginLogMessages;
using EVTTest::ReadWholeFile;
using Lines = std::vector<std::string>;

// The test command hands over the folder the fixture unpacked the archive into.
const std::filesystem::path kUnpacked = [] {
    const char* folder = std::getenv("EVERTHRUST_UNPACKED_ARCHIVE");
    return std::filesystem::path(folder != nullptr ? folder : "");
}();

Lines FilesBelow(const std::filesystem::path& folder) {
    Lines files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            files.push_back(entry.path().lexically_relative(folder).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string Joined(const Lines& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(ReleaseArchive, HoldsThePluginAndItsSettingsUnderDataSFSEPluginsAndNothingElse) {
    EXPECT_EQ(FilesBelow(kUnpacked),
              (Lines{"Data/SFSE/Plugins/Everthrust.dll", "Data/SFSE/Plugins/Everthrust.ini"}));
}

// A comment after a value would become part of the value, so each key is explained on the line above it.
TEST(ReleaseArchive, TheSettingsFileExplainsEachKeyAndItsDefaultOnTheLineAbove) {
    std::istringstream file(ReadWholeFile(kUnpacked / "Data" / "SFSE" / "Plugins" / "Everthrust.ini"));
    std::string previous;
    int keys = 0;
    for (std::string line; std::getline(file, line); previous = line) {
        ASSERT_TRUE(line.empty() || line.back() == '\r') << "not a CR LF line: " << line;
        if (!line.empty()) {
            line.pop_back();
        }
        const auto equals = line.find('=');
        if (line.empty() || line[0] == ';' || line[0] == '[' || equals == std::string::npos) {
            continue;
        }
        ++keys;
        const std::string value = line.substr(line.find_first_not_of(' ', equals + 1));
        EXPECT_EQ(line.find(';'), std::string::npos) << line;
        EXPECT_EQ(previous.rfind("; ", 0), 0u) << "no comment above " << line;
        EXPECT_TRUE(Contains(previous, "Default: " + value + ".")) << previous;
    }
    EXPECT_EQ(keys, 5);
}

TEST(ReleaseArchive, AGameRunFromTheInstalledArchiveLogsTheDefaultsAndNoFailure) {
    GameFolder game(kUnpacked);
    const auto run = game.run({L"--duration-ms=1500", L"--quiet"});
    ASSERT_EQ(run.exitCode, 0u) << run.output;

    // The warning is the host glue's, for the host's menu interface of version 2: no failure.
    const Lines expected = EVTTest::Concat(
        {{EVTTest::kOutOfDateWarning, EVTTest::kBanner,
          EVTTest::LoadedFromLine(game.plugins() / "Everthrust.dll")},
         EVTTest::DefaultSettingsLines(),
         {"[I] Message listener registered", EVTTest::AddressLibraryInUse(game, "Steam", "decoded here"),
          EVTTest::kRecordsFound}});
    const Lines lines = PluginLogMessages();
    ASSERT_EQ(lines.size(), expected.size() + 1) << Joined(lines);
    EXPECT_EQ(Lines(lines.begin(), lines.end() - 1), expected);
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex(R"(\[I\] Critical pointers found, Player = \d+, )"
                                                          R"(BFuel = \d+, SFuel = \d+)")))
        << lines.back();
    EXPECT_TRUE(std::regex_search(run.output, std::regex(R"(refills boostpack=[1-9])"))) << run.output;
}

// The README's install by hand: the archive unpacked into the game folder, which holds Starfield.exe and the
// real address library file of its version, 1.14.74.0.
TEST(ReleaseArchive, InstalledByHandBesideTheRealAddressLibraryItFindsThePlayerAndTopsUpBothFuels) {
    const auto real = EVTTest::RealDataFile("versionlib-1-14-74-0.bin");
    SKIP_WITHOUT_REAL_FILE(real);
    GameFolder game(kUnpacked);
    std::filesystem::copy_file(real, game.plugins() / real.filename());
    const auto executable = game.path() / "Starfield.exe";
    std::filesystem::copy_file(game.path() / "StarfieldSim.exe", executable);
    const auto run =
        EVTTest::RunChild(executable,
                          {L"--keep-addresslib", L"--no-drain", L"--load-after=0", L"--boost=10/100",
                           L"--ship-fuel=0.5/2", L"--duration-ms=1000", L"--quiet"},
                          game.path());
    ASSERT_EQ(run.exitCode, 0u) << std::hex << run.exitCode << "\n" << run.output;

    const Lines lines = PluginLogMessages();
    EXPECT_GT(
        EVTTest::CountPluginLogLines("[I] Critical pointers found, Player = ", EVTTest::LineMatch::start), 0)
        << Joined(lines);
    EXPECT_TRUE(Contains(run.output, "final boostpack 100/100")) << run.output;
    EXPECT_TRUE(Contains(run.output, "final ship 2/2")) << run.output;
}

} // namespace
