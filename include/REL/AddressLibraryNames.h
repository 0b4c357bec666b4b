#pragma once

#include "REL/AddressLibraryFileName.h"
#include "REL/Version.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace REL::detail {

// The vendor module of a platform code, as failure messages name it.
std::string_view VendorModule(std::int32_t platform);

// Data\SFSE\Plugins\<AddressLibraryFileName>, as the game folder holds it.
std::string AddressLibraryRelativePath(const Version& version, std::int32_t platform);

// The name every plugin of the process derives for the same game, so they all find one table.
std::string MappingName(const Version& version, std::int32_t platform);

} // namespace REL::detail
