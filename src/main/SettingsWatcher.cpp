#include "SettingsWatcher.h"

#include "SFSE/Logger.h"
#include "Settings.h"

#include <algorithm>

namespace EVTSettings {
namespace {

using SFSE::log::emit;
using SFSE::log::Level;
using Clock = SettingsWatcher::Clock;

} // namespace

SettingsWatcher::SettingsWatcher(SettingsSource& source, Clock::time_point now)
    : source_(source), known_(source.stamp()), seen_(known_), seen_since_(now),
      next_look_(now + kLookInterval) {}

Clock::time_point SettingsWatcher::look(Clock::time_point now) {
    if (now < next_look_) {
        return next_look_;
    }
    const std::optional<SettingsFileStamp> stamp = source_.stamp();
    if (stamp != seen_) {
        seen_ = stamp;
        seen_since_ = now;
        cut_short_ = false;
    }
    next_look_ = now + kLookInterval;
    if (seen_ == known_) {
        return next_look_;
    }
    if (now - seen_since_ < kSettleTime) {
        // Still being written, perhaps: look again once this stamp may have held long enough.
        next_look_ = seen_since_ + kSettleTime;
        return next_look_;
    }
    if (cut_short_ && now - seen_since_ < kLongHold) {
        // Read already and found cut short: looked at on time still, in case the rest of the save comes.
        next_look_ = std::min(next_look_, seen_since_ + kLongHold);
        return next_look_;
    }
    if (!seen_) {
        emit(Level::info, "Settings file gone, the settings in force are kept");
        known_.reset();
        refused_.reset();
        return next_look_;
    }
    read_settled(now);
    return next_look_;
}

void SettingsWatcher::read_settled(Clock::time_point now) {
    using Outcome = SettingsFileRead::Outcome;
    const SettingsFileRead file = source_.read();
    if (file.outcome == Outcome::being_written) {
        // An editor still writing: whatever the file holds now may be half a save. Said only once the wait
        // is longer than any save's.
        next_look_ = now + kBusyRetry;
        if (now - seen_since_ >= kLongHold) {
            refuse(file.outcome, file.size);
        }
        return;
    }
    const std::optional<SettingsFileStamp> after = source_.stamp();
    if (after != seen_) {
        // Written while it was read: what was read may be a mix of two versions. The new stamp settles first.
        seen_ = after;
        seen_since_ = now;
        next_look_ = now + kSettleTime;
        return;
    }
    if (file.outcome != Outcome::read) {
        refuse(file.outcome, file.size);
        return;
    }
    const bool looksWhole = !file.bytes.empty() && file.bytes.back() == '\n';
    if (!looksWhole && now - seen_since_ < kLongHold) {
        // Truncated, or cut in the middle of a line by a writer that closed the file between two pieces.
        cut_short_ = true;
        next_look_ = std::min(next_look_, seen_since_ + kLongHold);
        return;
    }
    known_ = seen_;
    refused_.reset();
    emit(Level::info, "Settings file changed, read again");
    ApplySettingsFileAgain(file.bytes);
}

void SettingsWatcher::refuse(SettingsFileRead::Outcome outcome, std::uint64_t size) {
    using Outcome = SettingsFileRead::Outcome;
    if (refused_ == outcome) {
        return;
    }
    refused_ = outcome;
    switch (outcome) {
    case Outcome::being_written:
        emit(Level::info, "Settings file changed but another program still has it open for writing, the "
                          "settings in force are kept until it is closed");
        return;
    case Outcome::too_large:
        emit(Level::info,
             "Settings file changed but is {} bytes, larger than the limit of 1 MiB, so it is not read; the "
             "settings in force are kept",
             size);
        return;
    default:
        emit(Level::info, "Settings file changed but cannot be read, the settings in force are kept");
        return;
    }
}

} // namespace EVTSettings
