#pragma once

#include "LibraryFile.h"

#include <filesystem>
#include <ostream>

namespace EVTVersionlib {

// Goes through what Everthrust demands of a decoded file: a name it looks for, a header version equal to the
// version in that name, and the identifiers it resolves. Prints one line per demand and a verdict; true when
// every demand is met.
bool PrintLoadCheck(const std::filesystem::path& file, const Library& library, std::ostream& out);

// The same for a file in a format Everthrust does not read: the demands that need no decoded table, the
// format's failure and the verdict. Everthrust never loads such a file.
void PrintForeignLoadCheck(const std::filesystem::path& file, const ForeignHeader& header, std::ostream& out);

} // namespace EVTVersionlib
