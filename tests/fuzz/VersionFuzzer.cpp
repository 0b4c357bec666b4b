// The ProductVersion text reader against the strtol rule piece by piece, and REL::Version's packed and text
// forms.
#include "REL/ProductVersionText.h"
#include "REL/Version.h"

#include "CConversionModel.h"
#include "FuzzCheck.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace {

using EVTFuzz::ModelInt32;

// Characters beyond ASCII belong to no class of the strtol rule; DEL stands for all of them.
std::string Narrowed(std::u16string_view text) {
    std::string narrow;
    for (const char16_t c : text) {
        // A bare cast would keep only the low byte, turning U+0131 into the digit '1' and making
        // the model accept text that holds no such digit.
        narrow += c < 0x80 ? static_cast<char>(c) : '\x7F';
    }
    return narrow;
}

std::optional<REL::Version> ModelProductVersion(std::u16string_view text) {
    std::array<std::uint16_t, 4> parts{};
    std::size_t at = 0;
    for (std::size_t part = 0; part < parts.size() && at < text.size(); ++part) {
        std::size_t end = at;
        while (end < text.size() && text[end] != u'.') {
            ++end;
        }
        const auto value = ModelInt32(Narrowed(text.substr(at, end - at)));
        if (!value) {
            return std::nullopt;
        }
        // Only the low 16 bits are kept: 65537 becomes 1 and -1 becomes 65535.
        parts[part] = static_cast<std::uint16_t>(*value);
        // Steps over the dot. After a trailing dot, as in "1.", this reaches the end and the loop
        // stops without converting an empty piece.
        at = end < text.size() ? end + 1 : end;
    }
    return REL::Version(parts[0], parts[1], parts[2], parts[3]);
}

std::u16string Widened(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

void CheckVersion(const REL::Version& version) {
    // The packed form holds 8, 8, 12 and 4 bits, so larger parts lose their high bits:
    // 300.1.5000.17 comes back as 44.1.904.1.
    const REL::Version fitted(version.major() & 0xFF, version.minor() & 0xFF, version.patch() & 0xFFF,
                              version.build() & 0xF);
    FUZZ_CHECK(REL::Version::FromPacked(version.Packed()) == fitted);
    FUZZ_CHECK(REL::Version::FromPacked(fitted.Packed()).Packed() == fitted.Packed());
    // Text carries all 16 bits of each part, so this compares with the full version, not the
    // fitted one.
    FUZZ_CHECK(REL::ParseProductVersion(Widened(version.text("."))) == version);
    const std::string dashed = version.text("-");
    FUZZ_CHECK(dashed == std::to_string(version.major()) + "-" + std::to_string(version.minor()) + "-" +
                             std::to_string(version.patch()) + "-" + std::to_string(version.build()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    // Byte pairs are read low byte first, and an odd last byte is left out.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    }
    const std::optional<REL::Version> parsed = REL::ParseProductVersion(text);
    FUZZ_CHECK(parsed == ModelProductVersion(text));
    if (parsed) {
        CheckVersion(*parsed);
    }
    if (size >= 8) {
        const auto part = [&](std::size_t i) {
            return static_cast<std::uint16_t>(data[i] | (data[i + 1] << 8));
        };
        CheckVersion(REL::Version(part(0), part(2), part(4), part(6)));
        const std::uint32_t packed =
            data[0] | (data[1] << 8) | (data[2] << 16) | (std::uint32_t{data[3]} << 24);
        // The four fields fill all 32 bits, so any packed value must survive the round trip
        // unchanged.
        FUZZ_CHECK(REL::Version::FromPacked(packed).Packed() == packed);
    }
    return 0;
}
