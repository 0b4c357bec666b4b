#pragma once

#include <cstdint>
#include <string>

namespace SFSE::windows {

// The system's own text for an error code, in UTF-8 and without the line break it ends in; empty when the
// system has none.
[[nodiscard]] std::string error_text(std::uint32_t code);

} // namespace SFSE::windows
