#pragma once

#include "game/GameWorld.h"
#include "run/Options.h"
#include "run/Timeline.h"

#include <thread>

namespace EVTSim::game {

// The player's editor: makes the settings edits at their game times on a thread of its own, so that a save in
// steps holds up neither the game nor the plugin. Edits at or after the end of the run are not made.
class SettingsEditor {
public:
    SettingsEditor(GameWorld& world, const GameOptions& options, const Timeline& timeline);
    SettingsEditor(const SettingsEditor&) = delete;
    SettingsEditor& operator=(const SettingsEditor&) = delete;
    // Waits for the save under way, if any.
    ~SettingsEditor();

private:
    std::thread thread_;
};

} // namespace EVTSim::game
