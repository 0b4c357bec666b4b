#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Conversions of settings values. They follow the C library's strtol and strtof rules but never consult the
// process locale: the game may switch to one whose decimal separator is a comma.
namespace EVTSettings {

// "true" or "1" and "false" or "0", with the letters A-Z in any case; anything else, even with spaces around
// it, is no bool.
[[nodiscard]] std::optional<bool> ParseBool(std::string_view text);

// Leading whitespace, an optional sign, then decimal digits up to the first other character ("250ms" is 250).
// Empty when no digit follows or the number does not fit in 32 bits.
[[nodiscard]] std::optional<std::int32_t> ParseInt32(std::string_view text);

// Leading whitespace, an optional sign, then a decimal number with '.' and an optional exponent, a
// hexadecimal constant ("0x1p4"), "inf", "infinity" or "nan" in any case, up to the first character that does
// not fit
// ("50%" is 50). Empty when nothing converts, when the value overflows, or when it underflows: a nonzero
// value whose nearest float is zero, or subnormal and not exactly the value written.
[[nodiscard]] std::optional<float> ParseFloat32(std::string_view text);

// The shortest text that reads back as the same float, in plain or exponent form, plain when both are as
// short: 25 -> "25", 1e10 -> "1e+10", 1e5 -> "1e+05", 1e4 -> "10000".
[[nodiscard]] std::string ShortestFloat(float value);

} // namespace EVTSettings
