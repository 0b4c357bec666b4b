#include "game/SettingsEditor.h"

#include "run/Console.h"
#include "run/SettingsFile.h"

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

// The plugin reads the file denying writers for the moment the read takes; an editor that meets it then tries
// again, for a tenth of a second at most.
template <class Attempt> bool Retried(Attempt attempt) {
    for (int tries = 0; tries < 20; ++tries) {
        if (attempt()) {
            return true;
        }
        PauseFor(5);
    }
    return false;
}

bool Open(std::ofstream& out, std::ios::openmode mode) {
    return Retried([&] {
        out.clear();
        out.open(SettingsFilePath(), std::ios::binary | mode);
        return out.is_open();
    });
}

// Writes the file where it is, as an editor that saves in place does: truncated first, then written, in one
// piece or in two with a pause before each. The file stays open all the while, shared for reading and
// writing, or, as a sync tool or a slow writer may do, is closed after each step and opened again to append.
bool SaveInPlace(const SettingsEdit& edit, std::string_view bytes, const Timeline& timeline) {
    std::ofstream out;
    if (!Open(out, std::ios::trunc)) {
        return false;
    }
    if (edit.way != SaveWay::in_steps && edit.way != SaveWay::in_closed_steps) {
        return WriteAndFlush(out, bytes);
    }
    const bool closing = edit.way == SaveWay::in_closed_steps;
    const auto nextStep = [&] {
        if (closing) {
            out.close();
            PauseFor(edit.stepPauseMs);
            return Open(out, std::ios::app);
        }
        PauseFor(edit.stepPauseMs);
        return true;
    };
    if (!out.flush()) {
        return false;
    }
    timeline.event_now(closing ? "settings file truncated and closed" : "settings file truncated");
    if (!nextStep()) {
        return false;
    }
    const std::string_view first =
        bytes.substr(0, std::min<std::size_t>(edit.stepCut.value_or(bytes.size() / 2), bytes.size()));
    if (!WriteAndFlush(out, first)) {
        return false;
    }
    timeline.event_now(Format("settings file: first %zu of %zu bytes of %s written%s", first.size(),
                              bytes.size(), edit.from.c_str(), closing ? ", closed" : ""));
    if (!nextStep()) {
        return false;
    }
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
    case SaveWay::in_closed_steps:
        return "written in closed steps";
    }
    return "?";
}

void Save(GameWorld& world, const SettingsEdit& edit, const Timeline& timeline) {
    std::string what;
    bool done = false;
    if (edit.from.empty()) {
        what = "removed";
        done = Retried(RemoveSettingsFile);
    } else {
        what = "saved with the content of " + edit.from + ", " + HowSaved(edit.way);
        const auto bytes = ReadBytes(edit.from);
        done = bytes && (edit.way == SaveWay::rename ? Retried([&] { return RenameOverSettingsFile(*bytes); })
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
    std::copy_if(options.settingsEdits.begin(), options.settingsEdits.end(), std::back_inserter(edits),
                 [&](const SettingsEdit& edit) { return edit.atMs < options.durationMs; });
    if (edits.empty()) {
        return;
    }
    std::stable_sort(edits.begin(), edits.end(),
                     [](const SettingsEdit& a, const SettingsEdit& b) { return a.atMs < b.atMs; });
    thread_ = std::thread([&world, &timeline, edits = std::move(edits)] {
        for (const SettingsEdit& edit : edits) {
            std::this_thread::sleep_until(timeline.start_time() + std::chrono::milliseconds(edit.atMs));
            Save(world, edit, timeline);
        }
    });
}

SettingsEditor::~SettingsEditor() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace EVTSim::game
