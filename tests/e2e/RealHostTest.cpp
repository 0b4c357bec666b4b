// What the simulated host does by default as the real script extender does, each scenario in a fresh run:
// its menu interface of version 2, its own version word, the two moments of its messages, and its own
// address library check before the plugin loads. Each has an option that switches it off.

#include "AddressLibraryMessages.h"
#include "GameFolder.h"
#include "PluginLoadLog.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>

#include <gtest/gtest.h>

namespace {

using EVTTest::Contains;
using EVTTest::GameFolder;
using EVTTest::PluginLogFile;
using EVTTest::PluginLogMessages;
using Lines = std::vector<std::string>;

using EVTTest::kBanner;
using EVTTest::kOutOfDateWarning;

TEST(RealHost, TheLogBeginsWithTheWarningForTheMenuInterfaceOfVersionTwo) {
    struct Case {
        std::vector<std::wstring> options;
        std::string menu;
        Lines start;
    };
    const Case cases[] = {
        {{}, "host: query interface 3 -> menu v2", {kOutOfDateWarning, kBanner}},
        {{L"--menu-version=1"}, "host: query interface 3 -> menu v1", {kBanner}},
    };
    for (const Case& c : cases) {
        GameFolder game;
        // As the demo plays, with the time shortened.
        std::vector<std::wstring> options = c.options;
        options.insert(options.end(), {L"--duration-ms=1200", L"--quiet"});
        const auto run = game.run(options);
        EXPECT_TRUE(Contains(run.output, c.menu + "\n")) << run.output;
        EXPECT_TRUE(std::regex_search(run.output, std::regex("refills boostpack=[1-9]"))) << run.output;
        const Lines lines = PluginLogMessages();
        ASSERT_GE(lines.size(), c.start.size()) << run.output;
        EXPECT_EQ(Lines(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(c.start.size())), c.start);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), kOutOfDateWarning),
                  std::count(c.start.begin(), c.start.end(), kOutOfDateWarning));
    }
}

TEST(RealHost, TheLoadInterfaceCarriesTheHostsOwnVersionWord) {
    struct Case {
        std::vector<std::wstring> options;
        const char* shown;
    };
    for (const Case& c :
         {Case{{}, "host: version 0.2.16.0 (0x00020100), game version 1.14.74.0 (0x010E04A0)"},
          Case{{L"--host-version=0.2.0.0"}, "host: version 0.2.0.0 (0x00020000), game version"}}) {
        GameFolder game;
        std::vector<std::wstring> options = c.options;
        options.insert(options.end(), {L"--duration-ms=0", L"--messages=", L"--quiet"});
        const auto run = game.run(options);
        EXPECT_TRUE(Contains(run.output, c.shown)) << run.output;
        // The plugin does not read the word: it loads under either.
        EXPECT_TRUE(Contains(run.output, "SFSEPlugin_Load -> true")) << run.output;
    }
}

// Where each event stands in the output, and its time on the timeline; npos and -1 when it is missing.
struct Seen {
    std::size_t at = std::string::npos;
    double seconds = -1.0;
};

Seen Find(const std::string& output, const std::string& event) {
    std::smatch match;
    if (!std::regex_search(output, match, std::regex(R"(t=(\d+\.\d+)s  )" + event))) {
        return {};
    }
    return {static_cast<std::size_t>(match.position(0)), std::stod(match[1])};
}

