#pragma once

#include "SFSE/SourceLocation.h"

#include <string>
#include <string_view>

namespace SFSE {

// Logs the message as critical, shows it in a message box with the call site, and ends the process with
// exit code 1. Callers format the whole message first.
[[noreturn]] void report_fatal(std::string_view message,
                               log::SourceLocation location = log::SourceLocation::current()) noexcept;

namespace detail {

// The call site as the box shows it: normalised, with forward slashes, and cut after the first "include" or
// "src" folder.
std::string shown_file_name(std::string_view path);

} // namespace detail

} // namespace SFSE
