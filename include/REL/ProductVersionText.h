#pragma once

#include "REL/Version.h"

#include <optional>
#include <string_view>

namespace REL {

// Reads the ProductVersion text of a version resource: up to four "."-separated decimal pieces, each stored
// as its low 16 bits, missing pieces left 0 and anything after the fourth ignored. A piece without a digit
// (after white space and one sign) or outside the signed 32-bit range has no value, and neither has the text.
[[nodiscard]] std::optional<Version> ParseProductVersion(std::u16string_view text);

} // namespace REL
