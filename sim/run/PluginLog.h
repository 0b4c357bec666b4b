#pragma once

#include <string>

namespace EVTSim {

// Prints the plugin's log file, "<Documents>\My Games\Starfield\SFSE\Logs\<name>.log", between a header and a
// footer line; its bytes are copied as they are, "\r\n" line ends included.
void PrintPluginLog(const std::string& pluginName);

} // namespace EVTSim
