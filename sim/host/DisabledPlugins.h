#pragma once

#include "host/HostRecords.h"

#include <string>
#include <vector>

namespace EVTSim::host {

// A plugin the host refused before calling its SFSEPlugin_Load, and why.
struct DisabledPlugin {
    std::string boxLine; // "Everthrust.dll v1.2.0.0: disabled, <reason>"
    bool needsAddressLibrary = false;
};

// Prints the host's log line for the plugin, built from its record: its format word, name and version word,
// "plugin Everthrust.dll (00000001 Everthrust 01020000) disabled, address library needs to be updated".
DisabledPlugin DisableForAddressLibrary(const std::string& file, const PluginVersionRecord& record);

// After the plugins' load, the boxes the host shows for those it refused: the address library prompt when
// any needed it, then the list of all of them. The prompt is answered "No": no web page is opened.
void ShowDisabledPlugins(const std::vector<DisabledPlugin>& disabled);

} // namespace EVTSim::host
