/*
 * Checks the address library decoder on small files whose contents are known: header fields, the
 * id and offset codes, sorting, and the errors for malformed input. Entries are decoded relative
 * to the running id and offset of the entry before, so a test of a single code first writes an
 * entry that fixes both. Encoder builds the files, with add_raw where exact bytes matter; Decode
 * returns the records in file order and DecodeSorted orders them by id. Errors arrive as typed
 * exceptions, some carrying the entry index or the value that was refused.
 */
#include "AddressLibraryTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace EVTTest::address_library;

TEST(AddressLibraryFormat, DecodesWorkedExample) {
    const Decoded decoded = Decode(kWorkedExample);
    EXPECT_STREQ(decoded.header.name, "ab");
    EXPECT_EQ(decoded.header.version, REL::Version(1, 2, 3, 4));
    EXPECT_EQ(decoded.header.pointer_size, 8u);
    EXPECT_EQ(decoded.header.address_count, 3u);
    EXPECT_EQ(decoded.table, (std::vector<entry_t>{{10, 0x1000}, {11, 0x1001}, {16, 0x1008}}));
}

// The parts are 32-bit little-endian numbers from byte 4 on, major first and build at byte 16.
// Both changed bytes lie above the low 16 bits, so 0x10001 still reads as 1 and 0xFF000004 as 4.
TEST(AddressLibraryFormat, VersionPartsKeepTheirLow16Bits) {
    Bytes bytes = kWorkedExample;
    bytes[4 + 2] = 0x01;  // major 0x10001
    bytes[16 + 3] = 0xFF; // build 0xFF000004
    EXPECT_EQ(Decode(bytes).header.version, REL::Version(1, 2, 3, 4));
}

TEST(AddressLibraryFormat, ExtraBytesAfterTheLastEntryAreNotRead) {
    Bytes bytes = kWorkedExample;
    bytes.push_back(0x08); // would be an unhandled type if it were read
    bytes.push_back(0xFF);
    // Decoded by hand rather than through Decode, because the source is needed afterwards to see
    // how much was left unread.
    MemoryByteSource source(bytes);
    header_t header;
    header.read(source);
    // The caller sizes the table from the header's count, so the header has to be read first.
    std::vector<entry_t> table(header.address_count);
    REL::database::unpack_entries(source, header, table);
    EXPECT_EQ(source.remaining(), 2u);
    EXPECT_EQ(table.back(), (entry_t{16, 0x1008}));
}

// One entry decoded after a first entry that sets the running id and offset.
struct CodeCase {
    const char* what;
    std::uint64_t previousId;
    std::uint64_t previousOffset;
    // The type byte, then the id operand, then the offset operand, both little-endian. A code
    // without an operand, such as 1, adds no bytes.
    Bytes entry;
    entry_t expected;
    // False where the case's operand is one of several that work and the encoder writes the smallest.
    bool encoderWritesTheseBytes = true;
};

// GoogleTest calls this to describe a parameter in its output; without it a case would show up as
// a dump of raw bytes.
void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.what;
}

