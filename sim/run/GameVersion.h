#pragma once

// The version the simulated game claims to be. The resource compiler reads this file too, so outside the
// RC_INVOKED guard it holds nothing but macros.
#define SIM_GAME_VERSION_MAJOR 1
#define SIM_GAME_VERSION_MINOR 14
#define SIM_GAME_VERSION_PATCH 74
#define SIM_GAME_VERSION_BUILD 0
#define SIM_GAME_VERSION_TEXT "1.14.74.0"

#ifndef RC_INVOKED
#include "REL/Version.h"

namespace EVTSim {

inline constexpr REL::Version kGameVersion{SIM_GAME_VERSION_MAJOR, SIM_GAME_VERSION_MINOR,
                                           SIM_GAME_VERSION_PATCH, SIM_GAME_VERSION_BUILD};

} // namespace EVTSim
#endif
