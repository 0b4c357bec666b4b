/*
 * Decodes real address library files and compares header fields, entry counts and a few
 * identifiers with expected values, then encodes the decoded table again and decodes that to see
 * that nothing was lost. A separate test expects a file of format 5 to be refused while its header
 * is read. Both tests pass the path to the skip check before they read the file.
 */
#include "AddressLibraryTestSupport.h"
#include "RealDataFiles.h"
#include "SkipWithoutRealFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <vector>

namespace {

using namespace EVTTest::address_library;

// Real files as players install them.

using EVTTest::ReadBytes;
using EVTTest::RealDataFile;

struct RealFile {
    const char* name;
    REL::Version version;
    std::uint32_t entries;
};

void PrintTo(const RealFile& file, std::ostream* os) {
    *os << file.name;
}

class RealAddressLibrary : public testing::TestWithParam<RealFile> {};

TEST_P(RealAddressLibrary, DecodesToASortedTableWithKnownIds) {
    const RealFile& file = GetParam();
    const auto path = RealDataFile(file.name);
    SKIP_WITHOUT_REAL_FILE(path);
    const Bytes bytes = ReadBytes(path);
    const Decoded decoded = Decode(bytes);
    EXPECT_STREQ(decoded.header.name, "Starfield.exe");
    EXPECT_EQ(decoded.header.version, file.version);
    EXPECT_EQ(decoded.header.pointer_size, 8u);
    ASSERT_EQ(decoded.header.address_count, file.entries);

    // Sorting works on a copy: the round trip below needs decoded.table in the order the file gave
    // it.
    auto table = decoded.table;
    REL::database::sort_table(table);
    const auto byId = [](const entry_t& l, const entry_t& r) { return l.id < r.id; };
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(), byId));
    // The probe's offset of 0 plays no part, since byId compares ids alone; the binary search
    // relies on the order checked just above.
    for (const std::uint64_t id : {86125u, 865059u, 173851u}) {
        EXPECT_TRUE(std::binary_search(table.begin(), table.end(), entry_t{id, 0}, byId)) << "id " << id;
    }

    // The encoder must carry a real table through unchanged.
    EncoderHeader header;
    header.version = file.version;
    Encoder encoder(header);
    for (const entry_t& entry : decoded.table) {
        encoder.add(entry.id, entry.offset);
    }
    EXPECT_EQ(Decode(encoder.bytes()).table, decoded.table);
}

INSTANTIATE_TEST_SUITE_P(AddressLibraryFormat, RealAddressLibrary,
                         testing::Values(RealFile{"versionlib-1-7-23-0.bin", {1, 7, 23, 0}, 838518},
                                         RealFile{"versionlib-1-7-23-0-1.bin", {1, 7, 23, 0}, 838973},
                                         RealFile{"versionlib-1-14-74-0.bin", {1, 14, 74, 0}, 904501},
                                         RealFile{"versionlib-1-14-74-0-1.bin", {1, 14, 74, 0}, 903595}));

TEST(AddressLibraryFormat, RealFormat5FileIsUnsupported) {
    const auto path = RealDataFile("versionlib-1-15-222-0.bin");
    SKIP_WITHOUT_REAL_FILE(path);
    const Bytes bytes = ReadBytes(path);
    MemoryByteSource source(bytes);
    header_t header;
    try {
        header.read(source);
        // Reached when read returns without throwing; an exception of an unrelated type would
        // leave the test body and fail it as well.
        ADD_FAILURE() << "format 5 accepted";
    } catch (const REL::database::unsupported_format& error) {
        EXPECT_EQ(error.format(), 5u);
    }
}

} // namespace
