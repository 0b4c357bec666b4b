#pragma once

#include "REL/Version.h"

#include <filesystem>

namespace EVTTest {

// Gives a copy of the simulated game another version, as a game update would: its version resource is
// replaced by one that states the version as file and product version, in numbers and in US English text.
// The plugin reads the game's version from there. Throws std::runtime_error when the file cannot be updated.
void StampExecutableVersion(const std::filesystem::path& executable, const REL::Version& version);

} // namespace EVTTest
