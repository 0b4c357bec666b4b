#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Character classes and the integer rule of the C library in its "C" locale, for text of any character type.
// The settings file is read as bytes and the version resource as UTF-16; neither reading may depend on the
// process locale, which the game may change. Characters outside ASCII belong to no class here.
namespace REL::ascii {

// C's isspace: space, tab, line feed, vertical tab, form feed, carriage return.
template <class Char> constexpr bool IsSpace(Char c) {
    return c == Char(' ') || (c >= Char('\t') && c <= Char('\r'));
}

template <class Char> constexpr bool IsDigit(Char c) {
    return c >= Char('0') && c <= Char('9');
}

// 0-15 for 0-9, a-f and A-F; -1 for anything else.
template <class Char> constexpr int HexDigitValue(Char c) {
    if (IsDigit(c)) {
        return static_cast<int>(c - Char('0'));
    }
    if (c >= Char('a') && c <= Char('f')) {
        return static_cast<int>(c - Char('a')) + 10;
    }
    if (c >= Char('A') && c <= Char('F')) {
        return static_cast<int>(c - Char('A')) + 10;
    }
    return -1;
}

// The letters A-Z lowered; every other character stands for itself.
template <class Char> constexpr Char ToLower(Char c) {
    return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

// The text with the letters A-Z lowered, as ToLower.
template <class Char> std::basic_string<Char> Lowered(std::basic_string_view<Char> text) {
    std::basic_string<Char> lowered(text);
    for (Char& c : lowered) {
        c = ToLower(c);
    }
    return lowered;
}

// The text without the whitespace (as IsSpace) at either end.
template <class Char> constexpr std::basic_string_view<Char> TrimSpace(std::basic_string_view<Char> text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

template <class Char> struct SignedText {
    bool negative = false;
    std::basic_string_view<Char> rest;
};

// Skips leading whitespace and one '+' or '-', as strtol and strtof do before the number.
template <class Char> constexpr SignedText<Char> SkipSpaceAndSign(std::basic_string_view<Char> text) {
    std::size_t start = 0;
    while (start < text.size() && IsSpace(text[start])) {
        ++start;
    }
    text.remove_prefix(start);
    SignedText<Char> result{false, text};
    if (!text.empty() && (text.front() == Char('+') || text.front() == Char('-'))) {
        result.negative = text.front() == Char('-');
        result.rest.remove_prefix(1);
    }
    return result;
}

// strtol's base-10 rule for a 32-bit long, as on Windows: leading whitespace, an optional sign, then decimal
// digits up to the first other character. Empty when no digit follows the sign or the number lies outside
// the signed 32-bit range (strtol's range error).
template <class Char>
constexpr std::optional<std::int32_t> ParseLeadingInt32(std::basic_string_view<Char> text) {
    const auto [negative, digits] = SkipSpaceAndSign(text);
    const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                        : std::int64_t{std::numeric_limits<std::int32_t>::max()};
    std::int64_t magnitude = 0;
    std::size_t count = 0;
    for (; count < digits.size() && IsDigit(digits[count]); ++count) {
        // Stopping as soon as the limit is passed keeps any run of digits within 64 bits.
        magnitude = magnitude * 10 + (digits[count] - Char('0'));
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace REL::ascii
