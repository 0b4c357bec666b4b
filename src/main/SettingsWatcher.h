#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace EVTSettings {

// What tells one version of the settings file from the next: when it was last written and how long it is.
struct SettingsFileStamp {
    std::uint64_t lastWrite = 0;
    std::uint64_t size = 0;

    bool operator==(const SettingsFileStamp&) const = default;
};

// How the watcher reaches the settings file: the file on disk in the plugin, a script in tests.
class SettingsSource {
public:
    virtual ~SettingsSource() = default;

    // No value when the file is gone or cannot be queried. Allocates nothing.
    virtual std::optional<SettingsFileStamp> stamp() = 0;
    // The whole file; no value when it cannot be opened or read.
    virtual std::optional<std::string> read() = 0;
};

// The settings file "Data\SFSE\Plugins\Everthrust.ini" itself.
SettingsSource& SettingsFileOnDisk();

// Reads the settings file again when it changed, looking at its stamp at most once a second. A file that went
// away or cannot be read leaves the settings in force, with one line in the log until it reads again.
// Not safe for two threads at once; the plugin's own watcher is used through WatchSettings.
class SettingsWatcher {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kLookInterval = std::chrono::seconds(1);

    // Takes the file's stamp at once, so call it before the file is read at load: an edit made while that
    // read runs shows at the next look.
    SettingsWatcher(SettingsSource& source, Clock::time_point now);

    // Does nothing until a look is due at the given time.
    void look(Clock::time_point now);

private:
    SettingsSource& source_;
    std::optional<SettingsFileStamp> known_;
    Clock::time_point lastLook_;
    bool unreadableLogged_ = false;
};

// Starts the plugin's watcher on the settings file; called at load, just before the settings are read.
void StartWatchingSettings();

// Called by a worker between two passes: lets the plugin's watcher look at the file when due. A second worker
// arriving while the first looks goes on at once instead of waiting. Allocates nothing unless the file is
// read.
void WatchSettings();

} // namespace EVTSettings
