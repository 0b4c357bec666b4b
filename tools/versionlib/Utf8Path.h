#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace EVTVersionlib {

// The tool's texts are UTF-8 on every system: its arguments (converted from the wide command line on
// Windows), its messages and its output. These convert between such a text and a path without the system's
// code page, which cannot hold every name a file may have.
std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8Text(const std::filesystem::path& path);

} // namespace EVTVersionlib
