// The encoder round trip: a table drawn from the input is encoded and decoded back unchanged, and every
// entry takes the fewest bytes any choice of codes and scale flag could give it.
#include "REL/AddressLibraryEncoder.h"
#include "REL/AddressLibraryFormat.h"
#include "REL/MemoryByteSource.h"

#include "AddressLibraryModel.h"
#include "FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using EVTFuzz::kCodeWidth;
using namespace REL::database;

// A value near the previous one as often as far from it, so that every code gets its turn.
std::uint64_t NextValue(FuzzedDataProvider& input, std::uint64_t previous, std::uint32_t pointerSize) {
    switch (input.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return previous + 1;
    case 1:
        return previous + input.ConsumeIntegral<std::uint8_t>();
    case 2:
        return previous - input.ConsumeIntegral<std::uint16_t>();
    case 3:
        return input.ConsumeIntegral<std::uint32_t>();
    case 4:
        return (previous / std::max<std::uint32_t>(pointerSize, 1) + input.ConsumeIntegral<std::int16_t>()) *
               pointerSize;
    case 5:
        return input.ConsumeIntegral<std::uint64_t>() * pointerSize;
    case 6:
        return previous - input.ConsumeIntegral<std::uint8_t>();
    default:
        return input.ConsumeIntegral<std::uint64_t>();
    }
}

// The inverse of an odd number modulo 2^64, built bit by bit.
std::uint64_t OddInverse(std::uint64_t odd) {
    std::uint64_t inverse = 1;
    for (int bit = 1; bit < 64; ++bit) {
        if (((odd * inverse) >> bit) & 1) {
            inverse |= std::uint64_t{1} << bit;
        }
    }
    return inverse;
}

// Whether some operand of the code's width, over `base`, decodes to a result r with r * unit == wanted
// (mod 2^64). The results that do form one residue class modulo 2^(64 - k), 2^k being the power of two in
// unit; a code reaches a contiguous run of results, from its lowest one.
bool Reachable(unsigned code, std::uint64_t base, std::uint64_t unit, std::uint64_t wanted) {
    if (unit == 0) {
        return false;
    }
    const int k = __builtin_ctzll(unit);
    if (k > 0 && (wanted << (64 - k)) != 0) {
        return false;
    }
    const std::uint64_t root = (wanted >> k) * OddInverse(unit >> k);
    const std::uint64_t modulus_mask = k == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (64 - k)) - 1;
    const auto runHolds = [&](std::uint64_t lowest, std::uint64_t length) {
        return ((root - lowest) & modulus_mask) < length;
    };
    switch (code) {
    case 0:
        return true;
    case 1:
        return runHolds(base + 1, 1);
    case 2:
        return runHolds(base, 256);
    case 3:
        return runHolds(base - 255, 256);
    case 4:
        return runHolds(base, 65536);
    case 5:
        return runHolds(base - 65535, 65536);
    case 6:
        return runHolds(0, 65536);
    default:
        return runHolds(0, std::uint64_t{1} << 32);
    }
}

unsigned FewestBytes(std::uint64_t base, std::uint64_t unit, std::uint64_t wanted) {
    unsigned fewest = 9;
    for (unsigned code = 0; code < 8; ++code) {
        if (Reachable(code, base, unit, wanted)) {
            fewest = std::min(fewest, kCodeWidth[code]);
        }
    }
    return fewest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    EncoderHeader header;
    header.version =
        REL::Version(input.ConsumeIntegral<std::uint16_t>(), input.ConsumeIntegral<std::uint16_t>(),
                     input.ConsumeIntegral<std::uint16_t>(), input.ConsumeIntegral<std::uint16_t>());
    header.pointer_size = input.ConsumeBool() ? input.PickValueInArray({8u, 4u, 0u, 1u, 16u, 12u})
                                              : input.ConsumeIntegral<std::uint32_t>();
    header.name = input.ConsumeRandomLengthString(40);
    std::vector<entry_t> table;
    entry_t previous{0, 0};
    while (input.remaining_bytes() > 0 && table.size() < 4096) {
        const std::uint64_t id = NextValue(input, previous.id, 1);
        previous = {id, NextValue(input, previous.offset, header.pointer_size)};
        table.push_back(previous);
    }

    Encoder encoder(header);
    for (const entry_t& entry : table) {
        encoder.add(entry.id, entry.offset);
    }
    const std::vector<std::uint8_t> bytes = encoder.bytes();

    MemoryByteSource source(bytes);
    header_t decoded;
    decoded.read(source);
    FUZZ_CHECK(decoded.version == header.version && decoded.pointer_size == header.pointer_size);
    const std::size_t kept = std::min<std::size_t>(header.name.size(), 19);
    FUZZ_CHECK(std::memcmp(decoded.name, header.name.data(), kept) == 0 && decoded.name[kept] == '\0');
    FUZZ_CHECK(decoded.address_count == table.size());
    std::vector<entry_t> back(decoded.address_count);
    unpack_entries(source, decoded, back);
    FUZZ_CHECK(source.remaining() == 0);
    FUZZ_CHECK(back == table);

    std::size_t at = 4 + 16 + 4 + header.name.size() + 8;
    entry_t before{0, 0};
    for (const entry_t& entry : table) {
        const std::uint8_t type = bytes[at];
        const bool scaled = (type & 0x80) != 0;
        const unsigned idBytes = kCodeWidth[type & 7];
        const unsigned offsetBytes = kCodeWidth[(type >> 4) & 7];
        const unsigned plainFewest = FewestBytes(before.offset, 1, entry.offset);
        const unsigned scaledFewest =
            header.pointer_size == 0
                ? 9
                : FewestBytes(before.offset / header.pointer_size, header.pointer_size, entry.offset);
        FUZZ_CHECK(idBytes == FewestBytes(before.id, 1, entry.id));
        FUZZ_CHECK(offsetBytes == std::min(plainFewest, scaledFewest));
        // The flag only where it saves bytes.
        FUZZ_CHECK(!scaled || scaledFewest < plainFewest);
        at += 1 + idBytes + offsetBytes;
        before = entry;
    }
    FUZZ_CHECK(at == bytes.size());
    return 0;
}
