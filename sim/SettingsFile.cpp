/*
 * Replaces or removes the settings file and reads the refill thresholds back from it. The path is
 * relative, so it depends on the process's current directory.
 */
#include "SettingsFile.h"

#include "IniReader.h"
#include "ValueConversion.h"
#include "WindowsInclude.h"

#include <fstream>
#include <iterator>

namespace EVTSim {
namespace {

std::optional<std::string> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The plugin's defaults, kept here on their own: the picture shows what the plugin should do.
std::optional<float> Threshold(const EVTSettings::IniMap& ini, const char* section, float fallback) {
    // A missing or unconvertible bEnabled counts as switched on.
    if (!EVTSettings::ParseBool(EVTSettings::LookupIniValue(ini, section, "bEnabled")).value_or(true)) {
        return std::nullopt;
    }
    return EVTSettings::ParseFloat32(EVTSettings::LookupIniValue(ini, section, "fLowValue"))
        .value_or(fallback);
}

} // namespace

const std::filesystem::path& SettingsFilePath() {
    static const std::filesystem::path path =
        std::filesystem::path("Data") / "SFSE" / "Plugins" / "Everthrust.ini";
    return path;
}

bool ReplaceSettingsFile(const std::string& from) {
    if (from.empty()) {
        std::error_code error;
        // The error_code overload does not throw; removing a file that is not there returns false.
        return std::filesystem::remove(SettingsFilePath(), error);
    }
    const auto bytes = ReadBytes(from);
    if (!bytes) {
        return false;
    }
    // The new content goes to a neighbour in the same folder, so the final move is a rename within
    // one volume and a reader does not meet a half-written file.
    std::filesystem::path written = SettingsFilePath();
    written += ".new";
    {
        // The inner block closes the stream before the move, since Windows would refuse to rename
        // the file while it is open here.
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        if (!out.flush()) {
            return false;
        }
    }
    return MoveFileExW(written.c_str(), SettingsFilePath().c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

Thresholds ReadThresholds() {
    // An unreadable file is parsed as empty text instead of being reported.
    const EVTSettings::IniMap ini =
        EVTSettings::ParseIni(ReadBytes(SettingsFilePath()).value_or(std::string()));
    return {Threshold(ini, "Boostpack", 25.0f), Threshold(ini, "Spaceship", 1.0f)};
}

} // namespace EVTSim