// In a type byte the low three bits are the id code, bits 4 to 6 the offset code and bit 7 the
// scale flag. Arithmetic is unsigned and wraps modulo 2^64: in "scaled 3 wraps below zero", 0x10 /
// 8 = 2, 2 - 3 wraps to 2^64 - 1, and times 8 that is 2^64 - 8, or kMax64 - 7.
const CodeCase kCodeCases[] = {
    // Identifier codes, offset code 1 (offset 0x2000 -> 0x2001).
    {"id 0: absolute 8 bytes", 1000, 0x2000, {0x10, 1, 2, 3, 4, 5, 6, 7, 8}, {0x0807060504030201, 0x2001}},
    {"id 1: plus one", 1000, 0x2000, {0x11}, {1001, 0x2001}},
    {"id 2: plus 1 byte", 1000, 0x2000, {0x12, 0xFF}, {1255, 0x2001}},
    {"id 3: minus 1 byte", 1000, 0x2000, {0x13, 0xFF}, {745, 0x2001}},
    {"id 4: plus 2 bytes", 1000, 0x2000, {0x14, 0x34, 0x12}, {1000 + 0x1234, 0x2001}},
    {"id 5: minus 2 bytes", 70000, 0x2000, {0x15, 0x34, 0x12}, {70000 - 0x1234, 0x2001}},
    {"id 6: absolute 2 bytes", 1000, 0x2000, {0x16, 0x34, 0x12}, {0x1234, 0x2001}},
    {"id 7: absolute 4 bytes", 1000, 0x2000, {0x17, 0x78, 0x56, 0x34, 0x12}, {0x12345678, 0x2001}},
    {"id 3 wraps below zero", 3, 0x2000, {0x13, 0x05}, {kMax64 - 1, 0x2001}},
    {"id 5 wraps below zero", 3, 0x2000, {0x15, 0x05, 0x00}, {kMax64 - 1, 0x2001}},
    {"id 1 wraps above the top", kMax64, 0x2000, {0x11}, {0, 0x2001}},
    // Offset codes, identifier code 1 (id 1000 -> 1001).
    {"offset 0: absolute 8 bytes", 1000, 0x2000, {0x01, 1, 2, 3, 4, 5, 6, 7, 8}, {1001, 0x0807060504030201}},
    {"offset 2: plus 1 byte", 1000, 0x2000, {0x21, 0xFF}, {1001, 0x20FF}},
    {"offset 3: minus 1 byte", 1000, 0x2000, {0x31, 0xFF}, {1001, 0x1F01}},
    {"offset 4: plus 2 bytes", 1000, 0x2000, {0x41, 0x34, 0x12}, {1001, 0x3234}},
    {"offset 5: minus 2 bytes", 1000, 0x2000, {0x51, 0x34, 0x12}, {1001, 0x0DCC}},
    {"offset 6: absolute 2 bytes", 1000, 0x2000, {0x61, 0x34, 0x12}, {1001, 0x1234}},
    {"offset 7: absolute 4 bytes", 1000, 0x2000, {0x71, 0x78, 0x56, 0x34, 0x12}, {1001, 0x12345678}},
    {"offset 3 wraps below zero", 1000, 0x10, {0x31, 0x11}, {1001, kMax64}},
    // Scaled offsets, pointer size 8: the base is the previous offset / 8, the result is multiplied by 8.
    {"scaled 1 drops the remainder", 1000, 0x1234, {0x91}, {1001, 0x1238}},
    {"scaled 2", 1000, 0x1000, {0xA1, 0x03}, {1001, 0x1018}},
    {"scaled 5", 1000, 0x1000, {0xD1, 0x00, 0x01}, {1001, 0x0800}},
    {"scaled 0 multiplies the absolute", 1000, 0x1000, {0x81, 0x10, 0, 0, 0, 0, 0, 0, 0}, {1001, 0x80}},
    {"scaled 6 multiplies the absolute", 1000, 0x1000, {0xE1, 0x00, 0x01}, {1001, 0x800}},
    {"scaled 7 multiplies the absolute", 1000, 0x1000, {0xF1, 0x00, 0x01, 0x00, 0x00}, {1001, 0x800}},
    {"scaled 3 wraps below zero", 1000, 0x10, {0xB1, 0x03}, {1001, kMax64 - 7}},
    {"scaled product wraps", 1000, 0, {0x81, 0, 0, 0, 0, 0, 0, 0, 0x20}, {1001, 0}, false},
    {"scale flag leaves the id alone", 1000, 0x1000, {0x92, 0x05}, {1005, 0x1008}},
};

// Runs each row of kCodeCases both ways: its bytes must decode to the expected record, and the
// encoder, told to use the same codes, must reach that record too.
class EntryCodes : public testing::TestWithParam<CodeCase> {
protected:
    // The first entry carries the running values whole; the case's bytes follow as the second entry.
    static Encoder primed(const CodeCase& c) {
        EncoderHeader header = HeaderWithPointerSize(8);
        // Two suits both tests, whether the second entry is added raw or through add_coded.
        header.address_count = 2; // the case's raw entry is not counted by the encoder
        Encoder encoder(header);
        // Code 0 stores both values as absolute 8-byte numbers, so a previous id as large as
        // kMax64 can be set directly.
        encoder.add_coded(0, 0, false, c.previousId, c.previousOffset);
        return encoder;
    }
};

TEST_P(EntryCodes, DecodeFromTheRunningValues) {
    const CodeCase& c = GetParam();
    Encoder encoder = primed(c);
    encoder.add_raw(c.entry);
    const auto table = Decode(encoder.bytes()).table;
    // Asserted, not expected, since the next line indexes the second record.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1], c.expected) << c.what;
}

