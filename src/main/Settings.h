#pragma once

#include "main/IniReader.h"
#include "main/SettingsReader.h"

#include <cstdint>
#include <string_view>

namespace EVTSettings {

// Written once by LoadSettings while the plugin loads, before the worker exists; only read afterwards.
extern std::int32_t sleepTime;
extern bool boostpackEnabled;
extern float boostpackLowValue;
extern bool spaceshipEnabled;
extern float spaceshipLowValue;

inline constexpr std::wstring_view kSettingsFile = L"Data\\SFSE\\Plugins\\Everthrust.ini";

// Reads the settings file and logs every outcome; whatever is missing or does not convert keeps its default.
void LoadSettings();

// ReadBoolSetting, ReadIntSetting and ReadFloatSetting with their lines written to the log.
bool ConfigBool(const IniMap& ini, std::string_view section, std::string_view key, bool fallback);
std::int32_t ConfigInt(const IniMap& ini, std::string_view section, std::string_view key,
                       std::int32_t fallback);
float ConfigFloat(const IniMap& ini, std::string_view section, std::string_view key, float fallback);

} // namespace EVTSettings
