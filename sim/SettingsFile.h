#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace EVTSim {

// The plugin's settings file as the game folder holds it.
const std::filesystem::path& SettingsFilePath();

// Saves the settings file as an editor does, whole and in one step, with the content of another file; an
// empty name removes it. False when the file cannot be read or replaced.
bool ReplaceSettingsFile(const std::string& from);

// The refill thresholds the settings file asks for, for drawing them: a part switched off has none, and a
// value that is missing or does not convert is the plugin's default.
struct Thresholds {
    std::optional<float> boostpack;
    std::optional<float> ship;
};
Thresholds ReadThresholds();

} // namespace EVTSim
