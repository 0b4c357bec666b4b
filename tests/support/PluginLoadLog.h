#pragma once

#include "GameFolder.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// What the plugin logs as it loads in the simulated game, for the tests that compare its log whole.
namespace EVTTest {

// The host glue's warning for the menu interface of version 2, which the simulated host offers by default as
// the real one does; logged before the banner.
inline constexpr char kOutOfDateWarning[] = "[W] interface definition is out of date";
// The banner in the simulated game's default version.
inline constexpr char kBanner[] = "[I] Everthrust version 1.2.0.0 is loading into Starfield 1.14.74.0";
// The line after the banner that names the DLL file the copy was loaded from.
inline std::string LoadedFromLine(const std::filesystem::path& dll) {
    return "[I] Loaded from " + dll.string();
}

// The worker's line once the game's data is loaded and its records are found.
inline constexpr char kRecordsFound[] = "[I] Records 147489 and 6277 found, data loaded";

// The simulated game's own address library file, as the worker names it once its table is ready: "decoded
// here", "shared by another plugin" or "decoded here into a private copy".
inline std::string AddressLibraryInUse(const GameFolder& game, std::string_view platform,
                                       std::string_view how) {
    const std::u8string path = (game.plugins() / "versionlib-1-14-74-0.bin").u8string();
    return "[I] Address library " + std::string(path.begin(), path.end()) + " in use for " +
           std::string(platform) + ": 4096 entries, " + std::string(how);
}

// The warning of a worker that waited its longest for the shared table's lock.
inline constexpr char kTableStillBeingMade[] =
    "[W] The shared address library table AddressLibrary-Offsets-v2-1-14-74-0-0 is still being made "
    "elsewhere "
    "after 5 s; using a private copy of the table";

// Each setting's line for a value the file lacks and the line of its default, in the order they are read.
struct DefaultSetting {
    const char* failure;
    const char* missing; // why: the file lacks the key
    const char* value;
};
inline constexpr DefaultSetting kDefaultSettings[] = {
    {"[I] Failed to read [General]iSleepTime ini value",
     "[I] [General]iSleepTime is not in the settings file, so its default is used",
     "[I] Int value [General]iSleepTime is 50"},
    {"[I] Failed to read [Boostpack]bEnabled ini value",
     "[I] [Boostpack]bEnabled is not in the settings file, so its default is used",
     "[I] Bool value [Boostpack]bEnabled is true"},
    {"[I] Failed to read [Boostpack]fLowValue ini value",
     "[I] [Boostpack]fLowValue is not in the settings file, so its default is used",
     "[I] Float value [Boostpack]fLowValue is 25"},
    {"[I] Failed to read [Spaceship]bEnabled ini value",
     "[I] [Spaceship]bEnabled is not in the settings file, so its default is used",
     "[I] Bool value [Spaceship]bEnabled is true"},
    {"[I] Failed to read [Spaceship]fLowValue ini value",
     "[I] [Spaceship]fLowValue is not in the settings file, so its default is used",
     "[I] Float value [Spaceship]fLowValue is 1"},
};

// The five defaults' lines, as a settings file that holds each at its default is logged.
inline std::vector<std::string> DefaultSettingsLines() {
    std::vector<std::string> lines;
    for (const DefaultSetting& setting : kDefaultSettings) {
        lines.emplace_back(setting.value);
    }
    return lines;
}

// Each default's line after its failure's and the reason's, as a settings file that holds none of them is
// logged.
inline std::vector<std::string> DefaultSettingsLinesWithFailures() {
    std::vector<std::string> lines;
    for (const DefaultSetting& setting : kDefaultSettings) {
        lines.emplace_back(setting.failure);
        lines.emplace_back(setting.missing);
        lines.emplace_back(setting.value);
    }
    return lines;
}

inline std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

} // namespace EVTTest
