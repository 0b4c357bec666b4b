#include "SettingsReader.h"

#include "SettingsNotes.h"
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

bool HasKey(const IniMap& ini, std::string_view section, std::string_view key) {
    const auto found = ini.find(section);
    return found != ini.end() && found->second.find(key) != found->second.end();
}

template <class Value, class Parse, class Why>
Value ReadValue(const IniMap& ini, std::string_view section, std::string_view key, Value fallback,
                Parse parse, Why why, std::string_view type, const SettingsLineSink& sink, Fallback kind) {
    const std::string text = LookupIniValue(ini, section, key);
    if (const auto value = parse(text)) {
        return *value;
    }
    const std::string name = SettingName(section, key);
    const char* const taken =
        kind == Fallback::default_value ? "its default is used" : "the value in force is kept";
    if (!HasKey(ini, section, key)) {
        // On a reload a key the file lacks is what a save that is not yet whole shows: no failure.
        if (kind == Fallback::default_value) {
            sink("Failed to read " + name + " ini value");
        }
        sink(name + " is not in the settings file, so " + taken);
        return fallback;
    }
    sink("Failed to read " + name + " ini value");
    sink(name + " holds " + QuotedText(text) + ", which does not read as " + std::string(type) + ": " +
         why(text) + "; " + taken);
    return fallback;
}

} // namespace

bool ReadBoolSetting(const IniMap& ini, std::string_view section, std::string_view key, bool fallback,
                     const SettingsLineSink& sink, Fallback kind) {
    const bool value = ReadValue(ini, section, key, fallback, ParseBool, WhyNoBool, "a bool", sink, kind);
    sink("Bool value " + SettingName(section, key) + " is " + (value ? "true" : "false"));
    return value;
}

std::int32_t ReadIntSetting(const IniMap& ini, std::string_view section, std::string_view key,
                            std::int32_t fallback, const SettingsLineSink& sink, Fallback kind) {
    const std::int32_t value =
        ReadValue(ini, section, key, fallback, ParseInt32, WhyNoInt, "an integer", sink, kind);
    sink("Int value " + SettingName(section, key) + " is " + std::to_string(value));
    return value;
}

float ReadFloatSetting(const IniMap& ini, std::string_view section, std::string_view key, float fallback,
                       const SettingsLineSink& sink, Fallback kind) {
    const float value =
        ReadValue(ini, section, key, fallback, ParseFloat32, WhyNoFloat, "a float", sink, kind);
    sink("Float value " + SettingName(section, key) + " is " + ShortestFloat(value));
    return value;
}

namespace {

SettingsValues ReadAll(const IniMap& ini, SettingsValues values, const SettingsLineSink& sink,
                       Fallback kind) {
    values.sleepTime = ReadIntSetting(ini, "General", "iSleepTime", values.sleepTime, sink, kind);
    if (values.sleepTime <= 0) {
        sink("[General]iSleepTime is 0 or below: the fuel keeper runs without a pause between its passes, "
             "which keeps a whole processor core busy");
    }
    values.boostpackEnabled =
        ReadBoolSetting(ini, "Boostpack", "bEnabled", values.boostpackEnabled, sink, kind);
    values.boostpackLowValue =
        ReadFloatSetting(ini, "Boostpack", "fLowValue", values.boostpackLowValue, sink, kind);
    values.spaceshipEnabled =
        ReadBoolSetting(ini, "Spaceship", "bEnabled", values.spaceshipEnabled, sink, kind);
    values.spaceshipLowValue =
        ReadFloatSetting(ini, "Spaceship", "fLowValue", values.spaceshipLowValue, sink, kind);
    for (const std::string& line : UnknownNameLines(ini)) {
        sink(line);
    }
    return values;
}

} // namespace

SettingsValues ReadSettings(std::optional<std::string_view> bytes, const SettingsLineSink& sink) {
    if (!bytes) {
        sink("Config read error, all settings set to default");
        return kDefaultSettings;
    }
    return ReadAll(ParseIni(*bytes), kDefaultSettings, sink, Fallback::default_value);
}

SettingsValues ReadSettingsAgain(std::string_view bytes, const SettingsValues& inForce,
                                 const SettingsLineSink& sink) {
    return ReadAll(ParseIni(bytes), inForce, sink, Fallback::value_in_force);
}

} // namespace EVTSettings
