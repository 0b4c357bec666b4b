#include "SettingsReader.h"

#include "ValueConversion.h"

#include <string>

namespace EVTSettings {

namespace {

std::string SettingName(std::string_view section, std::string_view key) {
    std::string name = "[";
    name += section;
    name += ']';
    name += key;
    return name;
}

template <class Value, class Parse>
Value ReadValue(const IniMap& ini, std::string_view section, std::string_view key, Value fallback,
                Parse parse, const SettingsLineSink& sink) {
    if (const auto value = parse(LookupIniValue(ini, section, key))) {
        return *value;
    }
    sink("Failed to read " + SettingName(section, key) + " ini value");
    return fallback;
}

} // namespace

bool ReadBoolSetting(const IniMap& ini, std::string_view section, std::string_view key, bool fallback,
                     const SettingsLineSink& sink) {
    const bool value = ReadValue(ini, section, key, fallback, ParseBool, sink);
    sink("Bool value " + SettingName(section, key) + " is " + (value ? "true" : "false"));
    return value;
}

std::int32_t ReadIntSetting(const IniMap& ini, std::string_view section, std::string_view key,
                            std::int32_t fallback, const SettingsLineSink& sink) {
    const std::int32_t value = ReadValue(ini, section, key, fallback, ParseInt32, sink);
    sink("Int value " + SettingName(section, key) + " is " + std::to_string(value));
    return value;
}

float ReadFloatSetting(const IniMap& ini, std::string_view section, std::string_view key, float fallback,
                       const SettingsLineSink& sink) {
    const float value = ReadValue(ini, section, key, fallback, ParseFloat32, sink);
    sink("Float value " + SettingName(section, key) + " is " + ShortestFloat(value));
    return value;
}

SettingsValues ReadSettings(std::optional<std::string_view> bytes, const SettingsLineSink& sink) {
    SettingsValues values;
    if (!bytes) {
        sink("Config read error, all settings set to default");
        return values;
    }
    const IniMap ini = ParseIni(*bytes);
    values.sleepTime = ReadIntSetting(ini, "General", "iSleepTime", values.sleepTime, sink);
    values.boostpackEnabled = ReadBoolSetting(ini, "Boostpack", "bEnabled", values.boostpackEnabled, sink);
    values.boostpackLowValue =
        ReadFloatSetting(ini, "Boostpack", "fLowValue", values.boostpackLowValue, sink);
    values.spaceshipEnabled = ReadBoolSetting(ini, "Spaceship", "bEnabled", values.spaceshipEnabled, sink);
    values.spaceshipLowValue =
        ReadFloatSetting(ini, "Spaceship", "fLowValue", values.spaceshipLowValue, sink);
    return values;
}

} // namespace EVTSettings
