#pragma once

#include "REL/Version.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace EVTVersionlib {

// The flat table written for game 1.15.216 and later. The plugin does not read it.
inline constexpr std::uint32_t kFlatTableFormat = 5;

// The leading fields of a format 5 file, which come before its table: the game version and the name.
struct FlatTableHeader {
    REL::Version version;
    // The name field's bytes up to its first zero.
    std::string name;
};

// The leading fields of a file whose format number is 5, laid out as in the real files: the format, four
// 32-bit version parts and a name field of 64 bytes padded with zeros. Empty when the file is shorter.
std::optional<FlatTableHeader> ReadFlatTableHeader(std::span<const std::uint8_t> bytes);

} // namespace EVTVersionlib
