#pragma once

#include "SettingsReader.h"

#include <atomic>
#include <cstdint>
#include <string_view>

namespace EVTSettings {

// Written by LoadSettings while the plugin loads, and again by a worker when the file changed while other
// workers read them: atomic, so each read sees a whole value.
extern std::atomic<std::int32_t> sleepTime;
extern std::atomic<bool> boostpackEnabled;
extern std::atomic<float> boostpackLowValue;
extern std::atomic<bool> spaceshipEnabled;
extern std::atomic<float> spaceshipLowValue;

inline constexpr std::wstring_view kSettingsFile = L"Data\\SFSE\\Plugins\\Everthrust.ini";

// Reads the settings file and logs every outcome; whatever is missing or does not convert keeps its default.
void LoadSettings();

// Reads the five settings from the file's bytes and stores them, logging exactly as LoadSettings does.
void ApplySettingsFile(std::string_view bytes);

// Reads the file's bytes again while playing and stores what reads; the rest keeps the value in force.
void ApplySettingsFileAgain(std::string_view bytes);

// Where the settings file is looked for, absolute, for the log.
[[nodiscard]] std::string SettingsFileShownPath();

} // namespace EVTSettings
