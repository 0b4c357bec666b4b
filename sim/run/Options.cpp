#include "run/Options.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>
#include <string_view>

namespace EVTSim {

const char* const kUsageText = R"(StarfieldSim.exe [options]   (run in the game folder)
host:  --no-messaging --no-trampoline --no-menu --interface-version=N (all three interfaces)
       --messaging-version=N --menu-version=N (default 2) --host-version=A.B.C.D (default 0.2.16.0)
       --refuse-listener --null-load-interface --pool-null
       --messages=LIST (all sent right after the plugins' load; default 0,1 then 2,3 after the data load;
                        empty: none)
       --no-addresslib-check --dump-record --timings
       --game-version=A.B.C.D (the version the host reports and checks its address library file for; the
           plugin names its own file from the executable's version resource, which stays 1.14.74.0)
       --fail-thread-start=CODE (every CreateThread of a plugin fails with that error code, e.g. 8)
       --clock-read-ms=MS (every reading of the performance counter by a plugin takes MS ms, as for a
           thread that loses its core right after reading the clock)
game:  --load-after=N --null-player --no-ship --ships=N --switch-ship-every=MS
       --duration-ms=MS --tick-ms=MS --boost-drain=F --jump-every=MS --jump-cost=F
       --boost=CUR/MAX --ship-fuel=CUR/MAX --no-drain
       --edit-settings=MS:FILE[:rename|:write|:steps=PAUSE[@CUT]|:closed-steps=PAUSE[@CUT]] (again for more
           edits; at MS the settings file gets FILE's content: written beside it and renamed over it (the
           default), written in place, or truncated and written in two pieces, cut after CUT bytes or in the
           middle, with a pause of PAUSE ms before each, the file kept open throughout (steps) or closed after
           each step and opened again (closed-steps); no FILE: it is removed)
other: --platform=steam|gamepass|both|none
       --keep-addresslib (use the address library file found in Data\SFSE\Plugins, write none; the host's
           check still looks for the Steam name on Game Pass too, as the real host does, so beside a -1 file
           put a file of the Steam name, an empty one will do, as the game otherwise writes itself)
       --foreign-mapping=small|unsorted|outside|header (another plugin's table made before ours: too small,
           unsorted, or sorted with the three entry points past the image or in its headers)
       --hold-table-lock (another program holds the shared table's lock for the whole run)
       --leave-unplaced (with --keep-addresslib: an offset that cannot be placed is left for the plugin to
           refuse instead of ending the setup)
       --quiet --print-log --chart=FILE.svg --help)";

namespace {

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
    const std::string copy(text);
    char* end = nullptr;
    const float value = std::strtof(copy.c_str(), &end);
    if (copy.empty() || end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
    return value;
}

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
        if (last != (dot == std::string_view::npos)) {
            return std::nullopt;
        }
        const auto piece = ParseUnsigned(text.substr(0, dot));
        if (!piece || *piece > 0xFFFF) {
            return std::nullopt;
        }
        parts[index] = static_cast<std::uint16_t>(*piece);
        text = last ? std::string_view() : text.substr(dot + 1);
    }
    return REL::Version(parts[0], parts[1], parts[2], parts[3]);
}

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
    if (colon == std::string_view::npos || !atMs) {
        return std::nullopt;
    }
    std::string_view from = text.substr(colon + 1);
    SettingsEdit edit;
    edit.atMs = *atMs;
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
    edit.from = std::string(from);
    return edit;
}

