#pragma once

#include "host/HostInterfaces.h"
#include "run/PluginHooks.h"

#include <filesystem>
#include <string>
#include <vector>

namespace EVTSim::host {

struct LoadedPlugin {
    std::string file;
    // The name from the plugin's version record; it names the plugin's log file.
    std::string name;
};

// Loads every *.dll of the folder in name order, hooks its imports, reads its version record and calls its
// SFSEPlugin_Load, printing each step. Plugins without the two exports, and those that declare the address
// library when its file does not open, stay loaded but are not started; the host's boxes for the latter come
// after the last plugin.
std::vector<LoadedPlugin> LoadPlugins(const std::filesystem::path& folder, Host& host, PluginHooks& hooks,
                                      const HostOptions& options);

} // namespace EVTSim::host
