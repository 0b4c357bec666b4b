#include "Settings.h"

#include "SFSE/Logger.h"
#include "SettingsFile.h"
#include "SettingsWatcher.h"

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

SettingsValues InForce() {
    return {sleepTime, boostpackEnabled, boostpackLowValue, spaceshipEnabled, spaceshipLowValue};
}

using Clock = SettingsWatcher::Clock;

struct ProcessWatcher {
    SettingsWatcher watcher{SettingsFileOnDisk(), Clock::now()};
    // Held by the worker that looks. A flag rather than a mutex: taking it never allocates and never waits.
    std::atomic_flag looking;
};

ProcessWatcher& Watcher() {
    static ProcessWatcher process;
    return process;
}

// The turn to look, for one call: a worker that does not get it goes on at once.
class LookTurn {
public:
    explicit LookTurn(std::atomic_flag& flag)
        : flag_(flag), taken_(!flag.test_and_set(std::memory_order_acquire)) {}
    LookTurn(const LookTurn&) = delete;
    LookTurn& operator=(const LookTurn&) = delete;
    ~LookTurn() {
        if (taken_) {
            flag_.clear(std::memory_order_release);
        }
    }
    bool taken() const { return taken_; }

private:
    std::atomic_flag& flag_;
    bool taken_;
};

} // namespace

void LoadSettings() {
    using Outcome = SettingsFileRead::Outcome;
    const SettingsFileRead file = ReadSettingsFile(kSettingsFile, SettingsFileOpening::shared);
    if (file.outcome == Outcome::read) {
        ApplySettingsFile(file.bytes);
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

void StartWatchingSettings() {
    Watcher();
}

Clock::time_point WatchSettings() {
    ProcessWatcher& process = Watcher();
    const LookTurn turn(process.looking);
    if (!turn.taken()) {
        // Another worker is looking right now: this one may come back in a moment.
        return Clock::now();
    }
    return process.watcher.look(Clock::now());
}

} // namespace EVTSettings
