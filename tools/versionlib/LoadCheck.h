#pragma once

#include "LibraryFile.h"

#include <filesystem>
#include <ostream>

namespace EVTVersionlib {

// Goes through what Everthrust demands of a decoded file: a name it looks for, a header version equal to the
// version in that name, and the identifiers it resolves. Prints one line per demand and a verdict; true when
// every demand is met.
bool PrintLoadCheck(const std::filesystem::path& file, const Library& library, std::ostream& out);

} // namespace EVTVersionlib
