#pragma once

#include "REL/AddressLibraryFileName.h"

#include <cstdint>
#include <filesystem>

namespace REL::addresslib {

// The code of the first platform whose module is loaded, or kUnknownPlatform.
[[nodiscard]] std::int32_t DetectPlatform();

// The address library file under the game's folder. The relative part reaches the file functions in their own
// code page, as narrow names do.
[[nodiscard]] std::filesystem::path AddressLibraryPath(const std::filesystem::path& directory,
                                                       const Version& version, std::int32_t platform);

// Whether anything, a folder included, is found under the path. Absence is only "not found", "path not
// found", "bad network path" and "invalid name"; any other error throws
// std::filesystem::filesystem_error("exists").
bool PathExists(const std::filesystem::path& path);

} // namespace REL::addresslib
