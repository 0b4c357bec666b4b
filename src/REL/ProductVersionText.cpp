#include "REL/ProductVersionText.h"

#include "REL/AsciiText.h"

#include <array>
#include <cstdint>

namespace REL {

std::optional<Version> ParseProductVersion(std::u16string_view text) {
    std::array<std::uint16_t, 4> parts{};
    std::size_t at = 0;
    for (auto& part : parts) {
        // Also reached after a trailing dot, so "1.2." reads like "1.2".
        if (at == text.size()) {
            break;
        }
        const std::size_t dot = text.find(u'.', at);
        const std::size_t end = dot == std::u16string_view::npos ? text.size() : dot;
        const auto value = ascii::ParseLeadingInt32(text.substr(at, end - at));
        if (!value) {
            return std::nullopt;
        }
        // Only the low 16 bits are kept: 65537 becomes 1.
        part = static_cast<std::uint16_t>(static_cast<std::uint32_t>(*value) & 0xFFFF);
        at = dot == std::u16string_view::npos ? text.size() : dot + 1;
    }
    return Version(parts[0], parts[1], parts[2], parts[3]);
}

} // namespace REL
