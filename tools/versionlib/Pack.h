#pragma once

#include "REL/Version.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace EVTVersionlib {

struct PackRequest {
    // "<identifier>,<offset>" a line, each decimal or 0x hexadecimal; a first line "id,offset" and blank
    // lines are skipped. The entries are written in this order.
    std::filesystem::path csv;
    std::filesystem::path out;
    REL::Version version;
    std::string name = "Starfield.exe";
};

struct PackResult {
    std::size_t entries = 0;
    std::size_t bytes = 0;
};

// Writes a format 2 file of the CSV's entries with the shortest codes. Throws FileError on a CSV line that is
// no entry and on a file that cannot be read or written.
PackResult Pack(const PackRequest& request);

} // namespace EVTVersionlib
