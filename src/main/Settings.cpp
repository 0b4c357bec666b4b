#include "Settings.h"

#include "SFSE/Logger.h"
#include "SettingsFile.h"

#include <optional>

namespace EVTSettings {

std::atomic<std::int32_t> sleepTime = kDefaultSettings.sleepTime;
std::atomic<bool> boostpackEnabled = kDefaultSettings.boostpackEnabled;
std::atomic<float> boostpackLowValue = kDefaultSettings.boostpackLowValue;
std::atomic<bool> spaceshipEnabled = kDefaultSettings.spaceshipEnabled;
std::atomic<float> spaceshipLowValue = kDefaultSettings.spaceshipLowValue;

namespace {

// Every settings line goes to the log at info, written here so the records name this file as their source.
void LogSettingsLine(std::string_view line) {
    SFSE::log::emit(SFSE::log::Level::info, "{}", line);
}

void Store(const SettingsValues& values) {
    sleepTime = values.sleepTime;
    boostpackEnabled = values.boostpackEnabled;
    boostpackLowValue = values.boostpackLowValue;
    spaceshipEnabled = values.spaceshipEnabled;
    spaceshipLowValue = values.spaceshipLowValue;
}

} // namespace

void LoadSettings() {
    const auto bytes = ReadSettingsFile(kSettingsFile);
    Store(ReadSettings(bytes ? std::optional<std::string_view>(*bytes) : std::nullopt, LogSettingsLine));
}

void ApplySettingsFile(std::string_view bytes) {
    Store(ReadSettings(bytes, LogSettingsLine));
}

} // namespace EVTSettings
