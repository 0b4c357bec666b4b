// The decoder works on buffered bytes while a whole longest entry is left and falls back to exact, checked
// reads for the rest. Both ways must decode every file alike, fail at the same entry and leave the source
// at the same place.

#include "AddressLibraryTestSupport.h"
#include "REL/BufferedByteSource.h"
#include "RealDataFiles.h"
#include "SkipWithoutRealFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace EVTTest::address_library;
using REL::database::BufferedByteSource;
using REL::database::ByteSource;

// Hands out no buffered bytes, so every field goes through an exact read.
class CheckedOnlySource final : public ByteSource {
public:
    explicit CheckedOnlySource(const Bytes& bytes) : memory_(bytes) {}
    void read(void* destination, std::size_t count) override { memory_.read(destination, count); }
    std::size_t remaining() const { return memory_.remaining(); }

private:
    MemoryByteSource memory_;
};

// A small buffer filled a few bytes at a time, so entries straddle every kind of block boundary.
class TrickleSource final : public BufferedByteSource {
public:
    explicit TrickleSource(const Bytes& bytes) : BufferedByteSource(41), bytes_(bytes) {}

private:
    std::size_t fetch(std::uint8_t* destination, std::size_t count) override {
        const std::size_t step = 1 + (calls_++ % 13);
        const std::size_t size = std::min({count, step, bytes_.size() - position_});
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), size, destination);
        position_ += size;
        return size;
    }

    const Bytes& bytes_;
    std::size_t position_ = 0;
    std::size_t calls_ = 0;
};

constexpr std::size_t kOperandWidths[8] = {8, 0, 1, 1, 2, 2, 2, 4};

// How the random entries are coded: every code equally often, or mostly short entries as in the real files
// (1 to 3 bytes: the decoder takes those two at a time), with a longer one now and then.
enum class Entries { any, mostly_short };

std::uint8_t RandomType(std::mt19937& random, Entries entries) {
    if (entries == Entries::any || random() % 16 == 0) {
        return static_cast<std::uint8_t>(random() & 0xF7u);
    }
    // Identifier codes 1 to 3, offset codes 1 to 5, scaled or not.
    return static_cast<std::uint8_t>((random() & 0x80u) | (1 + random() % 5) << 4 | (1 + random() % 3));
}

// A file of random entries, scaled or not (never scaled for pointer size 0), followed by a few bytes that
// are not entries.
Bytes RandomFile(std::uint32_t pointer_size, std::uint32_t count, std::uint32_t seed,
                 Entries shape = Entries::any) {
    std::mt19937 random(seed);
    Bytes entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        auto type = RandomType(random, shape);
        if (pointer_size == 0) {
            type &= 0x7F;
        }
        entries.push_back(type);
        const std::size_t width = kOperandWidths[type & 7] + kOperandWidths[(type >> 4) & 7];
        for (std::size_t b = 0; b < width; ++b) {
            entries.push_back(static_cast<std::uint8_t>(random()));
        }
    }
    EncoderHeader header = HeaderWithPointerSize(pointer_size);
    header.address_count = count;
    Encoder encoder(header);
    encoder.add_raw(entries);
    encoder.add_raw(Bytes{0x08, 0xFF, 0x08});
    return encoder.bytes();
}

struct Outcome {
    std::vector<entry_t> table;
    std::string error; // the exception's type and entry, empty when decoding succeeded
    std::size_t decoded = 0;
    bool ascending = false;
};

template <class Source> Outcome DecodeWith(Source& source) {
    Outcome outcome;
    header_t header;
    header.read(source);
    outcome.table.assign(header.address_count, entry_t{~0ull, ~0ull});
    try {
        outcome.ascending = REL::database::unpack_entries(source, header, outcome.table);
        outcome.decoded = outcome.table.size();
    } catch (const REL::database::unhandled_type& error) {
        outcome.error = "unhandled type at " + std::to_string(error.entry_index());
        outcome.decoded = error.entry_index();
    } catch (const REL::database::zero_pointer_size& error) {
        outcome.error = "zero pointer size at " + std::to_string(error.entry_index());
        outcome.decoded = error.entry_index();
    } catch (const REL::database::stream_failure&) {
        outcome.error = "stream failure";
        // Which entry failed is not reported; the records before it are compared below.
        outcome.decoded = static_cast<std::size_t>(
            std::find(outcome.table.begin(), outcome.table.end(), entry_t{~0ull, ~0ull}) -
            outcome.table.begin());
    }
    return outcome;
}