TEST_P(EntryCodes, EncoderWithTheSameCodesReachesTheSameValues) {
    const CodeCase& c = GetParam();
    const std::uint8_t type = c.entry[0];
    Encoder encoder = primed(c);
    // Splits the type byte back into its codes: 0xB1 gives id code 1, offset code 3 and scaled.
    encoder.add_coded(type & 7, (type >> 4) & 7, (type & 0x80) != 0, c.expected.id, c.expected.offset);
    const Bytes bytes = encoder.bytes();
    const auto table = Decode(bytes).table;
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1], c.expected) << c.what;
    // The entry under test is last in the file, and equal codes have equal operand widths, so it
    // fills exactly the last entry.size() bytes.
    const Bytes written(bytes.end() - static_cast<std::ptrdiff_t>(c.entry.size()), bytes.end());
    EXPECT_EQ(written[0], type) << c.what;
    if (c.encoderWritesTheseBytes) {
        EXPECT_EQ(written, c.entry) << c.what;
    }
}

// Runs are named by their index in kCodeCases, so a row inserted in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(AddressLibraryFormat, EntryCodes, testing::ValuesIn(kCodeCases));

TEST(AddressLibraryFormat, SortOrdersByUnsignedIdAndKeepsDuplicates) {
    Encoder encoder{EncoderHeader{}};
    encoder.add_coded(0, 0, false, 10, 0x1000);
    encoder.add_coded(1, 1, false, 11, 0x1001);
    encoder.add_coded(2, 1, true, 16, 0x1008);
    encoder.add_coded(3, 1, false, 12, 0x1009);         // 16 - 4
    // 12 - 15 wraps to 2^64 - 3. A signed comparison would see -3 and sort this record first
    // instead of last.
    encoder.add_coded(3, 1, false, kMax64 - 2, 0x100A); // 12 - 15 wraps
    encoder.add_coded(6, 1, false, 11, 0x100B);         // a second record for id 11
    const auto table = DecodeSorted(encoder.bytes());
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[0], (entry_t{10, 0x1000}));
    EXPECT_EQ(table[1].id, 11u);
    EXPECT_EQ(table[2].id, 11u);
    // The two records for id 11 may come out in either order, so their offsets are compared as a
    // pair through min and max.
    EXPECT_EQ(std::min(table[1].offset, table[2].offset), 0x1001u);
    EXPECT_EQ(std::max(table[1].offset, table[2].offset), 0x100Bu);
    EXPECT_EQ(table[3], (entry_t{12, 0x1009}));
    EXPECT_EQ(table[4], (entry_t{16, 0x1008}));
    EXPECT_EQ(table[5], (entry_t{kMax64 - 2, 0x100A}));
}

TEST(AddressLibraryFormat, RejectsOtherFormatNumbersWithTheNumberRead) {
    for (const std::uint32_t format : {0u, 1u, 3u, 5u, 0xFFFFFFFFu}) {
        EncoderHeader header;
        header.format = format;
        Encoder encoder(header);
        // A valid entry, so that the format number is the only thing wrong with the file.
        encoder.add(1, 2);
        const Bytes bytes = encoder.bytes();
        MemoryByteSource source(bytes);
        header_t read;
        try {
            // The header's own read must throw, before any entry is decoded.
            read.read(source);
            ADD_FAILURE() << "format " << format << " accepted";
        } catch (const REL::database::unsupported_format& error) {
            EXPECT_EQ(error.failure(), REL::database::decode_failure::unsupported_format);
            EXPECT_EQ(error.format(), format);
            EXPECT_EQ(std::string(error.what()),
                      "address library format " + std::to_string(format) + " is not the supported format 2");
        }
    }
}

