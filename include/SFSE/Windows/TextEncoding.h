#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace SFSE::windows {

// The narrow encodings the plugin meets: UTF-8, which every message uses, and the code page in which the
// narrow file functions read names (the ANSI or the OEM one, as the process has chosen).
enum class Encoding { utf8, file_system };

// What becomes of characters that have no exact form in the target encoding.
enum class Loss {
    replace, // the system's replacement character or best fit; the conversion still succeeds
    refuse,  // the conversion has no value
};

// Empty input, input longer than a 32-bit count and a refused loss have no value.
[[nodiscard]] std::optional<std::wstring> to_wide(std::string_view text, Encoding encoding);
[[nodiscard]] std::optional<std::string> to_narrow(std::wstring_view text, Encoding encoding,
                                                   Loss loss = Loss::replace);

} // namespace SFSE::windows
