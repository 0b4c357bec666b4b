/*
 * Plays the user who saves the settings file while the game runs. The constructor picks and sorts
 * the edits and starts one thread, which sleeps until each edit is due and passes it to Save. Save
 * removes, replaces or rewrites the file, logs the outcome and tells the world, which rereads the
 * thresholds. The destructor joins the thread, so the world and the timeline must outlive the
 * editor.
 */
#include "SettingsEditor.h"

#include "Console.h"
#include "SettingsFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace EVTSim::game {
namespace {

bool WriteAndFlush(std::ofstream& out, std::string_view bytes) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

void PauseFor(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Writes the file where it is, as an editor that saves in place does: truncated first, then written, in one
// piece or in two halves with a pause before each. The file stays open all the while, shared for reading.
bool SaveInPlace(const SettingsEdit& edit, std::string_view bytes, const Timeline& timeline) {
    std::ofstream out(SettingsFilePath(), std::ios::binary | std::ios::trunc);
    if (edit.way != SaveWay::in_steps) {
        return WriteAndFlush(out, bytes);
    }
    // Opening has already truncated the file. A failed open leaves the stream in its failed state,
    // so this stops before a truncation is logged that did not happen.
    if (!out.flush()) {
        return false;
    }
    timeline.event_now("settings file truncated");
    PauseFor(edit.stepPauseMs);
    // The halves add up to the whole for odd sizes too: of 101 bytes, 50 go first and 51 after the
    // second pause.
    const std::string_view first = bytes.substr(0, bytes.size() / 2);
    if (!WriteAndFlush(out, first)) {
        return false;
    }
    timeline.event_now(Format("settings file: first %zu of %zu bytes of %s written", first.size(),
                              bytes.size(), edit.from.c_str()));
    PauseFor(edit.stepPauseMs);
    return WriteAndFlush(out, bytes.substr(first.size()));
}

const char* HowSaved(SaveWay way) {
    switch (way) {
    case SaveWay::rename:
        return "renamed over it";
    case SaveWay::in_place:
        return "written in place";
    case SaveWay::in_steps:
        return "written in steps";
    }
    return "?";
}

void Save(GameWorld& world, const SettingsEdit& edit, const Timeline& timeline) {
    std::string what;
    bool done = false;
    if (edit.from.empty()) {
        what = "removed";
        done = RemoveSettingsFile();
    } else {
        what = "saved with the content of " + edit.from + ", " + HowSaved(edit.way);
        const auto bytes = ReadBytes(edit.from);
        // A source that cannot be read leaves the settings file untouched, and the event ends in
        // "- failed".
        done = bytes && (edit.way == SaveWay::rename ? RenameOverSettingsFile(*bytes)
                                                     : SaveInPlace(edit, *bytes, timeline));
    }
    // The clock when the save is complete, for a test to measure how soon the plugin's log shows it read.
    const std::string clock = Timeline::time_of_day();
    const double seconds = timeline.elapsed_seconds();
    timeline.event(seconds, "settings file " + what + " (clock " + clock + ")" + (done ? "" : " - failed"));
    world.note_settings_saved(seconds);
}

} // namespace

SettingsEditor::SettingsEditor(GameWorld& world, const GameOptions& options, const Timeline& timeline) {
    std::vector<SettingsEdit> edits;
    // An edit due at the end or later is dropped: with a duration of 5000 ms, one at 4999 stays
    // and one at 5000 goes.
    std::copy_if(options.settingsEdits.begin(), options.settingsEdits.end(), std::back_inserter(edits),
                 [&](const SettingsEdit& edit) { return edit.atMs < options.durationMs; });
    if (edits.empty()) {
        return;
    }
    // Stable, so edits due at the same time run in the order the options list them.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const SettingsEdit& a, const SettingsEdit& b) { return a.atMs < b.atMs; });
    thread_ = std::thread([&world, &timeline, edits = std::move(edits)] {
        for (const SettingsEdit& edit : edits) {
            // The due time is absolute, so a slow save does not push back later edits; one already
            // overdue runs at once.
            std::this_thread::sleep_until(timeline.start_time() + std::chrono::milliseconds(edit.atMs));
            Save(world, edit, timeline);
        }
    });
}

// Waits for the remaining edits, including their step pauses. With no edits, no thread was started
// and there is nothing to join.
SettingsEditor::~SettingsEditor() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace EVTSim::game
