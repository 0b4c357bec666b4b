#pragma once

#include "REL/Version.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace REL::detail {

// A runtime platform, told apart by a module that only that build of the game loads.
struct PlatformRow {
    std::string_view module;
    std::int32_t code;
};

// Searched in this order: a process with both modules counts as Steam.
inline constexpr std::array<PlatformRow, 2> platform_table{{
    {"steam_api64", 0},
    {"Xcurl", 1},
}};

inline constexpr std::int32_t unknown_platform = -1;

// The code of the first platform whose module is loaded, or unknown_platform.
std::int32_t DetectPlatform();

// The vendor module of a platform code, as failure messages name it.
std::string_view VendorModule(std::int32_t platform);

// <directory>\Data\SFSE\Plugins\versionlib-<version>[-<platform>].bin, the suffix only off Steam.
std::filesystem::path AddressLibraryPath(const std::filesystem::path& directory, const Version& version,
                                         std::int32_t platform);

// The name every plugin of the process derives for the same game, so they all find one table.
std::string MappingName(const Version& version, std::int32_t platform);

// Whether anything, a folder included, is found under the path. Absence is only "not found", "path not
// found", "bad network path" and "invalid name"; any other error throws
// std::filesystem::filesystem_error("exists").
bool PathExists(const std::filesystem::path& path);

} // namespace REL::detail
