#pragma once

#include <string>
#include <string_view>

namespace SFSE::detail {

// The call site as the fatal box shows it: normalised, with forward slashes, and cut after the first
// "include" or "src" folder. Either slash separates folders, whichever system reads the path.
[[nodiscard]] std::string shown_file_name(std::string_view path);

} // namespace SFSE::detail
