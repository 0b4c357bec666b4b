#pragma once

#include <map>
#include <string>
#include <string_view>

namespace EVTSettings {

// Orders section names and keys the way the settings file matches them: the letters A-Z equal their
// lower-case forms and every other byte stands for itself, so a file saved with any spelling of a name still
// finds it. Transparent, so lookups by std::string_view build no temporary string.
struct IniNameLess {
    using is_transparent = void;
    bool operator()(std::string_view left, std::string_view right) const noexcept;
};

// Key -> value of one section. A key keeps the spelling of its first appearance; its value is the last one
// given.
using IniSection = std::map<std::string, std::string, IniNameLess>;

// Section name -> its keys. Names and keys are stored trimmed; values are raw byte strings, trimmed at both
// ends.
using IniMap = std::map<std::string, IniSection, IniNameLess>;

// Reads the whole settings file content. Never fails: lines that mean nothing are skipped, so a damaged file
// yields fewer entries, and an empty one an empty map.
[[nodiscard]] IniMap ParseIni(std::string_view bytes);

// The value stored under section and key, or an empty string when either is absent.
[[nodiscard]] std::string LookupIniValue(const IniMap& ini, std::string_view section, std::string_view key);

} // namespace EVTSettings