TEST(AddressLibraryFormat, RejectsTypeByteWithBit3AtAnyPosition) {
    // Bit 3 belongs to neither code. These bytes set it alone and together with the lowest and
    // highest codes and the scale flag.
    for (const std::uint8_t bad : {0x08, 0x0F, 0x88, 0xF8, 0xFF}) {
        for (std::size_t position = 0; position < 3; ++position) {
            EncoderHeader header;
            // Set by hand because the encoder does not count the raw entry.
            header.address_count = 3;
            Encoder encoder(header);
            for (std::size_t index = 0; index < 3; ++index) {
                if (index == position) {
                    // Operand-sized padding, so a decoder that ignored the bit would not fail on length.
                    encoder.add_raw(Bytes{bad, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
                } else {
                    encoder.add(100 + index, 0x1000 + index);
                }
            }
            try {
                Decode(encoder.bytes());
                // The conversion to int prints the byte as a number; a std::uint8_t would be
                // streamed as a character.
                ADD_FAILURE() << "type byte " << int{bad} << " accepted at entry " << position;
            } catch (const REL::database::unhandled_type& error) {
                EXPECT_EQ(error.failure(), REL::database::decode_failure::unhandled_type);
                EXPECT_EQ(error.type_byte(), bad);
                // Indexes count from 0, and decoding must stop at the bad entry itself, not at a
                // later one.
                EXPECT_EQ(error.entry_index(), position);
            }
        }
    }
}

TEST(AddressLibraryFormat, EveryTruncationIsAStreamFailure) {
    Encoder encoder{EncoderHeader{}};
    encoder.add(10, 0x1000);
    // The id needs more than 32 bits and so takes 8 bytes, which lets cuts fall inside a long
    // operand.
    encoder.add(0x123456789A, 0x40000000);
    // Id +1 and scaled offset +1 need no operands, so this entry is a single byte and the longest
    // cut removes just that.
    encoder.add(0x123456789B, 0x40000008);
    const Bytes whole = encoder.bytes();
    // Shows that the whole file decodes, so the failures below come from the cuts alone.
    ASSERT_NO_THROW(Decode(whole));
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(Decode(cut), REL::database::stream_failure) << "cut at " << length;
    }
}

// The header's count decides how many entries are read: the end of the data after two of three is
// an error, not a shorter table.
TEST(AddressLibraryFormat, MoreEntriesAnnouncedThanStoredIsAStreamFailure) {
    EncoderHeader header;
    header.address_count = 3;
    Encoder encoder(header);
    encoder.add(1, 8);
    encoder.add(2, 16);
    EXPECT_THROW(Decode(encoder.bytes()), REL::database::stream_failure);
}

TEST(AddressLibraryFormat, NamesAreCutTo19BytesAndTheRestSkipped) {
    // 19 and 20 lie on either side of the limit, and 300 does not fit in one byte of the length
    // field.
    for (const std::size_t length : {0u, 1u, 13u, 19u, 20u, 25u, 300u}) {
        std::string name;
        for (std::size_t i = 0; i < length; ++i) {
            name += static_cast<char>('a' + i % 26);
        }
        EncoderHeader header;
        header.name = name;
        // Differs from the default 8, so a pointer size read from the wrong place would show.
        header.pointer_size = 4;
        Encoder encoder(header);
        encoder.add(7, 0x40);
        // 4 bytes further is scaled +1 for pointer size 4 (0x40 / 4 = 16, + 1 = 17, * 4 = 0x44),
        // so this record also depends on the pointer size being read correctly.
        encoder.add(8, 0x44);
        const Decoded decoded = Decode(encoder.bytes());
        EXPECT_EQ(std::string(decoded.header.name), name.substr(0, 19)) << "length " << length;
        EXPECT_EQ(decoded.header.pointer_size, 4u) << "length " << length;
        EXPECT_EQ(decoded.table, (std::vector<entry_t>{{7, 0x40}, {8, 0x44}})) << "length " << length;
    }
}

TEST(AddressLibraryFormat, PointerSizeZeroRefusesTheFirstScaledEntry) {
    EncoderHeader header = HeaderWithPointerSize(0);
    header.address_count = 3;
    Encoder encoder(header);
    encoder.add(1, 0x10); // unscaled entries are fine without a pointer size
    encoder.add(2, 0x11);
    // Id +1 and scaled offset +1. The entry has no operands and is therefore complete, which
    // leaves the pointer size as the only reason to refuse it.
    encoder.add_raw(Bytes{0x91});
    try {
        Decode(encoder.bytes());
        ADD_FAILURE() << "scaled entry accepted with pointer size 0";
    } catch (const REL::database::zero_pointer_size& error) {
        EXPECT_EQ(error.failure(), REL::database::decode_failure::zero_pointer_size);
        EXPECT_EQ(error.entry_index(), 2u);
    }
}

} // namespace
