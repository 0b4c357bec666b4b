/*
 * Reads, replaces and removes the plugin's settings file, and works out the low-fuel thresholds
 * that its content gives. The functions share one path, relative to the current directory, so they
 * reach the right file only while the process runs in the game folder.
 */
#include "run/SettingsFile.h"

#include "SettingsReader.h"
#include "WindowsInclude.h"

#include <fstream>
#include <iterator>

namespace EVTSim {

std::optional<std::string> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::filesystem::path& SettingsFilePath() {
    static const std::filesystem::path path =
        std::filesystem::path("Data") / "SFSE" / "Plugins" / "Everthrust.ini";
    return path;
}

bool RenameOverSettingsFile(std::string_view bytes) {
    std::filesystem::path written = SettingsFilePath();
    written += ".new";
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A failed open or write also shows here, so an incomplete file never replaces the
        // settings. The enclosing block closes the file before it is renamed.
        if (!out.flush()) {
            return false;
        }
    }
    return MoveFileExW(written.c_str(), SettingsFilePath().c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool RemoveSettingsFile() {
    std::error_code error;
    // With the error code passed, a failure does not throw; false also comes back when there was
    // no file to remove.
    return std::filesystem::remove(SettingsFilePath(), error);
}

Thresholds ReadThresholds() {
    // Read by the plugin's own rules, defaults included; the lines it would log are not wanted here.
    const auto bytes = ReadBytes(SettingsFilePath());
    // A missing file is passed as no value, which keeps it distinct from an empty one.
    const EVTSettings::SettingsValues values = EVTSettings::ReadSettings(
        bytes ? std::optional<std::string_view>(*bytes) : std::nullopt, [](std::string_view) {});
    // A disabled warning gives no threshold, whatever its value in the file.
    const auto threshold = [](bool enabled, float value) {
        return enabled ? std::optional(value) : std::nullopt;
    };
    return {threshold(values.boostpackEnabled, values.boostpackLowValue),
            threshold(values.spaceshipEnabled, values.spaceshipLowValue)};
}

} // namespace EVTSim
