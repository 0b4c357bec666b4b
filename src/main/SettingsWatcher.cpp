#include "SettingsWatcher.h"

#include "SFSE/Logger.h"
#include "Settings.h"

#include <atomic>

namespace EVTSettings {
namespace {

using SFSE::log::emit;
using SFSE::log::Level;

struct ProcessWatcher {
    SettingsWatcher watcher{SettingsFileOnDisk(), SettingsWatcher::Clock::now()};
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

SettingsWatcher::SettingsWatcher(SettingsSource& source, Clock::time_point now)
    : source_(source), known_(source.stamp()), lastLook_(now) {}

void SettingsWatcher::look(Clock::time_point now) {
    if (now - lastLook_ < kLookInterval) {
        return;
    }
    lastLook_ = now;
    const std::optional<SettingsFileStamp> stamp = source_.stamp();
    if (!stamp) {
        if (known_) {
            emit(Level::info, "Settings file gone, the settings in force are kept");
        }
        known_.reset();
        unreadableLogged_ = false;
        return;
    }
    if (stamp == known_) {
        return;
    }
    const std::optional<std::string> bytes = source_.read();
    if (!bytes) {
        if (!unreadableLogged_) {
            emit(Level::info, "Settings file changed but cannot be read, the settings in force are kept");
            unreadableLogged_ = true;
        }
        return;
    }
    // The stamp from before the read: a write that lands during the read changes it again for the next look.
    known_ = stamp;
    unreadableLogged_ = false;
    emit(Level::info, "Settings file changed, read again");
    ApplySettingsFile(*bytes);
}

void StartWatchingSettings() {
    Watcher();
}

void WatchSettings() {
    ProcessWatcher& process = Watcher();
    const LookTurn turn(process.looking);
    if (turn.taken()) {
        process.watcher.look(SettingsWatcher::Clock::now());
    }
}

} // namespace EVTSettings
