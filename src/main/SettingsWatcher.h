#pragma once

#include "SettingsFile.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace EVTSettings {

// Reads the settings file again when it changed, and applies only whole saves: a changed file is read once
// its stamp has held for the settle time and no other program has it open for writing, and what was read is
// applied only when the stamp after the read is the one before it. A file that is empty or whose last line
// has no line end, as a save cut short leaves it, is applied only once it has held for the long hold, longer
// than a slow writer's pauses. A setting the file lacks or that does not read keeps the value in force. A
// read that fails, or during which the file changed, is tried again at a later look. A file that went away,
// cannot be read or is too large leaves the settings in force, with one line in the log until it reads
// again. Not safe for two threads at once; the plugin's own watcher is used through WatchSettings.
class SettingsWatcher {
public:
    using Clock = std::chrono::steady_clock;
    // How often the stamp is looked at while the file stays as it was.
    static constexpr Clock::duration kLookInterval = std::chrono::milliseconds(500);
    // How long a changed stamp must hold before the file is read. An editor writes a file this small in a few
    // milliseconds, even one that truncates it first and writes it in pieces, so 400 ms outlasts any save, on
    // a slow or busy disk too. A look interval plus this time is 0.9 s, which leaves a worker that wakes late
    // room within the second and a half in which an edit is to apply.
    static constexpr Clock::duration kSettleTime = std::chrono::milliseconds(400);
    // How long a file that looks cut short must hold before it is read. A sync tool, a virus scanner or a
    // network drive can hold a save up for seconds between two pieces; 3 s outlasts pauses of 2 s, also when
    // the writer closes the file between the pieces, so that it cannot be refused as still open.
    static constexpr Clock::duration kLongHold = std::chrono::seconds(3);
    // How soon a file that another program still has open for writing is tried again.
    static constexpr Clock::duration kBusyRetry = std::chrono::milliseconds(250);

    // Takes the file's stamp at once, so call it before the file is read at load: an edit made while that
    // read runs shows at a later look.
    SettingsWatcher(SettingsSource& source, Clock::time_point now);

    // Does nothing until a look is due at the given time. Returns when the next look is due.
    Clock::time_point look(Clock::time_point now);

private:
    // Reads the file whose stamp held, and applies it when the stamp did not move during the read.
    void read_settled(Clock::time_point now);
    // Logs why the changed file is not read, once for each reason in a row.
    void refuse(SettingsFileRead::Outcome outcome, std::uint64_t size);

    SettingsSource& source_;
    // The version whose settings are in force: the one read at load or last applied; none when it went away.
    std::optional<SettingsFileStamp> known_;
    // What the latest look saw, and when a look first saw it.
    std::optional<SettingsFileStamp> seen_;
    Clock::time_point seen_since_;
    // The version seen was read and looked cut short: it is read again only once it held for the long hold.
    bool cut_short_ = false;
    Clock::time_point next_look_;
    // Why the changed file was last refused, logged once; none once a version applied or the file went away.
    std::optional<SettingsFileRead::Outcome> refused_;
};

} // namespace EVTSettings
