#pragma once

#include "ImportHook.h"

#include <string>
#include <vector>

namespace sim {

// The imports the simulator takes over in every plugin: MessageBoxW, whose box is printed instead of shown,
// so a fatal report reads on standard output and nobody has to click; CreateThread, so the plugin's workers
// can be listed with their exit codes at the end; and the three calls of the shared address library table
// (sim/MappingWatch.h).
class PluginHooks {
public:
    // Hooks the plugin's imports and prints which of the two it has.
    void Install(void* module, const std::string& pluginFile);

    // One line per worker the plugins started: "worker N: exited with code C" or "worker N: running".
    static void PrintWorkers();

private:
    std::vector<ImportHook> hooks_;
};

} // namespace sim
