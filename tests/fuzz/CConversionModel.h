#pragma once

// The settings value rules written out again, independently of the plugin's code, for the fuzzers to compare
// against: the C library's strtol (base 10, 32-bit long) and strtof rules. The grammar is written here; the
// rounding of a delimited number is left to the C library itself, which rounds correctly. The process must
// run in the "C" locale, as a fuzzer does unless it changes it.
#include "FuzzCheck.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace EVTFuzz {

inline bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool IsDecimal(char c) {
    return c >= '0' && c <= '9';
}

inline bool IsHex(char c) {
    return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline char LowerLetter(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool StartsWithFolded(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (LowerLetter(text[at + i]) != word[i]) {
            return false;
        }
    }
    return true;
}

inline std::optional<bool> ModelBool(std::string_view text) {
    std::string lowered;
    for (const char c : text) {
        lowered += LowerLetter(c);
    }
    if (lowered == "true" || lowered == "1") {
        return true;
    }
    if (lowered == "false" || lowered == "0") {
        return false;
    }
    return std::nullopt;
}

// strtol base 10 with a 32-bit long: the C library's strtoll converts, the range is checked in its wider
// type.
inline std::optional<std::int32_t> ModelInt32(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsCSpace(text[at])) {
        ++at;
    }
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    if (at == text.size() || !IsDecimal(text[at])) {
        return std::nullopt;
    }
    const std::string copy(text);
    errno = 0;
    const long long value = std::strtoll(copy.c_str(), nullptr, 10);
    if (errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// The number strtof would read at the start of `text`, sign included, by the C grammar: a decimal number, a
// hexadecimal constant, "inf", "infinity" or "nan" (with an optional "(n-char-sequence)").
struct DelimitedNumber {
    std::string_view text;
    bool nonzeroDigit = false;
    bool infinity = false;
};

inline std::optional<DelimitedNumber> DelimitCNumber(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && IsCSpace(text[start])) {
        ++start;
    }
    std::size_t at = start;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    DelimitedNumber number;
    const auto finish = [&](std::size_t end) {
        number.text = text.substr(start, end - start);
        return number;
    };
    if (StartsWithFolded(text, at, "infinity")) {
        number.infinity = true;
        return finish(at + 8);
    }
    if (StartsWithFolded(text, at, "inf")) {
        number.infinity = true;
        return finish(at + 3);
    }
    if (StartsWithFolded(text, at, "nan")) {
        std::size_t end = at + 3;
        if (end < text.size() && text[end] == '(') {
            std::size_t close = end + 1;
            while (close < text.size() &&
                   (IsDecimal(text[close]) ||
                    (LowerLetter(text[close]) >= 'a' && LowerLetter(text[close]) <= 'z') ||
                    text[close] == '_')) {
                ++close;
            }
            if (close < text.size() && text[close] == ')') {
                end = close + 1;
            }
        }
        return finish(end);
    }

    // The significand: digits with at most one point, at least one digit. A hexadecimal one needs a hex digit
    // after its "0x", else only the "0" is a number.
    const bool hex =
        text.size() - at >= 3 && text[at] == '0' && LowerLetter(text[at + 1]) == 'x' &&
        (IsHex(text[at + 2]) || (text[at + 2] == '.' && text.size() - at >= 4 && IsHex(text[at + 3])));
    const auto isDigit = hex ? IsHex : IsDecimal;
    std::size_t end = hex ? at + 2 : at;
    std::size_t digits = 0;
    bool point = false;
    for (; end < text.size(); ++end) {
        if (text[end] == '.' && !point) {
            point = true;
        } else if (isDigit(text[end])) {
            ++digits;
            number.nonzeroDigit = number.nonzeroDigit || text[end] != '0';
        } else {
            break;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    // The exponent counts only with a decimal digit after its letter and one optional sign.
    if (end < text.size() && LowerLetter(text[end]) == (hex ? 'p' : 'e')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        if (exponent < text.size() && IsDecimal(text[exponent])) {
            end = exponent;
            while (end < text.size() && IsDecimal(text[end])) {
                ++end;
            }
        }
    }
    return finish(end);
}

// `number` as a double rounded in the given direction, by the C library.
inline double ReadDoubleRounded(const std::string& number, int direction) {
    const int saved = std::fegetround();
    std::fesetround(direction);
    const double value = std::strtod(number.c_str(), nullptr);
    std::fesetround(saved);
    return value;
}

// strtof with the plugin's range rule: no value on overflow, nor on underflow, which is a nonzero number
// whose nearest float is zero, or subnormal and not exactly the number written. Exactness is checked through
// a double, which holds every float exactly: the number is exact when rounding it down and up gives that same
// double.
inline std::optional<float> ModelFloat32(std::string_view text) {
    const auto number = DelimitCNumber(text);
    if (!number) {
        return std::nullopt;
    }
    const std::string copy(number->text);
    char* end = nullptr;
    const float value = std::strtof(copy.c_str(), &end);
    FUZZ_CHECK(end == copy.c_str() + copy.size()); // the model's grammar is the C library's
    if (std::isnan(value) || number->infinity) {
        return value;
    }
    if (std::isinf(value)) {
        return std::nullopt;
    }
    if (value == 0.0f) {
        return number->nonzeroDigit ? std::nullopt : std::optional<float>(value);
    }
    if (std::fabs(value) < std::numeric_limits<float>::min()) {
        const double down = ReadDoubleRounded(copy, FE_DOWNWARD);
        const double up = ReadDoubleRounded(copy, FE_UPWARD);
        if (down != up || down != static_cast<double>(value)) {
            return std::nullopt;
        }
    }
    return value;
}

// Bit for bit, except that any NaN equals any NaN of the same sign.
inline bool SameFloat(float left, float right) {
    if (std::isnan(left) || std::isnan(right)) {
        return std::isnan(left) && std::isnan(right) && std::signbit(left) == std::signbit(right);
    }
    return left == right && std::signbit(left) == std::signbit(right);
}

inline bool SameFloat(std::optional<float> left, std::optional<float> right) {
    return left.has_value() == right.has_value() && (!left || SameFloat(*left, *right));
}

} // namespace EVTFuzz
