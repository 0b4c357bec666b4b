#pragma once

#include "SettingsReader.h"

#include <atomic>
#include <chrono>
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

// Reads the settings file and logs every outcome; whatever is missing or does not convert keeps its default.
void LoadSettings();

// Reads the five settings from the file's bytes and stores them, logging exactly as LoadSettings does.
void ApplySettingsFile(std::string_view bytes);

// Reads the file's bytes again while playing and stores what reads; the rest keeps the value in force.
void ApplySettingsFileAgain(std::string_view bytes);

// Starts the plugin's watcher on the settings file; called at load, just before the settings are read.
void StartWatchingSettings();

// Called by a worker between two slices of its pause: lets the plugin's watcher look at the file when due,
// and returns when its next look is due. A second worker arriving while the first looks goes on at once
// instead of waiting, and is told to come back now. Allocates nothing unless the file is read.
[[nodiscard]] std::chrono::steady_clock::time_point WatchSettings();

} // namespace EVTSettings
