#pragma once

#include <cstdint>

namespace EVTProcess {

// The worker: waits for the game's data, then keeps the ship's and the boostpack's fuel topped up until the
// process ends. Returns 1 when the player or a fuel record cannot be found.
unsigned long __stdcall BoostpackThread(void* parameter);

} // namespace EVTProcess
