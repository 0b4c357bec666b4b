#pragma once

#include "LibraryFile.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>

namespace EVTVersionlib {

// The header, the shape of the table and the platform the file's name stands for.
void PrintInfo(const std::filesystem::path& file, const Library& library, std::ostream& out);

// For a file in a format the plugin does not read: the fields the tool could read, if any, and the platform
// the file's name stands for.
void PrintForeignHeader(const std::filesystem::path& file, const ForeignHeader& header, std::ostream& out);

// "<identifier>,0x<offset>" a line, sorted by identifier: the CSV that pack reads.
void PrintDump(const Library& library, std::ostream& out);

// "<identifier>,0x<offset>" for every record of each identifier, "<identifier> not found" for one without.
// True when every identifier was found.
bool PrintFind(const Library& library, std::span<const std::uint64_t> ids, std::ostream& out);

} // namespace EVTVersionlib
