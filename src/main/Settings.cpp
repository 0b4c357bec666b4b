#include "Settings.h"

#include "SFSE/Fatal.h"
#include "SFSE/Logger.h"
#include "SFSE/Windows/Files.h"
#include "SettingsFile.h"

#include <optional>
#include <string>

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

SettingsValues InForce() {
    return {sleepTime, boostpackEnabled, boostpackLowValue, spaceshipEnabled, spaceshipLowValue};
}

} // namespace

std::string SettingsFileShownPath() {
    const std::wstring path = SFSE::windows::full_path(std::wstring(kSettingsFile));
    return SFSE::wide_to_utf8(path).value_or("Data\\SFSE\\Plugins\\Everthrust.ini");
}

void LoadSettings() {
    using Outcome = SettingsFileRead::Outcome;
    const SettingsFileRead file = ReadSettingsFile(kSettingsFile, SettingsFileOpening::shared);
    if (file.outcome == Outcome::read) {
        Store(ReadSettings(file.bytes, LogSettingsLine));
        return;
    }
    if (file.outcome == Outcome::missing) {
        SFSE::log::emit(
            SFSE::log::Level::info,
            "No settings file at {}: the defaults are in use, which is fine; the file is needed only "
            "to change them",
            SettingsFileShownPath());
    } else if (file.outcome == Outcome::too_large) {
        SFSE::log::emit(SFSE::log::Level::info,
                        "Settings file {} is {} bytes, larger than the limit of 1 MiB, so it is not read",
                        SettingsFileShownPath(), file.size);
    }
    Store(ReadSettings(std::nullopt, LogSettingsLine));
}

void ApplySettingsFile(std::string_view bytes) {
    Store(ReadSettings(bytes, LogSettingsLine));
}

void ApplySettingsFileAgain(std::string_view bytes) {
    Store(ReadSettingsAgain(bytes, InForce(), LogSettingsLine));
}

} // namespace EVTSettings
