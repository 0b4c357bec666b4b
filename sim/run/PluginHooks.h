#pragma once

#include "ImportHook.h"
#include "run/Timeline.h"

#include <cstdint>
#include <string>
#include <vector>

namespace EVTSim {

// The imports the simulator takes over in every plugin: MessageBoxW, whose box is printed instead of shown,
// so a fatal report reads on standard output and nobody has to click; CreateThread, so the plugin's workers
// can be listed with their exit codes at the end, or made to fail; QueryPerformanceCounter, the steady clock,
// so that its readings can be made slow; and the three calls of the shared address library table
// (run/MappingWatch.h).
class PluginHooks {
public:
    // Hooks the plugin's imports and prints which of them it has; with `countAllocations`, also its
    // allocation imports (see WorkerAllocations.h), silently.
    void install(void* module, const std::string& pluginFile, bool countAllocations = false);

    // One line per worker the plugins started: "worker N: exited with code C" or "worker N: running"; with
    // `timings`, a second line with the thread's CPU time so far, a third with its passes and when on the
    // timeline it made the latest ("worker N: 40 passes, the latest at t=1.95s"), and a line with all
    // workers' passes and the allocations made between their first and their latest pass.
    static void print_workers(bool timings, const Timeline& timeline);

    // From now on every CreateThread of a plugin fails with the error code, starting no thread.
    static void fail_thread_starts(std::uint32_t error);

    // From now on every reading of the performance counter by a plugin first sleeps this many milliseconds
    // (0: none).
    static void slow_clock_reads(std::uint32_t milliseconds);

private:
    std::vector<ImportHook> hooks_;
};

} // namespace EVTSim
