/*
 * Parses numbers and versions strictly, accepting a text only when the whole of it is used.
 * ParseWhole converts for a given type and base, and the type sets the range. ParseNumber picks
 * the base from the prefix, and ParseVersionText parses each part between dots as 16 bits.
 */
#include "NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace EVTVersionlib {

namespace {

template <class Number> std::optional<Number> ParseWhole(std::string_view text, int base) {
    Number value{};
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    // from_chars stops at the first character it cannot use, so "12x" is refused by the comparison
    // of stop with end.
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::uint64_t> ParseNumber(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        return ParseWhole<std::uint64_t>(text, 16);
    }
    return ParseWhole<std::uint64_t>(text, 10);
}

std::optional<REL::Version> ParseVersionText(std::string_view text) {
    std::array<std::uint16_t, 4> parts{};
    for (std::size_t index = 0; index < parts.size(); ++index) {
        // The last part takes all the remaining text, so a fifth part is refused: "1.14.74.0.0"
        // leaves "0.0", which is no whole number.
        const std::size_t dot = index + 1 < parts.size() ? text.find('.') : text.size();
        if (dot == std::string_view::npos) {
            return std::nullopt;
        }
        const auto part = ParseWhole<std::uint16_t>(text.substr(0, dot), 10);
        if (!part) {
            return std::nullopt;
        }
        parts[index] = *part;
        // The last part has no dot after it, and dot + 1 would reach past the end of the text.
        text.remove_prefix(std::min(dot + 1, text.size()));
    }
    return REL::Version(parts[0], parts[1], parts[2], parts[3]);
}

} // namespace EVTVersionlib
