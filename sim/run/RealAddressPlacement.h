#pragma once

#include <filesystem>

namespace EVTSim {

// With the player's own address library file kept, the plugin looks for the game's entry points at the
// offsets that file gives, from the executable's base. This puts them there: at each function's offset a jump
// to the game's function, at the player variable's offset the variable itself, in the executable's own
// placement sections (see PlacementSections.h): a function must lie in the executable one, the variable in
// the writable one. The file is the one the plugin reads in the game folder: named after the product version
// of the executable's resource and the platform module loaded. A file the plugin cannot decode leaves
// everything unplaced, and an identifier missing from it its own entry point, for the plugin to report.
// Returns false, having said why, when a place cannot be had; with leaveUnplaced such an entry point is left
// unplaced too, and the run goes on, for a plugin that must refuse its offset.
bool PlaceAtLibraryOffsets(const std::filesystem::path& gameFolder, bool leaveUnplaced);

} // namespace EVTSim
