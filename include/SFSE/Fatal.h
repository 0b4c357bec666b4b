#pragma once

#include "SFSE/ShownFileName.h"
#include "SFSE/SourceLocation.h"

#include <optional>
#include <string>
#include <string_view>

namespace SFSE {

// Logs the message as critical, shows it in a message box with the call site, and ends the process with
// exit code 1. Callers format the whole message first.
[[noreturn]] void report_fatal(std::string_view message,
                               log::SourceLocation location = log::SourceLocation::current()) noexcept;

// UTF-8 to UTF-16 and back, as the fatal path's box and the messages that name files convert. Malformed input
// becomes U+FFFD, not an error; empty input has no value.
[[nodiscard]] std::optional<std::wstring> utf8_to_wide(std::string_view text);
[[nodiscard]] std::optional<std::string> wide_to_utf8(std::wstring_view text);

} // namespace SFSE
