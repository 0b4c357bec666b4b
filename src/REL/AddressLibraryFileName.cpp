#include "REL/AddressLibraryFileName.h"

#include "REL/AddressLibraryFormat.h"
#include "REL/AsciiText.h"

#include <charconv>
#include <vector>

namespace REL::addresslib {

namespace {

constexpr std::string_view kPrefix = "versionlib-";
constexpr std::string_view kExtension = ".bin";

// The whole piece as a number in range; from_chars alone stops at the first character that is no digit.
template <class Number> std::optional<Number> ParsePiece(std::string_view piece) {
    Number value{};
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc{} || end != piece.data() + piece.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

const Platform* FindPlatform(std::int32_t platform) {
    for (const Platform& row : kPlatforms) {
        if (row.code == platform) {
            return &row;
        }
    }
    return nullptr;
}

std::string AddressLibraryFileName(const Version& version, std::int32_t platform) {
    std::string name = std::string(kPrefix) + version.text("-");
    if (platform != 0) {
        // Appended piece by piece: GCC 12 at -O2 warns falsely (-Wrestrict) about the insert that
        // "-" + std::string inlines to, a known false positive of its string code.
        name += '-';
        name += std::to_string(platform);
    }
    return name + std::string(kExtension);
}

std::optional<AddressLibraryFileNameParts> ParseAddressLibraryFileName(std::string_view name) {
    const std::string lowered = ascii::Lowered<char>(name);
    std::string_view rest = lowered;
    if (!rest.starts_with(kPrefix) || !rest.ends_with(kExtension)) {
        return std::nullopt;
    }
    rest = rest.substr(kPrefix.size(), rest.size() - kPrefix.size() - kExtension.size());

    std::vector<std::string_view> pieces;
    for (std::size_t dash = rest.find('-'); dash != std::string_view::npos; dash = rest.find('-')) {
        pieces.push_back(rest.substr(0, dash));
        rest.remove_prefix(dash + 1);
    }
    pieces.push_back(rest);
    if (pieces.size() != 4 && pieces.size() != 5) {
        return std::nullopt;
    }

    std::array<std::uint16_t, 4> parts{};
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const auto part = ParsePiece<std::uint16_t>(pieces[index]);
        if (!part) {
            return std::nullopt;
        }
        parts[index] = *part;
    }
    const auto platform =
        pieces.size() == 5 ? ParsePiece<std::int32_t>(pieces[4]) : std::optional<std::int32_t>(0);
    if (!platform) {
        return std::nullopt;
    }

    const AddressLibraryFileNameParts parsed{Version(parts[0], parts[1], parts[2], parts[3]), *platform};
    // Building the name again turns away the spellings the builder never writes: leading zeros, a "-0"
    // suffix.
    if (AddressLibraryFileName(parsed.version, parsed.platform) != lowered) {
        return std::nullopt;
    }
    return parsed;
}

std::string AddressLibraryRelativePath(const Version& version, std::int32_t platform) {
    return "Data\\SFSE\\Plugins\\" + AddressLibraryFileName(version, platform);
}

std::string_view VendorModule(std::int32_t platform) {
    const Platform* row = FindPlatform(platform);
    return row != nullptr ? row->module : "<unknown vendor module>";
}

std::string MappingName(const Version& version, std::int32_t platform) {
    return "AddressLibrary-Offsets-v" + std::to_string(database::kSupportedFormat) + "-" + version.text("-") +
           "-" + std::to_string(platform);
}

} // namespace REL::addresslib
