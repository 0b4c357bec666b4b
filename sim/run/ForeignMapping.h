#pragma once

#include "REL/Version.h"
#include "run/Options.h"

#include <filesystem>

namespace EVTSim {

// Plays a plugin built from other code that made the shared address library table before any of ours
// loaded, under the name every plugin derives, and holds it open to the end of the run:
// - small: one record's worth of bytes, less than the file's table needs;
// - unsorted: the right size, holding the file's records in descending identifier order, as a plugin leaves
//   it that decodes a file stored that way and never sorts;
// - outside: the file's records, sorted, but the three identifiers the plugin resolves at offsets past the
//   end of the game's image;
// - header: the same with the three at offset 0x10, inside the image's headers, in no section.
// False, with the reason printed, when the mapping cannot be made.
bool CreateForeignMapping(ForeignMapping kind, const std::filesystem::path& libraryFile, REL::Version version,
                          Platform platform);

// Plays another program that takes the shared table's lock before any plugin loads and holds it to the end
// of the run. False, with the reason printed, when the lock cannot be had.
bool HoldTableLock(REL::Version version, Platform platform);

} // namespace EVTSim
