#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace EVTSettings {

// The whole file as raw bytes, opened read-only while others may read and write it; no value when it cannot
// be opened or read.
[[nodiscard]] std::optional<std::string> ReadSettingsFile(std::wstring_view path);

} // namespace EVTSettings