std::optional<std::string> ParseFileName(std::string_view text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

std::optional<Platform> ParsePlatform(std::string_view text) {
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

template <class T, class Parser> std::function<bool(std::string_view)> Into(T& target, Parser parser) {
    return [&target, parser](std::string_view text) {
        const auto value = parser(text);
        if (value) {
            target = *value;
        }
        return value.has_value();
    };
}

// For an option that may be given again: each value is added to the list.
template <class T, class Parser>
std::function<bool(std::string_view)> Append(std::vector<T>& list, Parser parser) {
    return [&list, parser](std::string_view text) {
        const auto value = parser(text);
        if (value) {
            list.push_back(*value);
        }
        return value.has_value();
    };
}

} // namespace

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

ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
    SimOptions options;
    HostOptions& host = options.host;
    GameOptions& game = options.game;

    const std::map<std::string_view, bool*> switches = {
        {"--refuse-listener", &host.refuseListener},
        {"--null-load-interface", &host.nullLoadInterface},
        {"--pool-null", &host.poolNull},
        {"--dump-record", &host.dumpRecord},
        {"--timings", &host.timings},
        {"--null-player", &game.nullPlayer},
        {"--no-ship", &game.noShip},
        {"--no-drain", &game.noDrain},
        {"--keep-addresslib", &options.keepAddressLibrary},
        {"--leave-unplaced", &options.leaveUnplaced},
        {"--hold-table-lock", &options.holdTableLock},
        {"--quiet", &options.quiet},
        {"--print-log", &options.printLog},
        {"--help", &options.help},
    };
    const std::map<std::string_view, bool*> clearingSwitches = {
        {"--no-messaging", &host.messaging},
        {"--no-trampoline", &host.trampoline},
        {"--no-menu", &host.menu},
        {"--no-addresslib-check", &host.addressLibraryCheck},
    };
    const std::map<std::string_view, std::function<bool(std::string_view)>> valued = {
        {"--interface-version", Into(host.interfaceVersion, ParseUnsigned)},
        {"--messaging-version", Into(host.messagingVersion, ParseUnsigned)},
        {"--menu-version", Into(host.menuVersion, ParseUnsigned)},
        {"--host-version", Into(host.hostVersion, ParseVersion)},
        {"--messages",
         [&host](std::string_view text) {
             // One list in place of both: its order is the test's, not the game's.
             host.dataLoadMessages.clear();
             return Into(host.loadMessages, ParseList)(text);
         }},
        {"--game-version", Into(host.gameVersion, ParseVersion)},
        {"--fail-thread-start", Into(host.threadStartError, ParseUnsigned)},
        {"--clock-read-ms", Into(host.clockReadMs, ParseUnsigned)},
        {"--load-after", Into(game.loadAfter, ParseUnsigned)},
        {"--ships", Into(game.ships, ParseUnsigned)},
        {"--switch-ship-every", Into(game.switchShipEveryMs, ParseUnsigned)},
        {"--duration-ms", Into(game.durationMs, ParseUnsigned)},
        {"--tick-ms", Into(game.tickMs, ParseUnsigned)},
        {"--boost-drain", Into(game.boostDrain, ParseFloat)},
        {"--jump-every", Into(game.jumpEveryMs, ParseUnsigned)},
        {"--jump-cost", Into(game.jumpCost, ParseFloat)},
        {"--boost", Into(game.boost, ParseFuel)},
        {"--ship-fuel", Into(game.shipFuel, ParseFuel)},
        {"--edit-settings", Append(game.settingsEdits, ParseSettingsEdit)},
        {"--platform", Into(options.platform, ParsePlatform)},
        {"--chart", Into(options.chartFile, ParseFileName)},
        {"--foreign-mapping", Into(options.foreignMapping, ParseForeignMapping)},
    };

    for (const std::string& argument : arguments) {
        const std::string_view text(argument);
        const auto equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        if (equals == std::string_view::npos) {
            if (const auto found = clearingSwitches.find(name); found != clearingSwitches.end()) {
                *found->second = false;
                continue;
            }
            if (const auto found = switches.find(name); found != switches.end()) {
                *found->second = true;
                continue;
            }
        } else if (const auto found = valued.find(name); found != valued.end()) {
            if (!found->second(text.substr(equals + 1))) {
                return {std::nullopt, "bad value in " + argument};
            }
            continue;
        }
        return {std::nullopt, "unknown option " + argument};
    }
    if (game.tickMs == 0) {
        return {std::nullopt, "--tick-ms must be above 0"};
    }
    if (host.threadStartError == 0u) {
        return {std::nullopt, "--fail-thread-start needs an error code above 0"};
    }
    if (game.ships == 0) {
        return {std::nullopt, "--ships must be at least 1 (use --no-ship for none)"};
    }
    return {options, {}};
}

} // namespace EVTSim
