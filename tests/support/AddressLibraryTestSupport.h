#pragma once

// Helpers shared by the address library tests: decoding whole files from memory and printing records.

#include "REL/AddressLibraryEncoder.h"
#include "REL/AddressLibraryFormat.h"
#include "REL/MemoryByteSource.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace REL::database {

inline void PrintTo(const entry_t& entry, std::ostream* os) {
    *os << "(" << entry.id << ", 0x" << std::hex << entry.offset << std::dec << ")";
}

} // namespace REL::database

namespace EVTTest::address_library {

using REL::database::Encoder;
using REL::database::EncoderHeader;
using REL::database::entry_t;
using REL::database::header_t;
using REL::database::MemoryByteSource;
using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();

struct Decoded {
    header_t header;
    std::vector<entry_t> table;
};

// Header, then address-count entries in file order; the caller decides whether to sort.
inline Decoded Decode(const Bytes& bytes) {
    MemoryByteSource source(bytes);
    Decoded decoded;
    decoded.header.read(source);
    decoded.table.resize(decoded.header.address_count);
    REL::database::unpack_entries(source, decoded.header, decoded.table);
    return decoded;
}

inline std::vector<entry_t> DecodeSorted(const Bytes& bytes) {
    auto table = Decode(bytes).table;
    REL::database::sort_table(table);
    return table;
}

inline EncoderHeader HeaderWithPointerSize(std::uint32_t pointer_size) {
    EncoderHeader header;
    header.pointer_size = pointer_size;
    return header;
}

// A file in format 2 holding these entries in the given order.
inline Bytes LibraryFile(const REL::Version& version, const std::vector<entry_t>& entries,
                         std::string name = "Starfield.exe") {
    EncoderHeader header;
    header.version = version;
    header.name = std::move(name);
    Encoder encoder(header);
    for (const entry_t& entry : entries) {
        encoder.add(entry.id, entry.offset);
    }
    return encoder.bytes();
}

// The example laid out byte by byte, so the decoder is checked independently of the encoder.
// clang-format off
inline const Bytes kWorkedExample = {
    0x02, 0x00, 0x00, 0x00,                                                                         // format
    0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, // version
    0x02, 0x00, 0x00, 0x00, 0x61, 0x62,                                                             // name "ab"
    0x08, 0x00, 0x00, 0x00,                                                                         // pointer size
    0x03, 0x00, 0x00, 0x00,                                                                         // count
    0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x11,
    0x92, 0x05,
};
// clang-format on
inline constexpr std::size_t kWorkedExampleEntriesStart = 32 + 2;

} // namespace EVTTest::address_library
