#pragma once

#include "REL/AddressLibraryFileName.h"
#include "REL/Version.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace REL::detail {

// The code of the first platform whose module is loaded, or unknown_platform.
std::int32_t DetectPlatform();

// The vendor module of a platform code, as failure messages name it.
std::string_view VendorModule(std::int32_t platform);

// <directory>\Data\SFSE\Plugins\<AddressLibraryFileName>.
std::filesystem::path AddressLibraryPath(const std::filesystem::path& directory, const Version& version,
                                         std::int32_t platform);

// The name every plugin of the process derives for the same game, so they all find one table.
std::string MappingName(const Version& version, std::int32_t platform);

// Whether anything, a folder included, is found under the path. Absence is only "not found", "path not
// found", "bad network path" and "invalid name"; any other error throws
// std::filesystem::filesystem_error("exists").
bool PathExists(const std::filesystem::path& path);

} // namespace REL::detail
