/*
 * Builds the names tied to a platform code: its module, its library file and the shared mapping.
 */
#include "REL/AddressLibraryNames.h"

#include "REL/AddressLibraryFormat.h"

namespace REL::detail {

std::string_view VendorModule(std::int32_t platform) {
    const Platform* row = FindPlatform(platform);
    return row != nullptr ? row->module : "<unknown vendor module>";
}

std::string AddressLibraryRelativePath(const Version& version, std::int32_t platform) {
    return "Data\\SFSE\\Plugins\\" + AddressLibraryFileName(version, platform);
}

std::string MappingName(const Version& version, std::int32_t platform) {
    // The format number keeps plugins that support different formats from sharing one mapping.
    return "AddressLibrary-Offsets-v" + std::to_string(database::kSupportedFormat) + "-" + version.text("-") +
           "-" + std::to_string(platform);
}

} // namespace REL::detail
