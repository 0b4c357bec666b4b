#pragma once

#include "REL/AddressLibraryFileName.h"

#include <filesystem>
#include <optional>
#include <string>

namespace EVTVersionlib {

// The game version and platform the file's name stands for, by the plugin's own name rule.
std::optional<REL::addresslib::AddressLibraryFileNameParts> NamedGame(const std::filesystem::path& file);

// What the file's name stands for, in words: "Steam, for game 1.14.74.0", or why it stands for nothing.
std::string FileNameText(const std::filesystem::path& file);

} // namespace EVTVersionlib
