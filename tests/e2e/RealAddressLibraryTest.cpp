// The simulated game with an address library file as players install it: the game places its entry points
// at the offsets the file gives, and the real DLL runs on every real file to the refills. Each scenario is a
// fresh game process.

#include "AddressLibraryTestSupport.h"
#include "ExecutableImageSize.h"
#include "ExecutableVersion.h"
#include "GameFolder.h"
#include "GameIdentifiers.h"
#include "REL/AddressLibraryEncoder.h"
#include "REL/AddressLibraryFileName.h"
#include "REL/AddressLibraryFormat.h"
#include "RealDataFiles.h"
#include "SFSE/Fatal.h"
#include "SkipWithoutRealFile.h"
#include "WindowsInclude.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using EVTTest::ChildResult;
using EVTTest::Contains;
using EVTTest::CountPluginLogLines;
using EVTTest::GameFolder;

// The real files in the format the plugin reads: both platforms of the oldest and the newest version.
constexpr const char* kRealFormat2Files[] = {
    "versionlib-1-7-23-0.bin",
    "versionlib-1-7-23-0-1.bin",
    "versionlib-1-14-74-0.bin",
    "versionlib-1-14-74-0-1.bin",
};

// The header of an address library file in the plugin's format, or none (another format, or no file).
std::optional<REL::database::header_t> Format2Header(const std::filesystem::path& file) {
    const std::vector<std::uint8_t> bytes = EVTTest::ReadBytes(file);
    REL::database::MemoryByteSource source(bytes);
    REL::database::header_t header;
    try {
        header.read(source);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return header;
}

// Both fuels below their thresholds and no drain, so each top-up is the plugin's.
std::vector<std::wstring> SteadyGame(std::vector<std::wstring> options) {
    options.insert(options.end(), {L"--keep-addresslib", L"--no-drain", L"--load-after=0", L"--boost=10/100",
                                   L"--ship-fuel=0.5/2", L"--duration-ms=500", L"--quiet"});
    return options;
}

void ExpectBothFuelsToppedUp(const ChildResult& run) {
    EXPECT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.exitCode, 0u) << std::hex << run.exitCode << "\n" << run.output;
    EXPECT_GT(CountPluginLogLines("[I] Critical pointers found, Player = "), 0) << EVTTest::ReadPluginLog();
    EXPECT_TRUE(Contains(run.output, "final boostpack 100/100")) << run.output;
    EXPECT_TRUE(Contains(run.output, "final ship 2/2")) << run.output;
    EXPECT_TRUE(Contains(run.output, "unexpected calls: 0")) << run.output;
}

class RealFile : public testing::TestWithParam<const char*> {};

// The game is given the file's version, as the game of that file is: in its version resource, which the
// plugin checks the file against, and in the host's load interface.
TEST_P(RealFile, TheDllFindsThePlayerAndTopsUpBothFuels) {
    const std::string name = GetParam();
    const auto real = EVTTest::RealDataFile(name);
    SKIP_WITHOUT_REAL_FILE(real);
    const auto header = Format2Header(real);
    ASSERT_TRUE(header) << real;
    const auto parts = REL::addresslib::ParseAddressLibraryFileName(name);
    ASSERT_TRUE(parts) << name;

    GameFolder game;
    std::filesystem::copy_file(real, game.plugins() / name);
    EVTTest::StampExecutableVersion(game.path() / "StarfieldSim.exe", header->version);
    const std::string version = header->version.text(".");
    std::vector<std::wstring> arguments{L"--platform=steam",
                                        L"--game-version=" + SFSE::utf8_to_wide(version).value()};
    if (parts->platform == 1) {
        // The script extender's own loader refuses the Game Pass edition and looks only for the Steam name;
        // where plugins run on Game Pass, nothing but the plugin reads the -1 file.
        arguments = {L"--platform=gamepass", L"--no-addresslib-check", arguments[1]};
    }
    const auto run = game.run(SteadyGame(std::move(arguments)));

    ExpectBothFuelsToppedUp(run);
    for (const char* place :
         {"86125 (record lookup)", "865059 (player variable)", "173851 (current ship query)"}) {
        EXPECT_TRUE(Contains(run.output, std::string(place) + " placed at offset 0x")) << place << run.output;
    }
    EXPECT_TRUE(Contains(run.output, "of Data\\SFSE\\Plugins\\" + name + "\n")) << run.output;
    EXPECT_GT(CountPluginLogLines("is loading into Starfield " + version), 0) << EVTTest::ReadPluginLog();
}

