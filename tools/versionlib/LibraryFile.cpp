/*
 * Turns an address library file into a decoded table. ReadLibrary reads the whole file into
 * memory, decodes the header, checks the announced entry count against the bytes that remain, and
 * only then sizes and fills the table. A failure on this path leaves as a FileError whose text
 * starts with the file's path. Searching needs a further step: SortedById makes an ordered copy,
 * and FindId runs a binary search on that copy.
 */
#include "LibraryFile.h"

#include "REL/MemoryByteSource.h"
#include "Utf8Path.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace EVTVersionlib {

namespace {

using REL::database::entry_t;

std::string UnsupportedFormatText(std::uint32_t format) {
    if (format == kFlatTableFormat) {
        return fmt::format("format {}, used by game 1.15.216 and later, is not supported", format);
    }
    return fmt::format("format {} is not supported; Everthrust reads format {}", format,
                       REL::database::kSupportedFormat);
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        throw FileError(fmt::format("{}: cannot be opened", Utf8Text(file)));
    }
    // Stream buffer iterators hand over each byte unchanged; formatted stream iterators would skip
    // bytes that look like whitespace.
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throw FileError(fmt::format("{}: cannot be read", Utf8Text(file)));
    }
    return bytes;
}

bool ById(const entry_t& left, const entry_t& right) {
    return left.id < right.id;
}

} // namespace

Library ReadLibrary(const std::filesystem::path& file) {
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    const std::string name = Utf8Text(file);
    REL::database::MemoryByteSource source(bytes);
    Library library;
    try {
        library.header.read(source);
    } catch (const REL::database::unsupported_format& error) {
        // The leading fields stay empty for a format other than 5, and also for a format 5 file
        // too short to hold them.
        ForeignHeader header{error.format(), std::nullopt};
        if (error.format() == kFlatTableFormat) {
            // This reads from the first byte of the file again, format number included, whatever
            // the source has consumed so far.
            header.leading = ReadFlatTableHeader(bytes);
        }
        throw UnsupportedFormatError(fmt::format("{}: {}", name, UnsupportedFormatText(error.format())),
                                     std::move(header));
    } catch (const REL::database::stream_failure& error) {
        throw FileError(fmt::format("{}: the file ends inside its header ({})", name, error.what()));
    }

    const std::uint32_t count = library.header.address_count;
    // A damaged count must not size the table.
    if (!REL::database::entries_can_fit(library.header, source.remaining())) {
        throw FileError(fmt::format("{}: the file ends early: the header announces {} entries, but only {} "
                                    "bytes follow it",
                                    name, count, source.remaining()));
    }
    // The table gets its full size first, because unpack_entries fills the entries in place.
    library.entries.resize(count);
    try {
        REL::database::unpack_entries(source, library.header, library.entries);
    } catch (const REL::database::unhandled_type& error) {
        throw FileError(fmt::format("{}: entry {}: unhandled type 0x{:02X} (bit 3 is set)", name,
                                    error.entry_index(), error.type_byte()));
    } catch (const REL::database::decode_error& error) {
        throw FileError(fmt::format("{}: {}", name, error.what()));
    } catch (const REL::database::stream_failure& error) {
        throw FileError(
            fmt::format("{}: the file ends before the last of the {} entries its header announces ({})", name,
                        count, error.what()));
    }
    return library;
}

std::vector<entry_t> SortedById(std::span<const entry_t> entries) {
    std::vector<entry_t> sorted(entries.begin(), entries.end());
    std::stable_sort(sorted.begin(), sorted.end(), ById);
    return sorted;
}

std::span<const entry_t> FindId(std::span<const entry_t> sorted, std::uint64_t id) {
    // The offset 0 is a filler, since ById compares identifiers alone. In a table with identifiers
    // 5, 7, 7, 9 a search for 7 gives the two middle records, and a search for 8 gives an empty
    // span. On an unsorted table the result would be meaningless.
    const auto [first, last] = std::equal_range(sorted.begin(), sorted.end(), entry_t{id, 0}, ById);
    return {first, last};
}

} // namespace EVTVersionlib
