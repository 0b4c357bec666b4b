#pragma once

#include "REL/Version.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace REL::detail {

// A runtime platform, told apart by a module that only that build of the game loads.
struct Platform {
    std::string_view module;
    std::int32_t code;
};

// Searched in this order: a process with both modules counts as Steam.
inline constexpr std::array<Platform, 2> kPlatforms{{
    {"steam_api64", 0},
    {"Xcurl", 1},
}};

inline constexpr std::int32_t kUnknownPlatform = -1;

// The vendor module of a platform code, as failure messages name it.
std::string_view VendorModule(std::int32_t platform);

// Data\SFSE\Plugins\versionlib-<version>[-<platform>].bin, the suffix only off Steam.
std::string AddressLibraryRelativePath(const Version& version, std::int32_t platform);

// The name every plugin of the process derives for the same game, so they all find one table.
std::string MappingName(const Version& version, std::int32_t platform);

} // namespace REL::detail
