#include "main/Settings.h"

#include "SFSE/Logger.h"
#include "main/SettingsFile.h"

namespace EVTSettings {

std::int32_t sleepTime = kDefaultSettings.sleepTime;
bool boostpackEnabled = kDefaultSettings.boostpackEnabled;
float boostpackLowValue = kDefaultSettings.boostpackLowValue;
bool spaceshipEnabled = kDefaultSettings.spaceshipEnabled;
float spaceshipLowValue = kDefaultSettings.spaceshipLowValue;

namespace {

// Every settings line goes to the log at info, written here so the records name this file as their source.
void LogSettingsLine(std::string_view line) {
    SFSE::log::emit(SFSE::log::Level::info, "{}", line);
}

} // namespace

bool ConfigBool(const IniMap& ini, std::string_view section, std::string_view key, bool fallback) {
    return ReadBoolSetting(ini, section, key, fallback, LogSettingsLine);
}

std::int32_t ConfigInt(const IniMap& ini, std::string_view section, std::string_view key,
                       std::int32_t fallback) {
    return ReadIntSetting(ini, section, key, fallback, LogSettingsLine);
}

float ConfigFloat(const IniMap& ini, std::string_view section, std::string_view key, float fallback) {
    return ReadFloatSetting(ini, section, key, fallback, LogSettingsLine);
}

void LoadSettings() {
    const auto bytes = ReadSettingsFile(kSettingsFile);
    const SettingsValues values =
        ReadSettings(bytes ? std::optional<std::string_view>(*bytes) : std::nullopt, LogSettingsLine);
    sleepTime = values.sleepTime;
    boostpackEnabled = values.boostpackEnabled;
    boostpackLowValue = values.boostpackLowValue;
    spaceshipEnabled = values.spaceshipEnabled;
    spaceshipLowValue = values.spaceshipLowValue;
}

} // namespace EVTSettings
