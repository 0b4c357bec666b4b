/*
 * Turns the command line into the settings of a run. Small readers each turn the text of one value
 * into an optional that is empty when the text is bad, and AddValue wraps a reader in a CLI11
 * callback that writes straight into the settings or raises a parse error. ParseOptions starts
 * from the default settings, registers the options in three groups, hands the words to CLI11 and
 * then checks the limits that the readers do not know. Its result holds either the settings or a
 * text to show, so parse errors do not leave it as exceptions.
 */
#include "run/Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace EVTSim {

namespace {

// The whole text must be decimal digits. from_chars takes no plus sign or leading blank, "12x"
// fails because the end is not reached, and 4294967296 fails as out of range.
std::optional<std::uint32_t> ParseUnsigned(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Accepts "nan" and "inf" as well, so a test can hand the plugin values that are not numbers.
std::optional<float> ParseFloat(std::string_view text) {
    // strtof needs a terminating zero, which a string_view does not promise, hence the copy. It
    // stops at the first character it cannot use, so the end pointer shows whether the whole text
    // was a number.
    const std::string copy(text);
    char* end = nullptr;
    const float value = std::strtof(copy.c_str(), &end);
    if (copy.empty() || end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
    return value;
}

// Splits at the first slash: "50/100" gives current 50 and maximum 100. A second slash falls into
// the maximum and makes it fail. The two numbers are not compared with each other, so a current
// value above the maximum gets through.
std::optional<FuelValue> ParseFuel(std::string_view text) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    const auto current = ParseFloat(text.substr(0, slash));
    const auto maximum = ParseFloat(text.substr(slash + 1));
    if (!current || !maximum) {
        return std::nullopt;
    }
    return FuelValue{*current, *maximum};
}

std::optional<REL::Version> ParseVersion(std::string_view text) {
    std::uint16_t parts[4] = {};
    for (int index = 0; index < 4; ++index) {
        const auto dot = text.find('.');
        const bool last = index == 3;
        // A dot must follow each of the first three parts and none may follow the fourth.
        // "1.14.74" fails at index 2, where the dot is missing, and a fifth part fails at index 3,
        // where there is one too many.
        if (last != (dot == std::string_view::npos)) {
            return std::nullopt;
        }
        const auto piece = ParseUnsigned(text.substr(0, dot));
        // The parts are stored in 16 bits; without this limit the cast below would turn 65536 into
        // 0.
        if (!piece || *piece > 0xFFFF) {
            return std::nullopt;
        }
        parts[index] = static_cast<std::uint16_t>(*piece);
        text = last ? std::string_view() : text.substr(dot + 1);
    }
    return REL::Version(parts[0], parts[1], parts[2], parts[3]);
}

// An empty text is a valid, empty list, which differs from the nullopt of a bad one. An empty item
// before a comma, as in "0,,1", is refused because ParseUnsigned takes no empty text.
std::optional<std::vector<std::uint32_t>> ParseList(std::string_view text) {
    std::vector<std::uint32_t> values;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const auto value = ParseUnsigned(text.substr(0, comma));
        if (!value) {
            return std::nullopt;
        }
        values.push_back(*value);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return values;
}

// "MS:FILE", and "MS:FILE:WAY" for a way other than renaming; a colon in the file's own name stays in it.
std::optional<SettingsEdit> ParseSettingsEdit(std::string_view text) {
    const auto colon = text.find(':');
    const auto atMs = ParseUnsigned(text.substr(0, colon));
    // Without a colon, substr above covers the whole text, so "500" alone would pass as a time;
    // the colon is therefore tested too.
    if (colon == std::string_view::npos || !atMs) {
        return std::nullopt;
    }
    std::string_view from = text.substr(colon + 1);
    SettingsEdit edit;
    edit.atMs = *atMs;
    // The way is looked for after the last colon, and that part is cut off only when it is a known
    // way. In "1000:a:b.ini" the candidate "b.ini" is none, so the file stays "a:b.ini".
    const auto wayColon = from.rfind(':');
    const std::string_view way =
        wayColon == std::string_view::npos ? std::string_view() : from.substr(wayColon + 1);
    constexpr std::string_view steps = "steps=";
    constexpr std::string_view closedSteps = "closed-steps=";
    const bool open = way.substr(0, steps.size()) == steps;
    const bool closed = way.substr(0, closedSteps.size()) == closedSteps;
    if (way == "rename" || way == "write") {
        edit.way = way == "write" ? SaveWay::in_place : SaveWay::rename;
        from = from.substr(0, wayColon);
    } else if (open || closed) {
        // For "2000:new.ini:steps=50@10" this holds "50@10": the cut becomes 10, the pause 50 and
        // the file "new.ini". Without "@" stepCut keeps its initial value. Once the prefix has
        // matched, a bad number refuses the whole edit instead of making the text part of the file
        // name.
        std::string_view pauseAndCut = way.substr(open ? steps.size() : closedSteps.size());
        const auto at = pauseAndCut.find('@');
        if (at != std::string_view::npos) {
            const auto cut = ParseUnsigned(pauseAndCut.substr(at + 1));
            if (!cut) {
                return std::nullopt;
            }
            edit.stepCut = *cut;
            pauseAndCut = pauseAndCut.substr(0, at);
        }
        const auto pause = ParseUnsigned(pauseAndCut);
        if (!pause) {
            return std::nullopt;
        }
        edit.way = open ? SaveWay::in_steps : SaveWay::in_closed_steps;
        edit.stepPauseMs = *pause;
        from = from.substr(0, wayColon);
    }
    // May be empty, as for "1000:", which is the form that asks for the file's removal.
    edit.from = std::string(from);
    return edit;
}

// Refuses the empty text, so "--chart=" is reported as a bad value rather than taken as a file
// without a name.
std::optional<std::string> ParseFileName(std::string_view text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

std::optional<Platform> ParsePlatform(std::string_view text) {
    // Compares with the names that PlatformName gives, so the words accepted here and the default
    // shown in the help cannot drift apart. A new platform has to be added to this list as well,
    // or its word is refused.
    for (const Platform platform : {Platform::steam, Platform::gamepass, Platform::both, Platform::none}) {
        if (text == PlatformName(platform)) {
            return platform;
        }
    }
    return std::nullopt;
}

std::optional<ForeignMapping> ParseForeignMapping(std::string_view text) {
    if (text == "small") {
        return ForeignMapping::small;
    }
    if (text == "unsorted") {
        return ForeignMapping::unsorted;
    }
    if (text == "outside") {
        return ForeignMapping::outside;
    }
    if (text == "header") {
        return ForeignMapping::header;
    }
    return std::nullopt;
}

// The texts a value is shown by as an option's default; a value that is not set shows none.
std::string DefaultText(std::uint32_t value) {
    return std::to_string(value);
}

std::string DefaultText(float value) {
    char text[32];
    // to_chars without a precision writes the shortest text that reads back as the same float, so
    // 0.1f shows as "0.1" and not with a tail of digits. It writes no terminating zero, which is
    // why the string is built from the end pointer.
    const auto end = std::to_chars(text, text + sizeof(text), value).ptr;
    return std::string(text, end);
}

std::string DefaultText(const FuelValue& value) {
    return DefaultText(value.current) + "/" + DefaultText(value.maximum);
}

std::string DefaultText(const REL::Version& value) {
    return value.text(".");
}

// The one list option, --messages, explains in its help both lists that it replaces.
std::string DefaultText(const std::vector<std::uint32_t>&) {
    return "";
}

std::string DefaultText(Platform platform) {
    return PlatformName(platform);
}

// Shows no default for an optional target, whatever it holds. AddValue picks among these overloads
// by the target's type, so an option with a target of a new type needs one here.
template <class T> std::string DefaultText(const std::optional<T>&) {
    return "";
}

std::string DefaultText(const std::string& value) {
    return value;
}

std::string DefaultText(ForeignMapping) {
    return "";
}

// An option with a value that `read` turns into the target; the target's value before the parse is shown as
// the default. Given twice, the last one counts.
template <class T, class Read>
CLI::Option* AddValue(CLI::App& group, const std::string& name, const std::string& form, T& target, Read read,
                      const std::string& help) {
    // CLI11 keeps this callback beyond the call, so the reader and the name are copied. The target
    // is held by reference and must stay where it is until the parse is over.
    const auto store = [&target, read, name](const std::string& text) {
        const auto value = read(text);
        if (!value) {
            // ValidationError is a kind of ParseError, so the handler in ParseOptions turns it
            // into the returned text. The target keeps its former value.
            throw CLI::ValidationError(name, "bad value \"" + text + "\"");
        }
        target = *value;
    };
    // default_str only sets the text shown in the help and does not write to the target. It is
    // taken now, while the target still holds its default.
    return group.add_option_function<std::string>(name, store, help)
        ->type_name(form)
        ->default_str(DefaultText(target))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// A switch that sets the target when given.
void AddSwitch(CLI::App& group, const std::string& name, bool& target, const std::string& help) {
    group.add_flag_callback(
        name, [&target] { target = true; }, help);
}

// A switch that clears the target when given: "--no-messaging".
void AddClearingSwitch(CLI::App& group, const std::string& name, bool& target, const std::string& help) {
    group.add_flag_callback(
        name, [&target] { target = false; }, help);
}

} // namespace

// These words serve both as the accepted values of --platform and as its default text. The switch
// has no default label, so that a compiler can warn about a platform without a case; the return
// after it is for values outside the enumeration.
const char* PlatformName(Platform platform) {
    switch (platform) {
    case Platform::steam:
        return "steam";
    case Platform::gamepass:
        return "gamepass";
    case Platform::both:
        return "both";
    case Platform::none:
        return "none";
    }
    return "?";
}

ParsedOptions ParseOptions(int argc, const char* const* argv) {
    SimOptions options;
    // The callbacks registered below write through these references, so options must not be moved
    // or replaced before the parse is done.
    HostOptions& host = options.host;
    GameOptions& game = options.game;

    CLI::App app("A stand-in for the game with its script extender; run it in the game folder.",
                 "StarfieldSim.exe");
    // Options are written "--name=value"; a word starting with "/" is no option, also on Windows.
    app.allow_windows_style_options(false);
    // Takes the place of CLI11's own help flag, which would also answer to "-h".
    app.set_help_flag("--help", "Prints these options");
    app.get_formatter()->column_width(34);

    // The group belongs to the app, so the reference holds as long as app does. Groups order the
    // help under headings; their options are still written on one command line without naming the
    // group.
    CLI::App& hostGroup =
        *app.add_option_group("host", "How the simulated script extender treats the plugins");
    AddClearingSwitch(hostGroup, "--no-messaging", host.messaging, "Hands out no messaging interface");
    AddClearingSwitch(hostGroup, "--no-trampoline", host.trampoline, "Hands out no trampoline interface");
    AddClearingSwitch(hostGroup, "--no-menu", host.menu, "Hands out no menu interface");
    AddValue(hostGroup, "--interface-version", "N", host.interfaceVersion, ParseUnsigned,
             "The version of all three interfaces (by default the messaging and\n"
             "trampoline interfaces are version 1, the menu interface version 2)");
    AddValue(hostGroup, "--messaging-version", "N", host.messagingVersion, ParseUnsigned,
             "The messaging interface's version, over --interface-version");
    AddValue(hostGroup, "--menu-version", "N", host.menuVersion, ParseUnsigned,
             "The menu interface's version, over --interface-version");
    AddValue(hostGroup, "--host-version", "A.B.C.D", host.hostVersion, ParseVersion,
             "The script extender's release in the load interface");
    AddSwitch(hostGroup, "--refuse-listener", host.refuseListener, "Refuses every listener registration");
    AddSwitch(hostGroup, "--null-load-interface", host.nullLoadInterface,
              "Calls SFSEPlugin_Load with no load interface");
    AddSwitch(hostGroup, "--pool-null", host.poolNull, "Hands out no block from either branch pool");
    // One list in place of both: its order is the test's, not the game's.
    AddValue(
        hostGroup, "--messages", "LIST", host.loadMessages,
        [&host](std::string_view text) {
            // Giving --messages also empties the second list, even when its own list is empty.
            // "--messages=0,1,2,3" therefore puts all four into the list sent after the load, and
            // "--messages=" leaves both lists empty.
            host.dataLoadMessages.clear();
            return ParseList(text);
        },
        "Message types, all sent right after the plugins' load and none after\n"
        "the data load (by default 0,1 after the load, 2,3 after the data load;\n"
        "empty: none)");
    AddClearingSwitch(hostGroup, "--no-addresslib-check", host.addressLibraryCheck,
                      "Loads a plugin that uses the address library without opening its file\nfirst");
    AddSwitch(hostGroup, "--dump-record", host.dumpRecord,
              "Prints every field of each plugin's version record");
    AddSwitch(hostGroup, "--timings", host.timings,
              "Prints how long each SFSEPlugin_Load took and, at the end, each\nworker's CPU time");
    AddValue(hostGroup, "--game-version", "A.B.C.D", host.gameVersion, ParseVersion,
             "The version the host reports and checks its address library file for;\n"
             "the plugin names its own file from the executable's version resource,\n"
             "which stays 1.14.74.0");
    AddValue(hostGroup, "--fail-thread-start", "CODE", host.threadStartError, ParseUnsigned,
             "Every CreateThread of a plugin fails with that error code, e.g. 8");
    AddValue(hostGroup, "--clock-read-ms", "MS", host.clockReadMs, ParseUnsigned,
             "Every reading of the performance counter by a plugin takes MS ms, as\n"
             "for a thread that loses its core right after reading the clock");

    CLI::App& gameGroup = *app.add_option_group("game", "How the simulated game plays");
    AddValue(gameGroup, "--load-after", "N", game.loadAfter, ParseUnsigned,
             "Record lookups that find nothing before the game's data is loaded");
    AddSwitch(gameGroup, "--null-player", game.nullPlayer, "The player variable holds no player");
    AddSwitch(gameGroup, "--no-ship", game.noShip, "The player has no current ship");
    AddValue(gameGroup, "--ships", "N", game.ships, ParseUnsigned, "Ships the player takes turns in");
    AddValue(gameGroup, "--switch-ship-every", "MS", game.switchShipEveryMs, ParseUnsigned,
             "Game time between two changes of the current ship (with --ships\nabove 1); 0: none");
    AddValue(gameGroup, "--duration-ms", "MS", game.durationMs, ParseUnsigned, "Game time of the run");
    AddValue(gameGroup, "--tick-ms", "MS", game.tickMs, ParseUnsigned, "Game time of one tick");
    AddValue(gameGroup, "--boost-drain", "F", game.boostDrain, ParseFloat,
             "Boostpack fuel the player burns each tick");
    AddValue(gameGroup, "--jump-every", "MS", game.jumpEveryMs, ParseUnsigned, "Game time between two jumps");
    AddValue(gameGroup, "--jump-cost", "F", game.jumpCost, ParseFloat, "Ship fuel a jump takes");
    AddValue(gameGroup, "--boost", "CUR/MAX", game.boost, ParseFuel, "The boostpack's fuel at the start");
    AddValue(gameGroup, "--ship-fuel", "CUR/MAX", game.shipFuel, ParseFuel, "Each ship's fuel at the start");
    AddSwitch(gameGroup, "--no-drain", game.noDrain, "Neither boosting nor jumps take fuel");
    // Unlike the options made by AddValue, which keep the last value, this one gathers them all
    // and appends the edits in the order given, without sorting by time. Turning extra arguments
    // off makes each use of the option take exactly one value, so the words after it are not
    // swallowed as further edits.
    gameGroup
        .add_option_function<std::vector<std::string>>(
            "--edit-settings",
            [&game](const std::vector<std::string>& texts) {
                for (const std::string& text : texts) {
                    const auto edit = ParseSettingsEdit(text);
                    if (!edit) {
                        throw CLI::ValidationError("--edit-settings", "bad value \"" + text + "\"");
                    }
                    game.settingsEdits.push_back(*edit);
                }
            },
            "At game time MS the settings file gets FILE's content: written beside\n"
            "it and renamed over it (rename, the default), written in place\n"
            "(write), or truncated and written in two pieces, cut after CUT bytes\n"
            "or in the middle, with a pause of PAUSE ms before each, the file kept\n"
            "open throughout (steps) or closed after each step and opened again\n"
            "(closed-steps); no FILE: it is removed. Again for more edits")
        ->type_name("MS:FILE[:rename|:write|:steps=PAUSE[@CUT]|:closed-steps=PAUSE[@CUT]]")
        ->allow_extra_args(false);

    CLI::App& otherGroup =
        *app.add_option_group("other", "The game folder, the other programs and the output");
    AddValue(otherGroup, "--platform", "steam|gamepass|both|none", options.platform, ParsePlatform,
             "Which platform's stand-in modules the game loads: steam_api64.dll,\n"
             "Xcurl.dll (gamepass), both or none");
    AddSwitch(otherGroup, "--keep-addresslib", options.keepAddressLibrary,
              "Uses the address library file found in Data\\SFSE\\Plugins and writes\n"
              "none; the host's check still looks for the Steam name on Game Pass\n"
              "too, as the real host does, so beside a -1 file put a file of the\n"
              "Steam name, an empty one will do, as the game otherwise writes itself");
    AddValue(otherGroup, "--foreign-mapping", "small|unsorted|outside|header", options.foreignMapping,
             ParseForeignMapping,
             "Another plugin's table made before ours: too small, unsorted, or\n"
             "sorted with the three entry points past the image or in its headers");
    AddSwitch(otherGroup, "--hold-table-lock", options.holdTableLock,
              "Another program holds the shared table's lock for the whole run");
    AddSwitch(otherGroup, "--leave-unplaced", options.leaveUnplaced,
              "With --keep-addresslib: an offset that cannot be placed is left for\n"
              "the plugin to refuse instead of ending the setup");
    AddSwitch(otherGroup, "--quiet", options.quiet, "Prints no timeline events");
    AddSwitch(otherGroup, "--print-log", options.printLog, "Prints each plugin's log file at the end");
    AddValue(otherGroup, "--chart", "FILE.svg", options.chartFile, ParseFileName,
             "Draws both fuels over time into FILE.svg");

    // CLI11 takes "--messages=" for "--messages" with the value still to come, so the empty value is passed
    // as a word of its own. It reads the words from the back.
    std::vector<std::string> words;
    // Goes from the last argument to the first and leaves out index 0, the program's name. For
    // "--tick-ms=5 --messages=" the list becomes "", "--messages", "--tick-ms=5"; read from the
    // back, the empty value comes right after its option. That is why the empty word is added
    // before the name.
    for (int index = argc - 1; index > 0; --index) {
        const std::string_view word(argv[index]);
        if (word.starts_with("--") && word.ends_with('=')) {
            words.emplace_back();
            words.emplace_back(word.substr(0, word.size() - 1));
        } else {
            words.emplace_back(word);
        }
    }
    try {
        app.parse(std::move(words));
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a ParseError, so its handler has to stand first, or asking for
        // help would be reported as an error. The true sets the help text apart from the error
        // texts, which are returned without it.
        return {std::nullopt, app.help(), true};
    } catch (const CLI::ParseError& error) {
        return {std::nullopt, error.what()};
    }
    // These limits are checked after the parse, on the final values, so the order of the options
    // does not matter. With a tick of 0 ms the game time would not advance.
    if (game.tickMs == 0) {
        return {std::nullopt, "--tick-ms must be above 0"};
    }
    // Leaving the option out passes this test; a given 0 is refused because Windows uses error
    // code 0 for success, which a failed thread start cannot report.
    if (host.threadStartError == 0u) {
        return {std::nullopt, "--fail-thread-start needs an error code above 0"};
    }
    // Applies with --no-ship as well: that switch does not touch the number of ships, so
    // "--no-ship --ships=0" is still refused.
    if (game.ships == 0) {
        return {std::nullopt, "--ships must be at least 1 (use --no-ship for none)"};
    }
    // The settings are copied out here, and the empty text beside them means that there is nothing
    // to report.
    return {options, {}};
}

} // namespace EVTSim
