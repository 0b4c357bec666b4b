#include "REL/ProductVersionText.h"

#include <array>
#include <cstdint>

namespace REL {
namespace {

bool IsSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Decimal conversion as strtol does it, with conversion stopping at the first character that is no digit.
std::optional<std::int32_t> ToInt32(std::u16string_view piece) {
    std::size_t at = 0;
    while (at < piece.size() && IsSpace(piece[at])) {
        ++at;
    }
    bool negative = false;
    if (at < piece.size() && (piece[at] == u'+' || piece[at] == u'-')) {
        negative = piece[at] == u'-';
        ++at;
    }
    if (at == piece.size() || !IsDigit(piece[at])) {
        return std::nullopt;
    }
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t magnitude = 0;
    for (; at < piece.size() && IsDigit(piece[at]); ++at) {
        magnitude = magnitude * 10 + (piece[at] - u'0');
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

std::optional<Version> ParseProductVersion(std::u16string_view text) {
    std::array<std::uint16_t, 4> parts{};
    std::size_t at = 0;
    for (auto& part : parts) {
        if (at == text.size()) {
            break;
        }
        const std::size_t dot = text.find(u'.', at);
        const std::size_t end = dot == std::u16string_view::npos ? text.size() : dot;
        const auto value = ToInt32(text.substr(at, end - at));
        if (!value) {
            return std::nullopt;
        }
        part = static_cast<std::uint16_t>(static_cast<std::uint32_t>(*value) & 0xFFFF);
        at = dot == std::u16string_view::npos ? text.size() : dot + 1;
    }
    return Version(parts[0], parts[1], parts[2], parts[3]);
}

} // namespace REL
