#pragma once

// The names of an address library: its file's name and path, read back too, the platforms they stand for, and
// the name of the mapping that shares its table.

#include "REL/Version.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace REL::addresslib {

// A runtime platform, told apart by a module that only that build of the game loads.
struct Platform {
    std::string_view module;
    std::int32_t code;
    // The store the build is sold in, as players know it.
    std::string_view store;
};

// Searched in this order: a process with both modules counts as Steam.
inline constexpr std::array<Platform, 2> kPlatforms{{
    {"steam_api64", 0, "Steam"},
    {"Xcurl", 1, "Game Pass"},
}};

inline constexpr std::int32_t kUnknownPlatform = -1;

// The row of a platform code, or nullptr.
[[nodiscard]] const Platform* FindPlatform(std::int32_t platform);

// "versionlib-<version>[-<platform>].bin", the version's parts joined by "-", the suffix only off Steam.
[[nodiscard]] std::string AddressLibraryFileName(const Version& version, std::int32_t platform);

struct AddressLibraryFileNameParts {
    Version version;
    std::int32_t platform;

    friend bool operator==(const AddressLibraryFileNameParts&, const AddressLibraryFileNameParts&) = default;
};

// The version and platform a file name stands for: exactly the names AddressLibraryFileName builds for a
// platform code of 0 or more, letters in any case since Windows finds the file in any case.
[[nodiscard]] std::optional<AddressLibraryFileNameParts> ParseAddressLibraryFileName(std::string_view name);

// Data\SFSE\Plugins\<AddressLibraryFileName>, as the game folder holds it.
[[nodiscard]] std::string AddressLibraryRelativePath(const Version& version, std::int32_t platform);

// The vendor module of a platform code, as failure messages name it.
[[nodiscard]] std::string_view VendorModule(std::int32_t platform);

// The name every plugin of the process derives for the same game, so they all find one table.
[[nodiscard]] std::string MappingName(const Version& version, std::int32_t platform);

} // namespace REL::addresslib
