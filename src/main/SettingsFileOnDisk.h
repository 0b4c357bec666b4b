#pragma once

#include "SettingsWatcher.h"

namespace EVTSettings {

// The settings file "Data\SFSE\Plugins\Everthrust.ini" itself, as the watcher reaches it.
[[nodiscard]] SettingsSource& SettingsFileOnDisk();

} // namespace EVTSettings
