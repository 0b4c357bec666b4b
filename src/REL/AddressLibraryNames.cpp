#include "REL/AddressLibraryNames.h"

#include "REL/AddressLibraryFormat.h"

namespace REL::detail {

std::string_view VendorModule(std::int32_t platform) {
    for (const Platform& row : kPlatforms) {
        if (row.code == platform) {
            return row.module;
        }
    }
    return "<unknown vendor module>";
}

std::string AddressLibraryRelativePath(const Version& version, std::int32_t platform) {
    std::string path = "Data\\SFSE\\Plugins\\versionlib-" + version.text("-");
    if (platform != 0) {
        path += "-" + std::to_string(platform);
    }
    return path + ".bin";
}

std::string MappingName(const Version& version, std::int32_t platform) {
    return "AddressLibrary-Offsets-v" + std::to_string(database::supported_format) + "-" + version.text("-") +
           "-" + std::to_string(platform);
}

} // namespace REL::detail
