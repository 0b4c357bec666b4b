/*
 * Checks the encoder that writes address library files: which codes it picks by itself, which
 * explicit codes it refuses, and that what it writes decodes to the records put in. An entry is
 * coded relative to the running id and offset left by the one before it, both starting at 0, so
 * the expected bytes depend on the order of the add calls.
 */
#include "AddressLibraryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using namespace EVTTest::address_library;

TEST(AddressLibraryEncoder, PicksTheShortestCodesAndScalesOnlyWhenShorter) {
    EncoderHeader header;
    header.version = REL::Version(1, 2, 3, 4);
    header.name = "ab";
    Encoder encoder(header);
    encoder.add(10, 0x1000); // id +10 in one byte; offset 0x1000 needs two bytes scaled or not: unscaled
    encoder.add(11, 0x1001); // +1, +1
    // Type byte 0x11: offset code 1 in bits 4 to 6, id code 1 in the low three bits, no operands.
    encoder.add(16, 0x1008); // only the scaled offset is +1
    // The third entry becomes 0x92 0x05: id 11 + 5 = 16, and scaled 0x1001 / 8 = 0x200, + 1 =
    // 0x201, * 8 = 0x1008. Unscaled, the step of 7 would cost an operand byte.
    const Bytes bytes = encoder.bytes();
    const Bytes entries(bytes.begin() + kWorkedExampleEntriesStart, bytes.end());
    EXPECT_EQ(entries, (Bytes{0x42, 0x0A, 0x00, 0x10, 0x11, 0x92, 0x05}));
    EXPECT_TRUE(
        std::equal(bytes.begin(), bytes.begin() + kWorkedExampleEntriesStart, kWorkedExample.begin()));
}

TEST(AddressLibraryEncoder, AddCodedRejectsUnreachableValues) {
    Encoder encoder{EncoderHeader{}};
    encoder.add(1000, 0x1000);
    EXPECT_THROW(encoder.add_coded(1, 1, false, 1002, 0x1001), std::invalid_argument); // +1 cannot give +2
    EXPECT_THROW(encoder.add_coded(2, 1, false, 1256, 0x1001), std::invalid_argument); // operand 256
    EXPECT_THROW(encoder.add_coded(6, 1, false, 0x10000, 0x1001), std::invalid_argument);
    EXPECT_THROW(encoder.add_coded(1, 1, true, 1001, 0x1004), std::invalid_argument);  // not a multiple of 8
    EXPECT_THROW(encoder.add_coded(1, 8, false, 1001, 0x1001), std::invalid_argument); // no code 8
    encoder.add_coded(1, 1, false, 1001, 0x1001); // a refused entry leaves the running values alone
    // A refused entry must not be counted either: the decoder would then look for more entries
    // than were written.
    EXPECT_EQ(Decode(encoder.bytes()).table.back(), (entry_t{1001, 0x1001}));
}

TEST(AddressLibraryEncoder, RoundTripsAnyIdsAndOffsets) {
    // 3 makes the scaling divide by something other than a power of two; with 0 the encoder must
    // pick unscaled codes throughout, since the decoder refuses scaled ones.
    for (const std::uint32_t pointer_size : {8u, 3u, 1u, 0u}) {
        std::mt19937_64 random(pointer_size + 20240601);
        std::vector<entry_t> input;
        std::uint64_t id = 0;
        std::uint64_t offset = 0;
        for (int i = 0; i < 5000; ++i) {
            switch (random() % 6) {
            case 0:
                id += 1;
                offset += 8;
                break;
            case 1:
                // Steps up to 299 fall on both sides of 255, the most a one-byte operand holds.
                id += random() % 300;
                offset += (random() % 300) * 8;
                break;
            case 2:
                // Steps up to 69999 pass the two-byte limit of 65535, and going below zero wraps
                // modulo 2^64 as in the decoder.
                id -= random() % 70000;
                offset -= random() % 70000;
                break;
            case 3:
                id = random();
                offset = random();
                break; // big jumps both ways
            case 4:
                id = random() % 0x10000;
                offset = random() % 0x100000000;
                break;
            default:
                break; // a duplicate of the previous record
            }
            input.push_back({id, offset});
        }
        Encoder encoder(HeaderWithPointerSize(pointer_size));
        for (const entry_t& entry : input) {
            encoder.add(entry.id, entry.offset);
        }
        auto expected = input;
        std::sort(expected.begin(), expected.end(), [](const entry_t& l, const entry_t& r) {
            return l.id != r.id ? l.id < r.id : l.offset < r.offset;
        });
        auto table = DecodeSorted(encoder.bytes());
        // Records with equal ids come out in unspecified order.
        std::sort(table.begin(), table.end(), [](const entry_t& l, const entry_t& r) {
            return l.id != r.id ? l.id < r.id : l.offset < r.offset;
        });
        EXPECT_EQ(table, expected) << "pointer size " << pointer_size;
    }
}

} // namespace
