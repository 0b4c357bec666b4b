#pragma once

#include "IniReader.h"

#include <string>
#include <string_view>
#include <vector>

// The explanations the log gives beside its settings lines: why a value does not read, and which names in the
// file the plugin does not know.
namespace EVTSettings {

// The file's text as a log line quotes it: in double quotes, printable ASCII as it is, a quote or backslash
// after a backslash, any other byte as \xNN; a long text is cut, with its length told.
[[nodiscard]] std::string QuotedText(std::string_view text);

// Why the value does not read as a bool, an integer or a float: "a comment after a value is not allowed".
[[nodiscard]] std::string WhyNoBool(std::string_view value);
[[nodiscard]] std::string WhyNoInt(std::string_view value);
[[nodiscard]] std::string WhyNoFloat(std::string_view value);

// One line for each section or key that the plugin does not know, with the name it probably meant where one
// is close; a section it does not know is named once, its keys not. Ten names at most, then a line that
// counts the rest.
[[nodiscard]] std::vector<std::string> UnknownNameLines(const IniMap& ini);

} // namespace EVTSettings
