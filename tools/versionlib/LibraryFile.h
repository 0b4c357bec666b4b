#pragma once

#include "REL/AddressLibraryFormat.h"

#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

namespace EVTVersionlib {

// A file the tool cannot read, decode or write. what() is the whole message: the file and what is wrong.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An address library file decoded with the plugin's own decoder.
struct Library {
    REL::database::header_t header;
    // In the order the file stores them.
    std::vector<REL::database::entry_t> entries;
};

// Reads and decodes the whole file. Throws FileError with the decoder's finding: the format, the entry that
// cannot be decoded, or where the file ends early.
Library ReadLibrary(const std::filesystem::path& file);

// Sorted by identifier; records with equal identifiers keep their file order, so every listing is the same.
std::vector<REL::database::entry_t> SortedById(std::span<const REL::database::entry_t> entries);

// The records with this identifier in a table from SortedById.
std::span<const REL::database::entry_t> FindId(std::span<const REL::database::entry_t> sorted,
                                               std::uint64_t id);

} // namespace EVTVersionlib
