#pragma once

#include <cstdint>

namespace EVTSim {

// Two large sections of the executable's own image that hold no bytes in its file: one executable, one
// writable. The entry points that an address library file places at its own offsets go there, so every
// offset the game uses lies inside its image, functions in code and the player variable in data, as in the
// real game. Sized for the real files: their functions lie between about 20 and 48 MB from the base, the
// player variable between about 85 and 104 MB.
struct PlacementSection {
    std::uint64_t start; // offset from the executable's base
    std::uint64_t size;
};

// The size of the executable's image, as its header states it.
std::uint64_t OwnImageSize();

PlacementSection CodePlacementSection();
PlacementSection DataPlacementSection();

} // namespace EVTSim
