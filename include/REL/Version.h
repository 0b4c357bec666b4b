#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace REL {

// A four-part version (major.minor.patch.build), as the game, the host and the address library state it.
class Version {
public:
    constexpr Version() = default;
    constexpr Version(std::uint16_t major, std::uint16_t minor, std::uint16_t patch, std::uint16_t build)
        : major_(major), minor_(minor), patch_(patch), build_(build) {}

    // Packed form: major in bits 24-31, minor in 16-23, patch in 4-15, build in 0-3.
    static constexpr Version FromPacked(std::uint32_t packed) {
        return Version(
            static_cast<std::uint16_t>(packed >> 24), static_cast<std::uint16_t>((packed >> 16) & 0xFF),
            static_cast<std::uint16_t>((packed >> 4) & 0xFFF), static_cast<std::uint16_t>(packed & 0xF));
    }

    // Parts wider than their bit fields are cut to fit, so they cannot spill into a neighbour.
    constexpr std::uint32_t Packed() const {
        return (static_cast<std::uint32_t>(major_ & 0xFF) << 24) |
               (static_cast<std::uint32_t>(minor_ & 0xFF) << 16) |
               (static_cast<std::uint32_t>(patch_ & 0xFFF) << 4) | static_cast<std::uint32_t>(build_ & 0xF);
    }

    constexpr std::uint16_t major() const { return major_; }
    constexpr std::uint16_t minor() const { return minor_; }
    constexpr std::uint16_t patch() const { return patch_; }
    constexpr std::uint16_t build() const { return build_; }

    // The four parts in decimal with the separator between neighbours: "1.2.0.0", "1-7-23-0".
    [[nodiscard]] std::string text(std::string_view separator) const;

    friend constexpr bool operator==(const Version&, const Version&) = default;

private:
    std::uint16_t major_ = 0;
    std::uint16_t minor_ = 0;
    std::uint16_t patch_ = 0;
    std::uint16_t build_ = 0;
};

} // namespace REL
