#pragma once

#include "GameWorld.h"
#include "Options.h"
#include "Timeline.h"

namespace EVTSim::game {

// Runs the game for the configured time in fixed ticks: the player boosts, the current ship jumps, ships take
// turns; meanwhile the player's editor saves the settings file. Ticks are placed on the timeline's clock, so
// a slow tick does not shift the ones after it.
void Play(GameWorld& world, const GameOptions& options, const Timeline& timeline);

} // namespace EVTSim::game
