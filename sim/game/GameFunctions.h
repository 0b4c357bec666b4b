#pragma once

#include "game/GameObjects.h"

#include <cstdint>

namespace EVTSim::game {

class GameWorld;

// The game's entry points that a plugin finds through the address library. They live in the executable's own
// image, so their offsets from its base go into the file.
GameRecord* RecordLookup(std::uint32_t id);
GameObject* CurrentShipQuery(GameObject* actor, bool flag);

// The executable's own game variable holding the pointer to the player object.
extern GameObject* playerPointer;

// Moves the player variable to another place, value included: the game reads and writes it there from now on.
// Called before any plugin runs.
void MovePlayerVariable(GameObject** place);

// The operations table every value owner points to.
const ValueOwnerTable* OwnerTable();

// Routes the entry points to the world and fills the player variable (or leaves it null).
void Attach(GameWorld& world, bool nullPlayer);

struct GameOffsets {
    std::uint64_t recordLookup;
    std::uint64_t playerVariable;
    std::uint64_t currentShipQuery;
};

// Offsets of the three entry points from the executable's base (GetModuleHandleW(nullptr)).
GameOffsets CurrentOffsets();

} // namespace EVTSim::game
