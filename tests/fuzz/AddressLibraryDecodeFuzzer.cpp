// The address library header reader, decoder and sort on any bytes. A file that ends early always raises the
// stream failure, other damage its own error, and nothing is read past the end (the input buffer is exactly
// its size, under AddressSanitizer). A whole file gives the header's count of entries, the ones a plain
// reading of the format gives, and sorting makes them ascending by id without losing or adding any.
#include "REL/AddressLibraryFormat.h"
#include "REL/MemoryByteSource.h"

#include "AddressLibraryModel.h"
#include "FuzzCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace {

using EVTFuzz::ModelEntry;
using EVTFuzz::ModelFile;
using Outcome = ModelFile::Outcome;
using namespace REL::database;

bool SameEntries(std::span<const entry_t> table, std::span<const ModelEntry> model) {
    return std::equal(table.begin(), table.end(), model.begin(), model.end(),
                      [](const entry_t& left, const ModelEntry& right) {
                          return left.id == right.id && left.offset == right.offset;
                      });
}

bool ByIdThenOffset(const entry_t& left, const entry_t& right) {
    return left.id != right.id ? left.id < right.id : left.offset < right.offset;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const ModelFile model = EVTFuzz::ModelDecode(bytes);

    MemoryByteSource source(bytes);
    header_t header;
    try {
        header.read(source);
    } catch (const unsupported_format& error) {
        FUZZ_CHECK(model.outcome == Outcome::unsupported_format && error.format() == model.format);
        return 0;
    } catch (const stream_failure&) {
        FUZZ_CHECK(model.outcome == Outcome::short_header);
        return 0;
    }
    FUZZ_CHECK(model.outcome != Outcome::short_header && model.outcome != Outcome::unsupported_format);
    FUZZ_CHECK(header.version == REL::Version(static_cast<std::uint16_t>(model.parts[0]),
                                              static_cast<std::uint16_t>(model.parts[1]),
                                              static_cast<std::uint16_t>(model.parts[2]),
                                              static_cast<std::uint16_t>(model.parts[3])));
    FUZZ_CHECK(std::memcmp(header.name, model.name.data(), model.name.size()) == 0 &&
               header.name[model.name.size()] == '\0');
    FUZZ_CHECK(header.pointer_size == model.pointer_size && header.address_count == model.count);

    // Every entry takes at least one byte, so decoding one entry more than the bytes left must fail; a table
    // that large is all a short file needs to show it.
    const std::size_t decoded = std::min<std::size_t>(header.address_count, source.remaining() + 1);
    std::vector<entry_t> table(decoded);
    try {
        unpack_entries(source, header, table);
    } catch (const stream_failure&) {
        FUZZ_CHECK(model.outcome == Outcome::short_entries);
        FUZZ_CHECK(SameEntries(std::span(table).first(model.entries.size()), model.entries));
        return 0;
    } catch (const unhandled_type& error) {
        FUZZ_CHECK(model.outcome == Outcome::reserved_bit && error.entry_index() == model.entries.size() &&
                   (error.type_byte() & 0x08) != 0);
        FUZZ_CHECK(SameEntries(std::span(table).first(model.entries.size()), model.entries));
        return 0;
    } catch (const zero_pointer_size& error) {
        FUZZ_CHECK(model.outcome == Outcome::zero_pointer_size &&
                   error.entry_index() == model.entries.size());
        FUZZ_CHECK(SameEntries(std::span(table).first(model.entries.size()), model.entries));
        return 0;
    }
    FUZZ_CHECK(model.outcome == Outcome::decoded);
    FUZZ_CHECK(table.size() == header.address_count && source.position() == model.consumed);
    FUZZ_CHECK(SameEntries(table, model.entries));

    std::vector<entry_t> expected = table;
    sort_table(table);
    FUZZ_CHECK(std::is_sorted(table.begin(), table.end(),
                              [](const entry_t& left, const entry_t& right) { return left.id < right.id; }));
    std::sort(table.begin(), table.end(), ByIdThenOffset);
    std::sort(expected.begin(), expected.end(), ByIdThenOffset);
    FUZZ_CHECK(table == expected);
    return 0;
}
