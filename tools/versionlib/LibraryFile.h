#pragma once

#include "FlatTableHeader.h"
#include "REL/AddressLibraryFormat.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace EVTVersionlib {

// A file the tool cannot read, decode or write. what() is the whole message: the file and what is wrong.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a file in a format the plugin does not read shows of itself.
struct ForeignHeader {
    std::uint32_t format = 0;
    // The leading fields, for the formats whose layout the tool knows (format 5).
    std::optional<FlatTableHeader> leading;
};

// A file in a format other than 2; what() names the format.
class UnsupportedFormatError : public FileError {
public:
    UnsupportedFormatError(const std::string& what, ForeignHeader header)
        : FileError(what), header_(std::move(header)) {}
    const ForeignHeader& header() const noexcept { return header_; }

private:
    ForeignHeader header_;
};

// An address library file decoded with the plugin's own decoder.
struct Library {
    REL::database::header_t header;
    // In the order the file stores them.
    std::vector<REL::database::entry_t> entries;
};

// Reads and decodes the whole file. Throws FileError with the decoder's finding: the format (as
// UnsupportedFormatError), the entry that cannot be decoded, or where the file ends early.
Library ReadLibrary(const std::filesystem::path& file);

// Sorted by identifier; records with equal identifiers keep their file order, so every listing is the same.
std::vector<REL::database::entry_t> SortedById(std::span<const REL::database::entry_t> entries);

// The records with this identifier in a table from SortedById.
std::span<const REL::database::entry_t> FindId(std::span<const REL::database::entry_t> sorted,
                                               std::uint64_t id);

} // namespace EVTVersionlib
