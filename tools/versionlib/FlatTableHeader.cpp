/*
 * Takes the game version and the name from the fixed-size start of a file's bytes, and gives
 * nullopt when they are too few to hold both.
 */
#include "FlatTableHeader.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace EVTVersionlib {

namespace {

constexpr std::size_t kVersionAt = 4;
constexpr std::size_t kNameAt = kVersionAt + 4 * 4;
constexpr std::size_t kNameSize = 64;

// Little-endian; each byte is widened before its shift, so a high top byte cannot reach an int's
// sign bit. The caller keeps at + 3 in range.
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

} // namespace

std::optional<FlatTableHeader> ReadFlatTableHeader(std::span<const std::uint8_t> bytes) {
    // The name ends at 20 + 64 = 84 bytes, which covers every read below.
    if (bytes.size() < kNameAt + kNameSize) {
        return std::nullopt;
    }
    std::array<std::uint16_t, 4> parts;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        // Cut to 16 bits, as the plugin's header reader does for format 2.
        parts[index] = static_cast<std::uint16_t>(ReadU32(bytes, kVersionAt + 4 * index));
    }
    const auto name = bytes.subspan(kNameAt, kNameSize);
    // A name filling all 64 bytes has no zero; find then returns the end and the whole field is
    // kept.
    const auto end = std::find(name.begin(), name.end(), std::uint8_t{0});
    return FlatTableHeader{REL::Version(parts[0], parts[1], parts[2], parts[3]),
                           std::string(name.begin(), end)};
}

} // namespace EVTVersionlib
