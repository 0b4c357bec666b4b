// The fault table: what players' folders and other plugins can do to Everthrust, each row a fresh run of the
// simulated game with its documented outcome. Settings faults keep defaults with their failure lines;
// address library faults end through the fatal path with exit code 1 and the exact message; the shared
// table works or ends the same way. No row may end in a crash code or run into the time limit.

#include "AddressLibraryMessages.h"
#include "AddressLibraryTestSupport.h"
#include "ExecutableImageSize.h"
#include "GameFolder.h"
#include "LockedFile.h"
#include "PluginLoadLog.h"
#include "REL/AddressLibraryEncoder.h"
#include "RealDataFiles.h"
#include "SFSE/Fatal.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

namespace {

using EVTTest::ChildResult;
using EVTTest::Contains;
using EVTTest::GameFolder;
using EVTTest::LockedFile;
using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

using EVTTest::kBanner;
using EVTTest::kOutOfDateWarning;
constexpr char kLibraryFile[] = "versionlib-1-14-74-0.bin";

// How a row's file stands in the plugin folder.
enum class Shape { file, folder, locked };

// Puts the bytes in place under the name and returns what must live as long as the run: the lock, if any.
std::unique_ptr<LockedFile> Place(const std::filesystem::path& file, Shape shape, std::string_view bytes) {
    if (shape == Shape::folder) {
        std::filesystem::create_directories(file);
        return nullptr;
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return shape == Shape::locked ? std::make_unique<LockedFile>(file) : nullptr;
}

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A crash shows as an exception code (0xC0000005 and the like), a hang as the child's time limit.
void ExpectEndedWith(const ChildResult& run, unsigned long exitCode) {
    EXPECT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.exitCode, exitCode) << std::hex << run.exitCode << "\n" << run.output;
}

// Settings file.

struct SettingsCase {
    const char* name;
    Shape shape;
    // Made when the row runs, so the large files are not built in every test process.
    std::function<std::string()> bytes;
    Lines settingsLines; // between the banner's and the listener's lines; "{ini}" stands for the file's path
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.name;
}

Lines Read(std::initializer_list<const char*> lines) {
    return Lines(lines.begin(), lines.end());
}

const Lines kAllDefaultsWithFailures = EVTTest::DefaultSettingsLinesWithFailures();
const Lines kReadError = {"[I] Config read error, all settings set to default"};

Lines TooLarge(std::uint64_t size) {
    return {"[I] Settings file {ini} is " + std::to_string(size) +
                " bytes, larger than the limit of 1 MiB, so it is not read",
            kReadError[0]};
}

// The size limit's own size, 1 MiB: read.
std::string OneLineUpToTheLimit() {
    const std::string start = "[Boostpack]\nfLowValue = 40.";
    return start + std::string(1024 * 1024 - start.size() - 2, '0') + "1\n";
}

constexpr char kAllFive[] = "[General]\r\niSleepTime = 10\r\n[Boostpack]\r\nbEnabled = false\r\n"
                            "fLowValue = 40\r\n[Spaceship]\r\nbEnabled = false\r\nfLowValue = 0.5\r\n";

std::function<std::string()> Text(std::string text) {
    return [text] { return text; };
}

std::string BinaryGarbage() {
    std::string bytes(64 * 1024, '\0');
    std::uint32_t state = 0x9E3779B9;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The settings at the start and the last value at the very end, 10 MB of other sections' lines between.
std::string TenMegabytes() {
    std::string text = "[General]\niSleepTime = 10\n[Boostpack]\nbEnabled = false\nfLowValue = 40\n"
                       "[Spaceship]\nbEnabled = false\n[Padding]\n";
    const std::string line = "sFiller = 0123456789012345678901234567890123456789 ; and a comment\n";
    while (text.size() < 10 * 1024 * 1024) {
        text += line;
    }
    return text + "[Spaceship]\nfLowValue = 0.5\n";
}

std::string Utf16WithByteOrderMark(std::string_view ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

const SettingsCase kSettingsCases[] = {
    {"AFolderOfThatName", Shape::folder, Text(""), kReadError},
    {"LockedByAnotherProcess", Shape::locked, Text(kAllFive), kReadError},
    // One line of the garbage happens to read as a section header: named, its bytes shown as codes.
    {"BinaryGarbage", Shape::file, BinaryGarbage,
     EVTTest::Concat(
         {kAllDefaultsWithFailures,
          {R"([I] Unknown section [\xB3\xAE\xA1lj\x94/\x1C\x85Q\xC3\xE6\xC3\xBD )"
           R"(\xC8\xE7\xD7\xE8\xDA\xB0\x15\xE7U\xDB\xDAg<\xD6] in the settings file, ignored)"}})},
    // Above the size limit, so not read at all, the values at its start neither.
    {"TenMegabytesLong", Shape::file, TenMegabytes, TooLarge(10485838)},
    // A number of a million digits: 40.000...0001, in a file 29 bytes above the limit, and one exactly at it.
    {"OneLineOfOneMegabyte", Shape::file,
     [] { return "[Boostpack]\nfLowValue = 40." + std::string(1024 * 1024, '0') + "1\n"; },
     TooLarge(1048605)},
    {"OneLineUpToTheSizeLimit", Shape::file, OneLineUpToTheLimit,
     Read({"[I] Failed to read [General]iSleepTime ini value",
           "[I] [General]iSleepTime is not in the settings file, so its default is used",
           "[I] Int value [General]iSleepTime is 50", "[I] Failed to read [Boostpack]bEnabled ini value",
           "[I] [Boostpack]bEnabled is not in the settings file, so its default is used",
           "[I] Bool value [Boostpack]bEnabled is true", "[I] Float value [Boostpack]fLowValue is 40",
           "[I] Failed to read [Spaceship]bEnabled ini value",
           "[I] [Spaceship]bEnabled is not in the settings file, so its default is used",
           "[I] Bool value [Spaceship]bEnabled is true", "[I] Failed to read [Spaceship]fLowValue ini value",
           "[I] [Spaceship]fLowValue is not in the settings file, so its default is used",
           "[I] Float value [Spaceship]fLowValue is 1"})},
    // The file is read as bytes: its NULs are dropped, but the byte order mark stays in front of the first
    // header, which then opens no section, so the first section's settings keep their defaults.
    {"Utf16WithByteOrderMark", Shape::file, [] { return Utf16WithByteOrderMark(kAllFive); },
     Read({"[I] Failed to read [General]iSleepTime ini value",
           "[I] [General]iSleepTime is not in the settings file, so its default is used",
           "[I] Int value [General]iSleepTime is 50", "[I] Bool value [Boostpack]bEnabled is false",
           "[I] Float value [Boostpack]fLowValue is 40", "[I] Bool value [Spaceship]bEnabled is false",
           "[I] Float value [Spaceship]fLowValue is 0.5"})},
    // Values have no inline comments: numbers stop before them, but "false ; off" is no bool.
    {"CopiedFromAWebPageWithComments", Shape::file,
     Text("[General]\r\niSleepTime = 100 ; ms between checks\r\n[Boostpack]\r\nbEnabled = false ; off\r\n"
          "fLowValue = 40 ; percent\r\n[Spaceship]\r\nbEnabled = false ; off\r\nfLowValue = 0.5 ; units\r\n"),
     Read({"[I] Int value [General]iSleepTime is 100", "[I] Failed to read [Boostpack]bEnabled ini value",
           "[I] [Boostpack]bEnabled holds \"false ; off\", which does not read as a bool: a comment after a "
           "value is not allowed; its default is used",
           "[I] Bool value [Boostpack]bEnabled is true", "[I] Float value [Boostpack]fLowValue is 40",
           "[I] Failed to read [Spaceship]bEnabled ini value",
           "[I] [Spaceship]bEnabled holds \"false ; off\", which does not read as a bool: a comment after a "
           "value is not allowed; its default is used",
           "[I] Bool value [Spaceship]bEnabled is true", "[I] Float value [Spaceship]fLowValue is 0.5"})},
};

class SettingsFault : public testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFault, KeepsDefaultsWithFailureLinesAndLoads) {
    const SettingsCase& c = GetParam();
    GameFolder game;
    const auto lock = Place(game.plugins() / "Everthrust.ini", c.shape, c.bytes());
    const auto run = game.run({L"--duration-ms=0", L"--messages=", L"--quiet"});
    ExpectEndedWith(run, 0);
    EXPECT_TRUE(Contains(run.output, "SFSEPlugin_Load -> true")) << run.output;
    Lines expected{kOutOfDateWarning, kBanner, EVTTest::LoadedFromLine(game.plugins() / "Everthrust.dll")};
    for (std::string line : c.settingsLines) {
        if (const auto at = line.find("{ini}"); at != std::string::npos) {
            line.replace(at, 5, (game.plugins() / "Everthrust.ini").string());
        }
        expected.push_back(line);
    }
    expected.push_back("[I] Message listener registered");
    EXPECT_EQ(EVTTest::PluginLoadLines(), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsFault, testing::ValuesIn(kSettingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Address library file.

struct LibraryCase {
    const char* name;
    Shape shape;
    // Empty when the real file it is made from is not here.
    std::function<std::optional<Bytes>()> bytes;
    // The message, given the file's full path.
    std::function<std::string(const std::filesystem::path&)> message;
    // A damaged count must be caught before any mapping is asked for.
    bool noMapping = false;
};

void PrintTo(const LibraryCase& c, std::ostream* os) {
    *os << c.name;
}

// The header (45 bytes, with the default name) and four entries of different lengths.
Bytes SmallLibrary(std::optional<std::uint32_t> count = std::nullopt) {
    REL::database::EncoderHeader header;
    header.version = REL::Version(1, 14, 74, 0);
    header.address_count = count;
    REL::database::Encoder encoder(header);
    encoder.add(86125, 0x1000);
    encoder.add(86126, 0x1008);
    encoder.add(173851, 0x2345678);
    encoder.add(865059, 0x123456789A);
    return encoder.bytes();
}

constexpr std::size_t kSmallHeader = 45;

Bytes Cut(Bytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

Bytes WithNameLength(std::uint32_t length) {
    Bytes bytes = SmallLibrary();
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[20 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    return bytes;
}

Bytes WithEntries(std::uint32_t pointerSize, const Bytes& rawLastEntry) {
    REL::database::EncoderHeader header;
    header.version = REL::Version(1, 14, 74, 0);
    header.pointer_size = pointerSize;
    header.address_count = 3;
    REL::database::Encoder encoder(header);
    encoder.add_coded(0, 0, false, 86125, 0x1000);
    encoder.add_coded(1, 1, false, 86126, 0x1001);
    encoder.add_raw(rawLastEntry);
    return encoder.bytes();
}

std::function<std::optional<Bytes>()> Fixed(Bytes bytes) {
    return [bytes] { return std::optional<Bytes>(bytes); };
}

std::function<std::optional<Bytes>()> RealFile(const char* name) {
    return [name]() -> std::optional<Bytes> {
        const auto file = EVTTest::RealDataFile(name);
        if (!std::filesystem::is_regular_file(file)) {
            return std::nullopt;
        }
        return EVTTest::ReadBytes(file);
    };
}

std::function<std::string(const std::filesystem::path&)> Message(std::string message) {
    return [message](const std::filesystem::path&) { return message; };
}

std::string ShortFile(const std::filesystem::path& file) {
    return EVTTest::address_library_load::StreamFailureMessage(file, "1.14.74.0", "steam_api64");
}

const LibraryCase kLibraryCases[] = {
    {"CutInTheFormatNumber", Shape::file, Fixed(Cut(SmallLibrary(), 2)), ShortFile},
    {"CutInTheName", Shape::file, Fixed(Cut(SmallLibrary(), 30)), ShortFile},
    {"CutInTheCount", Shape::file, Fixed(Cut(SmallLibrary(), kSmallHeader - 1)), ShortFile},
    {"CutBeforeTheFirstEntry", Shape::file, Fixed(Cut(SmallLibrary(), kSmallHeader)), ShortFile, true},
    {"CutInTheLastEntry", Shape::file, Fixed(Cut(SmallLibrary(), SmallLibrary().size() - 1)), ShortFile},
    {"ACountFarLargerThanTheFile", Shape::file, Fixed(SmallLibrary(0xFFFFFFFF)), ShortFile, true},
    {"ANameLengthOf2To31", Shape::file, Fixed(WithNameLength(0x80000000)), ShortFile},
    {"ANameLengthOf2To32Minus1", Shape::file, Fixed(WithNameLength(0xFFFFFFFF)), ShortFile},
    {"PointerSizeZeroWithAScaledEntry", Shape::file, Fixed(WithEntries(0, {0x91})),
     [](const std::filesystem::path& file) {
         return "Failed to decode the address library file " + SFSE::wide_to_utf8(file.wstring()).value() +
                ": entry 2 has a scaled offset, but the file's pointer size is 0.";
     }},
    {"TheReservedBitInTheLastEntry", Shape::file, Fixed(WithEntries(8, {0x08})), Message("unhandled type")},
    {"AFolderOfThatName", Shape::folder, Fixed({}), Message("failed to open address library file")},
    {"LockedByAnotherProcess", Shape::locked, Fixed(SmallLibrary()),
     Message("failed to open address library file")},
    {"ReplacedByAnOlderVersionsFile", Shape::file, RealFile("versionlib-1-7-23-0.bin"),
     Message("Address library version mismatch.\nRead-in: 1.7.23.0")},
    {"ReplacedByANewerFormatsFile", Shape::file, RealFile("versionlib-1-15-222-0.bin"),
     Message(EVTTest::address_library_load::UnsupportedFormatMessage(5))},
};

class AddressLibraryFault : public testing::TestWithParam<LibraryCase> {};

TEST_P(AddressLibraryFault, EndsThroughTheFatalPathWithItsMessage) {
    const LibraryCase& c = GetParam();
    const std::optional<Bytes> bytes = c.bytes();
    if (!bytes) {
        GTEST_SKIP() << "no real address library file for " << c.name;
    }
    GameFolder game;
    const auto file = game.plugins() / kLibraryFile;
    const auto lock =
        Place(file, c.shape, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));

    // Without its own check the host starts the plugin even where that check would refuse it (a folder of the
    // name, a locked file), so every row shows the plugin's own handling.
    const auto run = game.run({L"--keep-addresslib", L"--no-addresslib-check", L"--load-after=0",
                               L"--duration-ms=300", L"--quiet"});
    ExpectEndedWith(run, 1);
    EXPECT_TRUE(std::regex_search(
        run.output, std::regex(R"(\[message box\] title=Everthrust\.dll text=[\w/.]+\(\d+\): )")))
        << run.output;
    EXPECT_TRUE(Contains(run.output, "): " + c.message(file) + "\n")) << run.output;
    if (c.noMapping) {
        EXPECT_FALSE(Contains(run.output, "mapping: ")) << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AddressLibraryFault, testing::ValuesIn(kLibraryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Offsets the game's image has no place for. The game leaves such an entry point unplaced, so the plugin
// meets the file's offset as it stands; a call, read or write there would crash the run.

struct MisplacedCase {
    const char* name;
    std::uint64_t recordLookup;
    std::uint64_t currentShip;
    std::uint64_t playerVariable;
    // The message after "The address library gives identifier ".
    std::string message;
};

void PrintTo(const MisplacedCase& c, std::ostream* os) {
    *os << c.name;
}

// Offsets 0x3000000 to 0x3000010 lie in the game's executable section for placed functions, 0x4000000 in its
// writable one; "{image}" stands for the image's size, and an offset of kPastTheImage for 4 KiB past its end.
constexpr std::uint64_t kPastTheImage = ~std::uint64_t{0};
const std::string kMisplacedTail =
    ".\nThe address library file is damaged, or another plugin shared a faulty "
    "table; nothing was called, read or written there.";

const MisplacedCase kMisplacedCases[] = {
    {"AFunctionPastTheImage", kPastTheImage, 0x3000010, 0x4000000,
     "86125 the offset {past}, which lies outside the {image} bytes of the image of StarfieldSim.exe"},
    {"AFunctionInTheImagesHeaders", 0x10, 0x3000010, 0x4000000,
     "86125 the offset 0x10, which lies in no executable section of StarfieldSim.exe"},
    {"AFunctionInTheDataSection", 0x3000000, 0x4000010, 0x4000000,
     "173851 the offset 0x4000010, which lies in no executable section of StarfieldSim.exe"},
    {"TheVariableInTheCodeSection", 0x3000000, 0x3000010, 0x3000020,
     "865059 the offset 0x3000020, which lies in no writable section of StarfieldSim.exe"},
    {"TheVariablePastTheImage", 0x3000000, 0x3000010, kPastTheImage,
     "865059 the offset {past}, which lies outside the {image} bytes of the image of StarfieldSim.exe"},
};

class MisplacedOffsetFault : public testing::TestWithParam<MisplacedCase> {};

std::string UpperHex(std::uint64_t value) {
    std::ostringstream text;
    text << "0x" << std::uppercase << std::hex << value;
    return text.str();
}

TEST_P(MisplacedOffsetFault, EndsThroughTheFatalPathNamingTheIdentifierTheOffsetAndTheModule) {
    const MisplacedCase& c = GetParam();
    GameFolder game;
    const std::uint64_t image = EVTTest::ImageSize(game.path() / "StarfieldSim.exe");
    const auto offset = [image](std::uint64_t given) {
        return given == kPastTheImage ? image + 0x1000 : given;
    };
    const Bytes bytes = EVTTest::address_library::LibraryFile(REL::Version(1, 14, 74, 0),
                                                              {{86125, offset(c.recordLookup)},
                                                               {173851, offset(c.currentShip)},
                                                               {865059, offset(c.playerVariable)}});
    Place(game.plugins() / kLibraryFile, Shape::file,
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::string message = "The address library gives identifier " + c.message + kMisplacedTail;
    for (const auto& [mark, value] : {std::pair{"{past}", image + 0x1000}, std::pair{"{image}", image}}) {
        if (const auto at = message.find(mark); at != std::string::npos) {
            message.replace(at, std::string_view(mark).size(), UpperHex(value));
        }
    }

    const auto run = game.run(
        {L"--keep-addresslib", L"--leave-unplaced", L"--load-after=0", L"--duration-ms=300", L"--quiet"});
    ExpectEndedWith(run, 1);
    EXPECT_TRUE(Contains(run.output, ", left unplaced\n")) << run.output;
    EXPECT_TRUE(Contains(run.output, "): " + message + "\n")) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Table, MisplacedOffsetFault, testing::ValuesIn(kMisplacedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The shared table.

struct SharedTableCase {
    const char* name;
    int pluginCopies;
    std::vector<std::wstring> options;
    unsigned long exitCode;
    int mappingsCreated;
    std::vector<std::string> shown; // lines that must be in the output
};

void PrintTo(const SharedTableCase& c, std::ostream* os) {
    *os << c.name;
}

// The simulated game's table is 4096 records, exactly one 64 KiB granule, and every view a plugin maps is
// followed by an inaccessible granule: reading past the table's end would crash the run.
const SharedTableCase kSharedTableCases[] = {
    // The view cannot be mapped at the size the file asks for, neither on opening nor on the second try.
    {"ASmallerMappingOfTheName",
     1,
     {L"--foreign-mapping=small"},
     1,
     0,
     {"mapping: view 65536 bytes -> failed", "): failed to create shared mapping\n"}},
    // A table that is found is taken as it is; the search stays inside it and finds nothing.
    {"AnUnsortedMappingOfTheRightSize",
     1,
     {L"--foreign-mapping=unsorted"},
     1,
     0,
     {"mapping: view 65536 bytes -> ok",
      "): " + EVTTest::address_library_load::MissingIdMessage(86125) + "\n"}},
    // Another program's table, sorted, but with the entry points where no game has them: the first one the
    // worker resolves is refused before it is called.
    {"AForeignTableWithOffsetsPastTheImage",
     1,
     {L"--foreign-mapping=outside"},
     1,
     0,
     {"mapping: view 65536 bytes -> ok", "): The address library gives identifier 86125 the offset 0x",
      ", which lies outside the 0x", " bytes of the image of StarfieldSim.exe" + kMisplacedTail + "\n"}},
    {"AForeignTableWithOffsetsInTheImagesHeaders",
     1,
     {L"--foreign-mapping=header"},
     1,
     0,
     {"mapping: view 65536 bytes -> ok",
      "): The address library gives identifier 86125 the offset 0x10, which lies in no executable section of "
      "StarfieldSim.exe" +
          kMisplacedTail + "\n"}},
    {"EightCopiesLoadingAtOnce",
     8,
     {},
     0,
     1,
     {"mapping views: 8 of 65536 bytes, alike, sorted", "worker 8: running", "final boostpack 100/100",
      "final ship 2/2", "unexpected calls: 0"}},
    {"TwoWorkersInOnePlugin",
     1,
     {L"--messages=0,0"},
     0,
     1,
     {"mapping views: 1 of 65536 bytes, alike, sorted", "worker 2: running", "final boostpack 100/100",
      "final ship 2/2", "unexpected calls: 0"}},
};

class SharedTableFault : public testing::TestWithParam<SharedTableCase> {};

TEST_P(SharedTableFault, WorksOrEndsThroughTheFatalPath) {
    const SharedTableCase& c = GetParam();
    GameFolder game;
    for (int copy = 2; copy <= c.pluginCopies; ++copy) {
        game.add_plugin_copy("EverthrustCopy" + std::to_string(copy) + ".dll");
    }
    std::vector<std::wstring> options = c.options;
    options.insert(options.end(), {L"--no-drain", L"--load-after=0", L"--duration-ms=400", L"--boost=10/100",
                                   L"--ship-fuel=0.5/2", L"--quiet"});
    const auto run = game.run(options);
    ExpectEndedWith(run, c.exitCode);
    EXPECT_EQ(Occurrences(run.output, "mapping: create "), c.mappingsCreated) << run.output;
    for (const std::string& line : c.shown) {
        EXPECT_TRUE(Contains(run.output, line)) << line << "\n" << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SharedTableFault, testing::ValuesIn(kSharedTableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program takes the shared table's lock before the plugin loads and never lets go: after its bounded
// wait the worker says why it waited and works from a private copy, without touching the shared mapping.
TEST(SharedTableLockHeldElsewhere, TheWorkerWarnsOnceThenTopsUpFromAPrivateCopy) {
    GameFolder game;
    const auto run = game.run({L"--hold-table-lock", L"--no-drain", L"--load-after=0", L"--duration-ms=8000",
                               L"--tick-ms=200", L"--boost=10/100", L"--ship-fuel=0.5/2", L"--quiet"});
    ExpectEndedWith(run, 0);
    EXPECT_TRUE(Contains(run.output, "table lock: held to the end of the run")) << run.output;
    EXPECT_TRUE(Contains(run.output, "final boostpack 100/100")) << run.output;
    EXPECT_TRUE(Contains(run.output, "final ship 2/2")) << run.output;
    EXPECT_FALSE(Contains(run.output, "mapping: ")) << run.output;
    EXPECT_EQ(EVTTest::CountPluginLogLines(EVTTest::kTableStillBeingMade, EVTTest::LineMatch::whole), 1)
        << EVTTest::ReadPluginLog();
    EXPECT_EQ(EVTTest::CountPluginLogLines(
                  EVTTest::AddressLibraryInUse(game, "Steam", "decoded here into a private copy"),
                  EVTTest::LineMatch::whole),
              1)
        << EVTTest::ReadPluginLog();
}

} // namespace
