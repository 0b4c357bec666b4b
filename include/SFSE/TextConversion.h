#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace SFSE {

// UTF-8 to UTF-16 and back. Malformed input becomes U+FFFD, not an error; empty input has no value.
[[nodiscard]] std::optional<std::wstring> utf8_to_wide(std::string_view text);
[[nodiscard]] std::optional<std::string> wide_to_utf8(std::wstring_view text);

} // namespace SFSE
