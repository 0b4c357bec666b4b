/*
 * Builds the address library images that the benchmarks decode: the real file, its entries in
 * shuffled order, and a synthetic one drawn from a seed. The synthetic path picks codes at random
 * and derives values they can reach from the previous entry, with identifiers never descending;
 * the shuffled path decodes the real table and encodes it again. Both go through an encoder that
 * codes each entry against the one before.
 */
#include "LibraryShapes.h"
#include "AddressLibraryTestSupport.h"

#include "REL/AddressLibraryEncoder.h"
#include "REL/AddressLibraryFormat.h"
#include "REL/MemoryByteSource.h"
#include "RealDataFiles.h"

#include <algorithm>
#include <random>

namespace EVTBench {

namespace {

using REL::database::Encoder;
using REL::database::EncoderHeader;
using REL::database::entry_t;

// address_count stays unset, so the encoder writes the number of entries added.
EncoderHeader Header() {
    EncoderHeader header;
    header.version = kRealVersion;
    header.pointer_size = 8;
    return header;
}

// The identifier after `id` that the code can reach without leaving ascending order; -1 when it cannot.
std::int64_t NextId(unsigned code, std::uint64_t id, std::mt19937_64& random) {
    switch (code) {
    case 0:
        return static_cast<std::int64_t>(id + 1 + random() % 1000);
    case 1:
        return static_cast<std::int64_t>(id + 1);
    case 2:
        return static_cast<std::int64_t>(id + random() % 256);
    case 4:
        return static_cast<std::int64_t>(id + random() % 65536);
    case 3:
    case 5:
        return static_cast<std::int64_t>(id); // a difference of 0: a second record for the identifier
    case 6:
        // The result must stay below 65536: an id of 65519 passes and gives at most 65534, while
        // 65520 gives -1.
        return id + 16 < 65536 ? static_cast<std::int64_t>(id + random() % 16) : -1;
    default:
        return id + 1000 < 0xFFFF'FFFFu ? static_cast<std::int64_t>(id + random() % 1000) : -1;
    }
}

// An offset the code reaches from `base` (already divided when scaled), before any multiplication.
std::uint64_t NextOffset(unsigned code, std::uint64_t base, std::mt19937_64& random) {
    const std::uint64_t byte = random() % 256;
    const std::uint64_t word = random() % 65536;
    switch (code) {
    case 0:
        return random() % (std::uint64_t{1} << 40);
    case 1:
        return base + 1;
    case 2:
        return base + byte;
    case 3:
        // Clamped so that the unsigned subtraction ends at 0 instead of wrapping: base 100 and
        // byte 200 give 0.
        return base - std::min(base, byte);
    case 4:
        return base + word;
    case 5:
        return base - std::min(base, word);
    case 6:
        return word;
    default:
        return random() % 0xFFFF'FFFFu;
    }
}

} // namespace

// Takes the count from the header alone, without decoding an entry.
std::uint32_t EntryCount(const Bytes& bytes) {
    REL::database::MemoryByteSource source(bytes);
    REL::database::header_t header;
    header.read(source);
    return header.address_count;
}

std::vector<entry_t> DecodedTable(const Bytes& bytes) {
    return EVTTest::address_library::Decode(bytes).table;
}

Bytes RealLibrary() {
    return EVTTest::ReadBytes(EVTTest::RealDataFile("versionlib-1-14-74-0.bin"));
}

Bytes SyntheticLibrary(std::uint32_t count, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    Encoder encoder(Header());
    std::uint64_t id = 0;
    std::uint64_t offset = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        auto idCode = static_cast<unsigned>(random() % 8);
        std::int64_t next = NextId(idCode, id, random);
        // Only codes 6 and 7 can run out of range; code 2 just adds 0 to 255 to the identifier, so
        // it can stand in for them.
        if (next < 0) {
            idCode = 2;
            next = NextId(idCode, id, random);
        }
        const auto offsetCode = static_cast<unsigned>(random() % 8);
        const bool scaled = random() % 2 != 0;
        // A scaled entry is worked out in units of 8: offset 100 with code 1 gives 100 / 8 = 12,
        // then 13, and so 104.
        const std::uint64_t base = scaled ? offset / 8 : offset;
        const std::uint64_t value = NextOffset(offsetCode, base, random);
        id = static_cast<std::uint64_t>(next);
        offset = scaled ? value * 8 : value;
        encoder.add_coded(static_cast<std::uint8_t>(idCode), static_cast<std::uint8_t>(offsetCode), scaled,
                          id, offset);
    }
    return encoder.bytes();
}

Bytes ShuffledRealLibrary(std::uint64_t seed) {
    const Bytes real = RealLibrary();
    if (real.empty()) {
        return {};
    }
    std::vector<entry_t> table = DecodedTable(real);
    // Identifiers out of order make the benchmark's decode pay for the sort as well.
    std::shuffle(table.begin(), table.end(), std::mt19937_64(seed));

    Encoder encoder(Header());
    for (const entry_t& entry : table) {
        encoder.add(entry.id, entry.offset);
    }
    return encoder.bytes();
}

} // namespace EVTBench
