#pragma once

#include "run/Options.h"

namespace EVTSim {

// Loads the platform's stand-in modules from the executable's folder, as the real game has steam_api64.dll
// (Steam) or Xcurl.dll (Game Pass) loaded. They stay loaded until the process ends. False when one fails to
// load.
bool LoadPlatformModules(Platform platform);

} // namespace EVTSim
