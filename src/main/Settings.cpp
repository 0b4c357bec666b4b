#include "Settings.h"

#include "SFSE/Logger.h"
#include "SettingsFile.h"
#include "ValueConversion.h"

namespace EVTSettings {

std::atomic<std::int32_t> sleepTime = 50;
std::atomic<bool> boostpackEnabled = true;
std::atomic<float> boostpackLowValue = 25.0f;
std::atomic<bool> spaceshipEnabled = true;
std::atomic<float> spaceshipLowValue = 1.0f;

namespace {

using SFSE::log::emit;
using SFSE::log::Level;

template <class Value, class Parse>
Value ReadValue(const IniMap& ini, std::string_view section, std::string_view key, Value fallback,
                Parse parse) {
    if (const auto value = parse(LookupIniValue(ini, section, key))) {
        return *value;
    }
    emit(Level::info, "Failed to read [{}]{} ini value", section, key);
    return fallback;
}

} // namespace

bool ConfigBool(const IniMap& ini, std::string_view section, std::string_view key, bool fallback) {
    const bool value = ReadValue(ini, section, key, fallback, ParseBool);
    emit(Level::info, "Bool value [{}]{} is {}", section, key, value);
    return value;
}

std::int32_t ConfigInt(const IniMap& ini, std::string_view section, std::string_view key,
                       std::int32_t fallback) {
    const std::int32_t value = ReadValue(ini, section, key, fallback, ParseInt32);
    emit(Level::info, "Int value [{}]{} is {}", section, key, value);
    return value;
}

float ConfigFloat(const IniMap& ini, std::string_view section, std::string_view key, float fallback) {
    const float value = ReadValue(ini, section, key, fallback, ParseFloat32);
    emit(Level::info, "Float value [{}]{} is {}", section, key, ShortestFloat(value));
    return value;
}

void LoadSettings() {
    const auto bytes = ReadSettingsFile(kSettingsFile);
    if (!bytes) {
        emit(Level::info, "Config read error, all settings set to default");
        return;
    }
    ApplySettingsFile(*bytes);
}

void ApplySettingsFile(std::string_view bytes) {
    const IniMap ini = ParseIni(bytes);
    sleepTime = ConfigInt(ini, "General", "iSleepTime", 50);
    boostpackEnabled = ConfigBool(ini, "Boostpack", "bEnabled", true);
    boostpackLowValue = ConfigFloat(ini, "Boostpack", "fLowValue", 25.0f);
    spaceshipEnabled = ConfigBool(ini, "Spaceship", "bEnabled", true);
    spaceshipLowValue = ConfigFloat(ini, "Spaceship", "fLowValue", 1.0f);
}

} // namespace EVTSettings
