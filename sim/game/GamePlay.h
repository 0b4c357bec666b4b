#pragma once

#include "game/GameWorld.h"
#include "run/Options.h"
#include "run/Timeline.h"

#include <functional>

namespace EVTSim::game {

// Runs the game for the configured time in fixed ticks: the player boosts, the current ship jumps, ships take
// turns; meanwhile the player's editor saves the settings file. Ticks are placed on the timeline's clock, so
// a slow tick does not shift the ones after it. On the first tick that finds the game's data loaded, the
// game's own thread calls afterDataLoad, as the host sends its late messages from the game's main thread.
void Play(GameWorld& world, const GameOptions& options, const Timeline& timeline,
          const std::function<void()>& afterDataLoad);

} // namespace EVTSim::game
