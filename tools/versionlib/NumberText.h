#pragma once

#include "REL/Version.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace EVTVersionlib {

// A decimal number, or a hexadecimal one after "0x": the whole text, no sign, no space, within 64 bits.
// Leading zeros stay decimal; nothing is read as octal.
std::optional<std::uint64_t> ParseNumber(std::string_view text);

// "X.Y.Z.W": exactly four decimal parts, each 0 to 65535 like the parts of a REL::Version.
std::optional<REL::Version> ParseVersionText(std::string_view text);

} // namespace EVTVersionlib
