#pragma once

#include "REL/Version.h"
#include "host/HostRecords.h"
#include "run/Options.h"

#include <cstdint>
#include <filesystem>

namespace EVTSim::host {

// The bit of the record's first compatibility word by which a plugin declares that it uses the address
// library.
inline constexpr std::uint32_t kAddressLibraryFlag = 1u << 1;

bool DeclaresAddressLibrary(const PluginVersionRecord& record);

// The file the host looks for, relative to the game folder: the game version's Steam name whatever the
// platform, with build 0, e.g. Data\SFSE\Plugins\versionlib-1-14-74-0.bin.
std::filesystem::path CheckedAddressLibraryFile(REL::Version gameVersion);

// The host's own check before it loads such a plugin: only whether that file opens for reading, with no look
// at what it holds.
bool AddressLibraryOpens(REL::Version gameVersion);

// On Game Pass the game's own file has the "-1" name, which the check does not look for: the game then also
// leaves an empty file under the Steam name. The check passes, and a plugin that read that file by mistake
// would stop on it. Prints what it wrote; false when it could not write it.
bool PlaceCheckedFileStandIn(REL::Version gameVersion, Platform platform);

} // namespace EVTSim::host
