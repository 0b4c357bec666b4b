// A stand-in for the game with its script extender: it loads the plugins of Data\SFSE\Plugins as the host
// does, then plays the game parts a plugin touches and prints what happened.

#include "CrashExit.h"
#include "WindowsInclude.h"
#include "game/GameFunctions.h"
#include "game/GamePlay.h"
#include "game/GameWorld.h"
#include "host/AddressLibraryCheck.h"
#include "host/HostInterfaces.h"
#include "host/PluginLoader.h"
#include "run/AddressLibraryWriter.h"
#include "run/Console.h"
#include "run/ForeignMapping.h"
#include "run/FuelChart.h"
#include "run/GameVersion.h"
#include "run/MappingWatch.h"
#include "run/Options.h"
#include "run/PlatformModules.h"
#include "run/PluginHooks.h"
#include "run/PluginLog.h"
#include "run/RealAddressPlacement.h"
#include "run/Timeline.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSetupFailure = 2;

// Plugin workers keep running until the very end and call into the game's objects, so nothing they reach may
// be destroyed: the process ends here, as the game does, without running the executable's static destructors.
[[noreturn]] void EndProcess(int code) {
    // ExitProcess bypasses the C runtime's own exit, which would write out buffered output, so
    // both streams are flushed first.
    std::fflush(stdout);
    std::fflush(stderr);
    ExitProcess(static_cast<UINT>(code));
}

} // namespace

// Builds the game side first, then the address library, then the host, and loads plugins only once
// all of these stand. Each setup step that fails ends the process with kSetupFailure before any
// plugin code has run.
int main(int argc, char** argv) {
    using namespace EVTSim;
    console::Prepare();
    EVTCrash::EndOnUnhandledException();

    const ParsedOptions parsed = ParseOptions(argc, argv);
    // Help is checked before the options, so a request for it ends with code 0 even if no options
    // came back.
    if (parsed.help) {
        console::Line(parsed.message);
        EndProcess(0);
    }
    if (!parsed.options) {
        std::fprintf(stderr, "StarfieldSim: %s\nRun with --help for the options.\n", parsed.message.c_str());
        EndProcess(kSetupFailure);
    }
    const SimOptions& options = *parsed.options;

    if (!LoadPlatformModules(options.platform)) {
        EndProcess(kSetupFailure);
    }

    // Created with new and never deleted, since plugin threads may still use it at the end. The
    // world takes a reference to it, so it has to exist first.
    auto* timeline = new Timeline(options.quiet);
    auto* world = new game::GameWorld(options.game, *timeline, game::OwnerTable());
    game::Attach(*world, options.game.nullPlayer);

    const std::filesystem::path relativeFolder = std::filesystem::path("Data") / "SFSE" / "Plugins";
    const std::filesystem::path pluginFolder = std::filesystem::current_path() / relativeFolder;
    // Either the library file found in the folder is kept and the game's parts are placed to suit
    // it, or a new file is written from the game's current offsets. Both happen before the plugins
    // load.
    if (options.keepAddressLibrary) {
        console::Line("address library: kept as found");
        if (!PlaceAtLibraryOffsets(std::filesystem::current_path(), options.leaveUnplaced)) {
            EndProcess(kSetupFailure);
        }
    } else if (const auto written = WriteAddressLibrary(pluginFolder, kGameVersion, options.platform,
                                                        game::CurrentOffsets())) {
        console::Line(Format("address library: wrote %s (%zu entries)",
                             (relativeFolder / written->path.filename()).string().c_str(), written->entries));
        if (!host::PlaceCheckedFileStandIn(kGameVersion, options.platform)) {
            EndProcess(kSetupFailure);
        }
    } else {
        console::Line("address library: failed to write into " + pluginFolder.string());
        EndProcess(kSetupFailure);
    }

    // With no foreign mapping asked for, the first test skips the creation. This follows the
    // library step because it is given the path of that step's file.
    if (options.foreignMapping != ForeignMapping::none &&
        !CreateForeignMapping(options.foreignMapping,
                              pluginFolder / AddressLibraryFileName(kGameVersion, options.platform),
                              kGameVersion, options.platform)) {
        EndProcess(kSetupFailure);
    }

    if (options.holdTableLock && !HoldTableLock(kGameVersion, options.platform)) {
        EndProcess(kSetupFailure);
    }

    host::Host& host = host::Host::Start(options.host, kGameVersion);
    auto* hooks = new PluginHooks;
    // Thread start errors and slow clock reads are set up before LoadPlugins, so they already hold
    // while plugins load.
    if (options.host.threadStartError) {
        PluginHooks::fail_thread_starts(*options.host.threadStartError);
    }
    PluginHooks::slow_clock_reads(options.host.clockReadMs);
    const auto plugins = host::LoadPlugins(pluginFolder, host, *hooks, options.host);

    // Restarts the clock set when the timeline was constructed, leaving setup and loading out of
    // the event times. If those took 1.5 s, an event 0.3 s after this line is stamped 0.30 s, not
    // 1.80 s.
    timeline->start();
    world->print_start();
    host.deliver_messages(options.host.loadMessages, *timeline);
    // The data-load messages go in as a callback, so Play decides when they are delivered. The
    // lambda refers to main's locals, which last because main leaves only through EndProcess.
    game::Play(*world, options.game, *timeline,
               [&] { host.deliver_messages(options.host.dataLoadMessages, *timeline); });

    world->print_summary();
    PluginHooks::print_workers(options.host.timings, *timeline);
    mapping_watch::PrintViews();
    if (!options.chartFile.empty()) {
        // The chart takes its length in seconds, so a durationMs of 2500 becomes 2.5. A chart that
        // cannot be written is only reported; the exit code stays 0.
        const bool written = WriteFuelChart(options.chartFile, world->history(),
                                            static_cast<double>(options.game.durationMs) / 1000.0);
        console::Line((written ? "chart: wrote " : "chart: failed to write ") + options.chartFile);
    }
    if (options.printLog) {
        for (const auto& plugin : plugins) {
            PrintPluginLog(plugin.name);
        }
    }
    EndProcess(0);
}
