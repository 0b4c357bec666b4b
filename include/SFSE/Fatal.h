#pragma once

#include "SFSE/ShownFileName.h"
#include "SFSE/SourceLocation.h"

#include <string>
#include <string_view>

namespace SFSE {

// Logs the message as critical, shows it in a message box with the call site, and ends the process with
// exit code 1. Callers format the whole message first.
[[noreturn]] void report_fatal(std::string_view message,
                               log::SourceLocation location = log::SourceLocation::current()) noexcept;

} // namespace SFSE
