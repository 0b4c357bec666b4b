#pragma once

#include "REL/AddressLibraryFormat.h"

#include <filesystem>
#include <string>
#include <vector>

namespace EVTSim {

// The records of an address library file, decoded with the plugin's own decoder and sorted by identifier, so
// that REL::database::find_entry finds in it what the plugin finds.
struct LibraryTable {
    std::vector<REL::database::entry_t> entries;
    // Why the file gives no records: it cannot be read, its format is not the plugin's, or it is damaged.
    // Empty when the file was decoded.
    std::string problem;
};

LibraryTable ReadLibraryTable(const std::filesystem::path& file);

} // namespace EVTSim