int Occurrences(const std::string& text, const std::regex& pattern) {
    return static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

TEST(RealHost, SendsMessagesZeroAndOneAtLoadAndTwoAndThreeAfterTheDataLoad) {
    GameFolder game;
    // The game drains the boostpack from its first tick on, which marks where play begins.
    const auto run = game.run({L"--load-after=3", L"--duration-ms=1500"});
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    const Seen firstTick = Find(run.output, R"(boostpack  \S+ \(boosting\))");
    const Seen dataLoaded = Find(run.output, R"(data loaded \(record lookup 4\))");
    const Seen messages[] = {Find(run.output, "host: message type 0 -> plugin handle 1"),
                             Find(run.output, "host: message type 1 -> plugin handle 1"),
                             Find(run.output, "host: message type 2 -> plugin handle 1"),
                             Find(run.output, "host: message type 3 -> plugin handle 1")};
    ASSERT_NE(firstTick.at, std::string::npos) << run.output;
    ASSERT_NE(dataLoaded.at, std::string::npos) << run.output;
    for (const Seen& message : messages) {
        ASSERT_NE(message.at, std::string::npos) << run.output;
    }
    EXPECT_LT(messages[0].at, messages[1].at) << run.output;
    EXPECT_LT(messages[1].at, dataLoaded.at) << run.output;
    EXPECT_LT(dataLoaded.at, messages[2].at) << run.output;
    EXPECT_LT(messages[2].at, messages[3].at) << run.output;
    // At load means before the game plays, however long the load took.
    EXPECT_LT(messages[1].at, firstTick.at) << run.output;
    EXPECT_GE(messages[2].seconds, dataLoaded.seconds) << run.output;
    EXPECT_EQ(Occurrences(run.output, std::regex("host: message type")), 4) << run.output;
    EXPECT_EQ(EVTTest::CountPluginLogLines(EVTTest::kRecordsFound, EVTTest::LineMatch::whole), 1);
}

TEST(RealHost, AListOfMessagesIsAllSentAtLoadAndNothingAfterTheDataLoad) {
    GameFolder game;
    const auto run = game.run({L"--no-drain", L"--load-after=0", L"--duration-ms=800", L"--messages=2,0"});
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    const Seen two = Find(run.output, "host: message type 2 -> plugin handle 1");
    const Seen zero = Find(run.output, "host: message type 0 -> plugin handle 1");
    const Seen dataLoaded = Find(run.output, R"(data loaded \(record lookup 1\))");
    ASSERT_NE(dataLoaded.at, std::string::npos) << run.output;
    EXPECT_LT(two.at, zero.at) << run.output;
    EXPECT_LT(zero.at, dataLoaded.at) << run.output;
    EXPECT_EQ(Occurrences(run.output, std::regex("host: message type")), 2) << run.output;
}

constexpr char kSteamFile[] = "versionlib-1-14-74-0.bin";

// The host's check and what follows it.
struct CheckCase {
    const char* name;
    std::function<void(const GameFolder&)> place;
    std::vector<std::wstring> options;
    bool secondCopy;
    bool disabled;
    std::vector<std::string> shown; // further lines that must be in the output
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

void Nothing(const GameFolder&) {}

std::function<void(const GameFolder&)> EmptyFile(const char* name) {
    return [name](const GameFolder& game) { std::ofstream(game.plugins() / name, std::ios::binary); };
}

constexpr char kDisabledLine[] =
    "\nplugin Everthrust.dll (00000001 Everthrust 01020000) disabled, address library needs to be updated\n";
constexpr char kPrompt[] =
    "[message box] title=Starfield Script Extender text=DLL plugins you have installed "
    "require a new version of the Address Library. Either this is a new install, or "
    "Starfield was just updated. Visit the Address Library webpage for updates?\n";
constexpr char kFailedBox[] =
    "[message box] title=Starfield Script Extender text=Mods you have installed have "
    "failed to load correctly. Check for updates to the mods listed below.\n\n"
    "Everthrust.dll v1.2.0.0: disabled, address library needs to be updated\n";

const CheckCase kCheckCases[] = {
    {"NoFile", Nothing, {L"--keep-addresslib"}, false, true, {}},
    {"AFolderOfTheName",
     [](const GameFolder& game) { std::filesystem::create_directories(game.plugins() / kSteamFile); },
     {L"--keep-addresslib"},
     false,
     true,
     {}},
    // The Steam name, whatever the platform: the Game Pass file alone does not do.
    {"OnlyTheGamePassFile",
     EmptyFile("versionlib-1-14-74-0-1.bin"),
     {L"--keep-addresslib", L"--platform=gamepass"},
     false,
     true,
     {}},
    // One prompt, and one line in the box for each copy.
    {"TwoCopies",
     Nothing,
     {L"--keep-addresslib"},
     true,
     true,
     {"\nplugin EverthrustCopy.dll (00000001 Everthrust 01020000) disabled, address library needs to be "
      "updated\n",
      "\nEverthrust.dll v1.2.0.0: disabled, address library needs to be updated\nEverthrustCopy.dll "
      "v1.2.0.0: "
      "disabled, address library needs to be updated\n"}},
    // The host only opens the file: an empty one passes, and the plugin shows its own box.
    {"AnEmptyFile",
     EmptyFile(kSteamFile),
     {L"--keep-addresslib"},
     false,
     false,
     {"title=Everthrust.dll text=", "Failed to locate an appropriate address library with the path: "}},
    {"SwitchedOff",
     Nothing,
     {L"--keep-addresslib", L"--no-addresslib-check"},
     false,
     false,
     {"title=Everthrust.dll text=", "Failed to find address library file: \n"}},
    // The game writes its own file, and for Game Pass an empty one of the Steam name beside it.
    {"TheGamesOwnFileOnGamePass",
     Nothing,
     {L"--platform=gamepass"},
     false,
     false,
     {"final boostpack 100/100"}},
};

class AddressLibraryCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(AddressLibraryCheck, RefusesThePluginOnlyWhereTheFileDoesNotOpen) {
    const CheckCase& c = GetParam();
    GameFolder game;
    if (c.secondCopy) {
        game.add_plugin_copy("EverthrustCopy.dll");
    }
    c.place(game);
    std::filesystem::remove(PluginLogFile());
    std::vector<std::wstring> options = c.options;
    options.insert(options.end(),
                   {L"--no-drain", L"--boost=10/100", L"--load-after=0", L"--duration-ms=500", L"--quiet"});
    const auto run = game.run(options);
    EXPECT_FALSE(run.timedOut) << run.output;

    EXPECT_EQ(Contains(run.output, kDisabledLine), c.disabled) << run.output;
    EXPECT_EQ(Contains(run.output, kPrompt), c.disabled) << run.output;
    EXPECT_EQ(Contains(run.output,
                       "[message box] title=Starfield Script Extender text=Mods you have installed "
                       "have failed to load correctly."),
              c.disabled)
        << run.output;
    EXPECT_EQ(Contains(run.output, "calling SFSEPlugin_Load"), !c.disabled) << run.output;
    EXPECT_EQ(std::filesystem::exists(PluginLogFile()), !c.disabled);
    if (c.disabled) {
        EXPECT_EQ(run.exitCode, 0u) << run.output;
        EXPECT_LT(run.output.find(kPrompt), run.output.find("text=Mods you have installed")) << run.output;
        EXPECT_EQ(Occurrences(run.output, std::regex(R"(\[message box\] owner)")), 2) << run.output;
        EXPECT_TRUE(Contains(run.output, "calls boostpack: read=0 max=0 write=0")) << run.output;
        if (!c.secondCopy) {
            EXPECT_TRUE(Contains(run.output, kFailedBox)) << run.output;
        }
    }
    for (const std::string& line : c.shown) {
        EXPECT_TRUE(Contains(run.output, line)) << line << "\n" << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AddressLibraryCheck, testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