// Decodes the file through memory, exact reads only and a trickling buffer; all three must agree.
void ExpectSameDecoding(const Bytes& bytes, const std::string& what) {
    MemoryByteSource memory(bytes);
    CheckedOnlySource checked(bytes);
    TrickleSource trickle(bytes);
    const Outcome expected = DecodeWith(checked);
    const Outcome fast = DecodeWith(memory);
    const Outcome trickled = DecodeWith(trickle);

    EXPECT_EQ(fast.error, expected.error) << what;
    EXPECT_EQ(trickled.error, expected.error) << what;
    ASSERT_EQ(fast.decoded, expected.decoded) << what;
    ASSERT_EQ(trickled.decoded, expected.decoded) << what;
    const auto filled = static_cast<std::ptrdiff_t>(expected.decoded);
    EXPECT_TRUE(std::equal(expected.table.begin(), expected.table.begin() + filled, fast.table.begin()))
        << what;
    EXPECT_TRUE(std::equal(expected.table.begin(), expected.table.begin() + filled, trickled.table.begin()))
        << what;
    if (expected.error.empty()) {
        EXPECT_EQ(memory.remaining(), checked.remaining()) << what;
        const bool inOrder = std::is_sorted(expected.table.begin(), expected.table.end(),
                                            [](const entry_t& l, const entry_t& r) { return l.id < r.id; });
        EXPECT_EQ(expected.ascending, inOrder) << what;
        EXPECT_EQ(fast.ascending, inOrder) << what;
        EXPECT_EQ(trickled.ascending, inOrder) << what;
    }
}

TEST(AddressLibraryDecodePaths, EveryCodeDecodesAlikeForEveryKindOfPointerSize) {
    // 8 is every real file's, 1 scales by nothing, 12 is no power of two, 0 allows no scaled entry.
    for (const std::uint32_t pointer_size : {8u, 1u, 12u, 0u, 0x8000'0000u}) {
        for (const std::uint32_t count : {1u, 2u, 3u, 50u, 5000u}) {
            for (const Entries shape : {Entries::any, Entries::mostly_short}) {
                ExpectSameDecoding(RandomFile(pointer_size, count, pointer_size * 7919 + count, shape),
                                   "pointer size " + std::to_string(pointer_size) + ", " +
                                       std::to_string(count) + " entries" +
                                       (shape == Entries::any ? "" : ", mostly short"));
            }
        }
    }
}

// Every scaled offset code with pointer size 12, laid out byte by byte and worked out by hand: a scaled base
// is the previous offset divided by 12, its remainder dropped, and the result is multiplied by 12. The last
// entry is a longest one, so the entries before it are decoded in memory on the fast path.
// clang-format off
const Bytes kPointerSize12Example = {
    0x02, 0x00, 0x00, 0x00,                                                                         // format
    0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, // version
    0x02, 0x00, 0x00, 0x00, 0x61, 0x62,                                                             // name "ab"
    0x0C, 0x00, 0x00, 0x00,                                                                         // pointer size
    0x0B, 0x00, 0x00, 0x00,                                                                         // count
    0x00, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10, 0, 0, 0, 0, 0, 0, // id 10, offset 0x1000
    0x91,                                      // id +1; 4096 / 12 = 341, + 1 = 342, * 12 = 4104
    0xA2, 0x05, 0x03,                          // id +5; 4104 / 12 = 342, + 3 = 345, * 12 = 4140
    0xB1, 0x02,                                // 4140 / 12 = 345, - 2 = 343, * 12 = 4116
    0xC1, 0x10, 0x00,                          // 4116 / 12 = 343, + 16 = 359, * 12 = 4308
    0x21, 0x0B,                                // unscaled: 4308 + 11 = 4319
    0xD1, 0x03, 0x00,                          // 4319 / 12 = 359 (11 dropped), - 3 = 356, * 12 = 4272
    0xE1, 0x00, 0x01,                          // absolute 256 * 12 = 3072
    0xF1, 0x00, 0x00, 0x01, 0x00,              // absolute 65536 * 12 = 786432
    0x81, 0x10, 0, 0, 0, 0, 0, 0, 0,           // absolute 16 * 12 = 192
    0x00, 0x1E, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x20, 0, 0, 0, 0, 0, 0, // id 30, offset 0x2000
};
// clang-format on

TEST(AddressLibraryDecodePaths, EveryPathDecodesTheWorkedExampleOfPointerSize12) {
    const std::vector<entry_t> expected = {{10, 4096},   {11, 4104}, {16, 4140},  {17, 4116},
                                           {18, 4308},   {19, 4319}, {20, 4272},  {21, 3072},
                                           {22, 786432}, {23, 192},  {30, 0x2000}};
    MemoryByteSource memory(kPointerSize12Example);
    CheckedOnlySource checked(kPointerSize12Example);
    TrickleSource trickle(kPointerSize12Example);
    for (const Outcome& outcome : {DecodeWith(memory), DecodeWith(checked), DecodeWith(trickle)}) {
        EXPECT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.table, expected);
        EXPECT_TRUE(outcome.ascending);
    }
    EXPECT_EQ(memory.remaining(), 0u);
    EXPECT_EQ(checked.remaining(), 0u);
}

