#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace EVTSim {

// The plugin's settings file as the game folder holds it.
const std::filesystem::path& SettingsFilePath();

// A file's bytes; no value when it cannot be read.
std::optional<std::string> ReadBytes(const std::filesystem::path& file);

// Saves the settings file as many editors do, whole and in one step: the bytes are written to a new file
// beside it, which is then renamed over it. False when the file cannot be replaced.
bool RenameOverSettingsFile(std::string_view bytes);

// False when there was no file to remove or it cannot be removed.
bool RemoveSettingsFile();

// The refill thresholds the settings file asks for, for drawing them: a part switched off has none, and a
// value that is missing or does not convert is the plugin's default.
struct Thresholds {
    std::optional<float> boostpack;
    std::optional<float> ship;
};
Thresholds ReadThresholds();

} // namespace EVTSim
