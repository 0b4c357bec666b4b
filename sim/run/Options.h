#pragma once

#include "REL/Version.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace EVTSim {

enum class Platform { steam, gamepass, both, none };

// A shared address library table that another plugin made before ours loaded.
enum class ForeignMapping { none, small, unsorted, outside, header };

// How the simulated script extender treats the plugins.
struct HostOptions {
    bool messaging = true;
    bool trampoline = true;
    bool menu = true;
    // --interface-version sets all three; --messaging-version and --menu-version override it for theirs.
    std::optional<std::uint32_t> interfaceVersion;
    std::optional<std::uint32_t> messagingVersion;
    std::optional<std::uint32_t> menuVersion;
    // The host's own release, packed into the load interface's first word.
    REL::Version hostVersion{0, 2, 16, 0};
    bool refuseListener = false;
    bool nullLoadInterface = false;
    bool poolNull = false;
    // The message types sent right after the plugins' load and after the game's data load, in order.
    // --messages=LIST sends LIST right after the load and nothing after the data load.
    std::vector<std::uint32_t> loadMessages{0, 1};
    std::vector<std::uint32_t> dataLoadMessages{2, 3};
    // Whether the host opens the address library file itself before it loads a plugin that declares its use.
    bool addressLibraryCheck = true;
    bool dumpRecord = false;
    // Prints how long each SFSEPlugin_Load call took and, at the end, each worker's CPU time.
    bool timings = false;
    // Replaces the version word of the load interface only; the executable's resource keeps the real one.
    std::optional<REL::Version> gameVersion;
    // Makes every CreateThread of a plugin fail with this error code, as the system does when it cannot start
    // one.
    std::optional<std::uint32_t> threadStartError;
    // Makes every reading of the performance counter by a plugin take this many milliseconds, as for a thread
    // that loses its core right after it read the clock.
    std::uint32_t clockReadMs = 0;
};

struct FuelValue {
    float current;
    float maximum;
};

// How the player's editor saves the settings file.
enum class SaveWay {
    rename,          // writes a new file beside it, then renames that over it
    in_place,        // truncates it and writes the whole content in one write
    in_steps,        // truncates it, pauses, writes the first half, pauses, writes the rest, keeping it open
    in_closed_steps, // the same, but closes the file after each step and opens it again for the next
};

// A player saving the settings file while the game runs: at the given game time its content is replaced by
// that of another file, or the file is removed when no file is named.
struct SettingsEdit {
    std::uint32_t atMs = 0;
    std::string from;
    SaveWay way = SaveWay::rename;
    // Each of the two pauses of a save in steps.
    std::uint32_t stepPauseMs = 0;
    // Where a save in steps cuts the content: after this many bytes; none: in the middle.
    std::optional<std::uint32_t> stepCut;
};

// How the simulated game plays.
struct GameOptions {
    std::uint32_t loadAfter = 3;
    bool nullPlayer = false;
    bool noShip = false;
    std::uint32_t ships = 1;
    std::uint32_t switchShipEveryMs = 0;
    std::uint32_t durationMs = 3000;
    std::uint32_t tickMs = 100;
    float boostDrain = 10.0f;
    std::uint32_t jumpEveryMs = 1000;
    float jumpCost = 1.5f;
    FuelValue boost{100.0f, 100.0f};
    FuelValue shipFuel{2.0f, 2.0f};
    bool noDrain = false;
    std::vector<SettingsEdit> settingsEdits;
};

struct SimOptions {
    HostOptions host;
    GameOptions game;
    Platform platform = Platform::steam;
    bool keepAddressLibrary = false;
    // With the file kept, an entry point whose offset cannot be placed is left unplaced instead of ending the
    // setup, so the plugin meets the offset and must refuse it.
    bool leaveUnplaced = false;
    ForeignMapping foreignMapping = ForeignMapping::none;
    // Another program holds the shared table's lock from before the plugins load to the end of the run.
    bool holdTableLock = false;
    bool quiet = false;
    bool printLog = false;
    // Where to write the picture of both fuels over time (SVG); empty for none.
    std::string chartFile;
};

// The options of a run, or the text to print instead of running.
struct ParsedOptions {
    std::optional<SimOptions> options;
    // When options is empty: the list of options on --help, otherwise what is wrong with the command line.
    std::string message;
    bool help = false;
};

ParsedOptions ParseOptions(int argc, const char* const* argv);

const char* PlatformName(Platform platform);

} // namespace EVTSim
