#pragma once

#include "REL/Version.h"
#include "game/GameFunctions.h"
#include "run/Options.h"

#include <cstddef>
#include <filesystem>
#include <optional>

namespace EVTSim {

// "versionlib-1-14-74-0.bin", with "-1" before ".bin" for the Game Pass build.
std::filesystem::path AddressLibraryFileName(REL::Version version, Platform platform);

// Writes the game's own address library into the folder (created if missing): the three identifiers the
// plugin resolves at the given offsets, among filler entries shaped like a real file, 4096 in all. Empty
// when the file could not be written.
struct WrittenLibrary {
    std::filesystem::path path;
    std::size_t entries;
};
std::optional<WrittenLibrary> WriteAddressLibrary(const std::filesystem::path& folder, REL::Version version,
                                                  Platform platform, const game::GameOffsets& offsets);

} // namespace EVTSim