INSTANTIATE_TEST_SUITE_P(Table, RealFile, testing::ValuesIn(kRealFormat2Files), [](const auto& info) {
    std::string name = info.param;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '-' || c == '.'; }, '_');
    return name;
});

TEST(RealFiles, EveryFileInThePluginsFormatIsARowOfTheTable) {
    const auto folder = EVTTest::RealDataFolder();
    if (folder.empty() || !std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no real address library files at " << folder;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!REL::addresslib::ParseAddressLibraryFileName(name) || !Format2Header(entry.path())) {
            continue;
        }
        EXPECT_NE(std::find(std::begin(kRealFormat2Files), std::end(kRealFormat2Files), name),
                  std::end(kRealFormat2Files))
            << name;
    }
}

std::string Hex(std::uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// The file in the order of its identifiers, as the address library's own files are.
void WriteLibrary(const std::filesystem::path& file, std::vector<REL::database::entry_t> entries) {
    REL::database::sort_table(entries);
    const auto bytes = EVTTest::address_library::LibraryFile(REL::Version(1, 14, 74, 0), entries);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Places the game cannot have: the run ends with the setup's exit code before any plugin loads, and says why.

using EVTProcess::game::kCurrentShipId;
using EVTProcess::game::kPlayerVariableId;
using EVTProcess::game::kRecordLookupId;

// Stands for the first offset past the game's image, known once the game is copied; "{image}" in a reason
// stands for it too.
constexpr std::uint64_t kImageEnd = ~std::uint64_t{0};

struct PlacementCase {
    const char* name;
    std::uint64_t recordLookup;
    std::uint64_t currentShip;
    std::uint64_t playerVariable;
    // The start of the line that says why.
    std::string reason;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

// The game's image holds an executable and a writable section for the places, both well inside its image,
// with the real files' offsets in them: 0x3000000 and 0x3000010 lie in the one, 0x4000000 in the other.
const PlacementCase kPlacementCases[] = {
    {"InTheGamesOwnCode", 0x1000, 0x3000000, 0x4000000,
     "cannot place identifier 86125 (record lookup) at offset 0x1000: it lies outside the game's executable "
     "section for placed functions, 0x"},
    {"AVariableInTheCodeSection", 0x3000000, 0x3000010, 0x3000020,
     "cannot place identifier 865059 (player variable) at offset 0x3000020: it lies outside the game's "
     "writable section for placed variables, 0x"},
    {"AFunctionInTheDataSection", 0x3000000, 0x4000000, 0x4000010,
     "cannot place identifier 173851 (current ship query) at offset 0x4000000: it lies outside the game's "
     "executable section for placed functions, 0x"},
    {"BeyondTheAddressSpace", 0x3000000, 0x3001000, 0x7FFFFFFFFFFF0000,
     "cannot place identifier 865059 (player variable) at offset 0x7fffffffffff0000: it lies outside the "
     "game's image of {image} bytes"},
    {"TwoIdentifiersInOnePlace", 0x3000000, 0x3000008, 0x4000000,
     "cannot place identifier 173851 (current ship query) at offset 0x3000008: it overlaps identifier 86125 "
     "(record lookup)"},
    {"JustPastTheImage", kImageEnd, 0x3000000, 0x4000000,
     "cannot place identifier 86125 (record lookup) at offset {image}: it lies outside the game's image of "
     "{image} bytes"},
};

class UnplaceableOffset : public testing::TestWithParam<PlacementCase> {};

TEST_P(UnplaceableOffset, EndsTheSetupWithItsReasonBeforeAnyPluginLoads) {
    const PlacementCase& c = GetParam();
    GameFolder game;
    const std::uint64_t image = EVTTest::ImageSize(game.path() / "StarfieldSim.exe");
    const auto resolve = [image](std::uint64_t offset) { return offset == kImageEnd ? image : offset; };
    WriteLibrary(game.plugins() / "versionlib-1-14-74-0.bin",
                 {{kRecordLookupId, resolve(c.recordLookup)},
                  {kCurrentShipId, resolve(c.currentShip)},
                  {kPlayerVariableId, resolve(c.playerVariable)}});
    std::string reason = c.reason;
    for (auto at = reason.find("{image}"); at != std::string::npos; at = reason.find("{image}")) {
        reason.replace(at, 7, Hex(image));
    }

    const auto run = game.run({L"--keep-addresslib", L"--load-after=0", L"--duration-ms=300", L"--quiet"});
    EXPECT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.exitCode, 2u) << std::hex << run.exitCode << "\n" << run.output;
    EXPECT_TRUE(Contains(run.output, "address library: " + reason)) << run.output;
    EXPECT_FALSE(Contains(run.output, "calling SFSEPlugin_Load")) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Table, UnplaceableOffset, testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The player variable moved to the file's offset keeps what the game's options put in it.
TEST(KeptLibrary, ANullPlayerIsWhatThePluginFindsAtTheFilesPlayerVariable) {
    const auto real = EVTTest::RealDataFile("versionlib-1-14-74-0.bin");
    SKIP_WITHOUT_REAL_FILE(real);
    GameFolder game;
    std::filesystem::copy_file(real, game.plugins() / real.filename());
    const auto run = game.run(SteadyGame({L"--null-player"}));
    EXPECT_EQ(run.exitCode, 0u) << std::hex << run.exitCode << "\n" << run.output;
    EXPECT_GT(
        CountPluginLogLines("[I] Critical pointer(s) not found, Player = false, BFuel = true, SFuel = true"),
        0)
        << EVTTest::ReadPluginLog();
    EXPECT_TRUE(Contains(run.output, "calls boostpack: read=0 max=0 write=0")) << run.output;
}

// A file the decoder refuses places nothing: the game says why, and the plugin stops with its own message.
TEST(KeptLibrary, AFileOfANewerFormatPlacesNothingAndTheGameSaysWhy) {
    const auto real = EVTTest::RealDataFile("versionlib-1-15-222-0.bin");
    SKIP_WITHOUT_REAL_FILE(real);
    GameFolder game;
    std::filesystem::copy_file(real, game.plugins() / "versionlib-1-14-74-0.bin");

    const auto run = game.run({L"--keep-addresslib", L"--load-after=0", L"--duration-ms=300", L"--quiet"});
    EXPECT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.exitCode, 1u) << std::hex << run.exitCode << "\n" << run.output;
    EXPECT_TRUE(Contains(run.output,
                         "address library: nothing placed, this game's file gives no table: address "
                         "library format 5 is not the supported format 2\n"))
        << run.output;
    EXPECT_TRUE(Contains(run.output, "Unsupported address library format: 5")) << run.output;
}

// An identifier the file lacks is left to the plugin, which stops the game with its own message.
TEST(KeptLibrary, WithoutThePlayerVariableTheOtherEntryPointsArePlacedAndThePluginReportsIt) {
    GameFolder game;
    WriteLibrary(game.plugins() / "versionlib-1-14-74-0.bin",
                 {{kRecordLookupId, 0x3000000}, {kCurrentShipId, 0x3000010}});

    const auto run = game.run({L"--keep-addresslib", L"--load-after=0", L"--duration-ms=300", L"--quiet"});
    EXPECT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.exitCode, 1u) << std::hex << run.exitCode << "\n" << run.output;
    EXPECT_TRUE(Contains(run.output, "address library: identifier 865059 (player variable) is not in "
                                     "Data\\SFSE\\Plugins\\versionlib-1-14-74-0.bin, left unplaced"))
        << run.output;
    EXPECT_TRUE(Contains(run.output, "Failed to find the id within the address library: 865059"))
        << run.output;
}

} // namespace