TEST(AddressLibraryDecodePaths, OrderIsReportedWhereverTheOneDescentLies) {
    // The entry whose id falls below its predecessor's (100: none); the last ones are read checked.
    for (const std::size_t descent : {100u, 2u, 3u, 50u, 98u, 99u}) {
        Encoder encoder{EncoderHeader{}};
        for (std::size_t i = 0; i < 100; ++i) {
            // Equal neighbours count as in order; large steps make long entries, so most are read in memory.
            const std::uint64_t step = 0x1'0000'0000ull;
            const std::uint64_t id = i == descent ? (i / 2 - 1) * step - 1 : (i / 2) * step;
            encoder.add(id, 0x1000 + i * 0x10000);
        }
        ExpectSameDecoding(encoder.bytes(), "descent at " + std::to_string(descent));
    }
    // Short entries, as in the real files, taken two at a time: the descent first or second in its pair, at
    // the start and the end of the runs of bytes the decoder takes at once (none at 1000).
    for (const std::size_t descent :
         {1000u, 1u, 2u, 63u, 64u, 65u, 127u, 128u, 129u, 500u, 501u, 998u, 999u}) {
        Encoder encoder{EncoderHeader{}};
        for (std::size_t i = 0; i < 1000; ++i) {
            encoder.add(i == descent ? i - 2 : i, 0x1000 + i * (1 + i % 3) * 8);
        }
        ExpectSameDecoding(encoder.bytes(), "short entries, descent at " + std::to_string(descent));
    }
    // Descents among short entries that only add (+1 and + 1 byte), which no subtracting or absolute code
    // around them shows: the identifiers wrapping around, and a long entry (decoded alone) going back.
    for (const std::uint64_t descent : {300u, 301u, 557u, 998u}) {
        Encoder wrapping{EncoderHeader{}};
        const std::uint64_t start = ~std::uint64_t{0} - (descent - 1);
        wrapping.add_coded(0, 2, false, start, 0x10); // an 8-byte identifier
        for (std::uint64_t i = 1; i < 1000; ++i) {
            wrapping.add_coded(1, 2, false, start + i, 0x10 + i);
        }
        ExpectSameDecoding(wrapping.bytes(), "wrapping around at " + std::to_string(descent));

        Encoder goingBack{EncoderHeader{}};
        std::uint64_t id = 1000;
        for (std::uint64_t i = 0; i < 1000; ++i) {
            if (i == 0) {
                goingBack.add(id, 0x12'3456'7890);
            } else if (i == descent) {
                // Back by little, so that the identifiers after it soon pass where the run started.
                id -= 3;
                goingBack.add_coded(6, 0, false, id, 0x12'3456'7890 + i); // a 2-byte id, an 8-byte offset
            } else {
                goingBack.add_coded(1, 2, false, ++id, 0x12'3456'7890 + i);
            }
        }
        ExpectSameDecoding(goingBack.bytes(), "a long entry going back at " + std::to_string(descent));
    }
}

// Cuts, bad type bytes and pointer size 0 in a file of random entries.
void ExpectErrorsAtTheSameEntry(Entries shape) {
    const std::uint32_t count = 3000;
    const Bytes whole = RandomFile(8, count, 42, shape);
    constexpr std::size_t firstEntry = 45; // after the 13-byte name
    constexpr std::size_t pointerSizeField = 37;
    std::mt19937 random(7);

    for (int round = 0; round < 40; ++round) {
        const std::size_t cut = firstEntry + random() % (whole.size() - firstEntry - 3);
        ExpectSameDecoding(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)),
                           "cut at " + std::to_string(cut));
    }

    // A bad type byte over the type byte of a random entry.
    std::vector<std::size_t> starts;
    for (std::size_t position = firstEntry; starts.size() < count;) {
        starts.push_back(position);
        position += 1 + kOperandWidths[whole[position] & 7] + kOperandWidths[(whole[position] >> 4) & 7];
    }
    for (int round = 0; round < 40; ++round) {
        Bytes bad = whole;
        const std::size_t start = starts[random() % count];
        bad[start] |= 0x08;
        ExpectSameDecoding(bad, "bad type byte at " + std::to_string(start));
    }

    // Pointer size 0 under entries of which some are scaled.
    Bytes unscalable = whole;
    unscalable[pointerSizeField] = 0;
    ExpectSameDecoding(unscalable, "pointer size 0");
    EXPECT_NE(DecodeWith(*std::make_unique<MemoryByteSource>(unscalable)).error.find("zero pointer size"),
              std::string::npos);
}

TEST(AddressLibraryDecodePaths, ErrorsAndShortFilesFailAtTheSameEntry) {
    for (const Entries shape : {Entries::any, Entries::mostly_short}) {
        ExpectErrorsAtTheSameEntry(shape);
    }
}

TEST(AddressLibraryDecodePaths, RealFilesDecodeAlike) {
    for (const char* name : {"versionlib-1-7-23-0.bin", "versionlib-1-14-74-0-1.bin"}) {
        const auto path = EVTTest::RealDataFile(name);
        SKIP_WITHOUT_REAL_FILE(path);
        ExpectSameDecoding(EVTTest::ReadBytes(path), name);
    }
}

} // namespace
