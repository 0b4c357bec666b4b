/*
 * Tests the file stream that the address library is read through, using temporary files with known
 * bytes. Reads must deliver exactly the bytes asked for and throw stream_failure when too few are
 * left, whereas a file that cannot be opened ends in a fatal error. Further checks cover handing
 * the stream to a new owner and sharing the file with other programs while it is open.
 */
#include "REL/AddressLibraryStream.h"

#include "AddressLibraryLoadSupport.h"
#include "SFSE/Windows/UniqueResource.h"
#include "WindowsInclude.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace EVTTest::address_library_load;
using REL::database::istream_t;
using REL::database::stream_failure;

std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // The i / 251 term breaks the 256-byte period of i * 7. Byte 0 is 0, but byte 256 is 1792
        // + 1, which wraps to 1, so data taken from the wrong block does not match.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    return bytes;
}

TEST(AddressLibraryStream, DeliversExactBytesAcrossRefillsThenFailsAtTheEnd) {
    const TempFolder folder(TestFolderName());
    const std::vector<std::uint8_t> content = Pattern(200'003);
    const auto file = folder.write("versionlib.bin", content);

    std::vector<std::uint8_t> read;
    const auto take = [&read](istream_t& in, std::size_t size) {
        std::vector<std::uint8_t> chunk(size);
        in.read(chunk.data(), size);
        read.insert(read.end(), chunk.begin(), chunk.end());
    };

    // Field-sized reads, some of them across the end of a buffer load, then reads larger than a buffer.
    istream_t first(file.wstring());
    // One turn through the sizes takes 25 bytes, so 2,800 turns end at exactly 70,000 with 130,003
    // left. The zero checks that an empty read neither fails nor moves the stream.
    const std::size_t sizes[] = {7, 5, 3, 2, 8, 0};
    for (std::size_t turn = 0; read.size() < 70'000; ++turn) {
        take(first, sizes[turn % std::size(sizes)]);
    }
    EXPECT_EQ(first.remaining(), content.size() - read.size());
    // A new owner goes on where the stream stood.
    istream_t in(std::move(first));
    take(in, 100);
    EXPECT_EQ(in.remaining(), content.size() - read.size());
    // The remaining 129,903 bytes are taken in a single call.
    take(in, content.size() - read.size());
    EXPECT_EQ(read, content);

    EXPECT_EQ(in.remaining(), 0u);
    std::uint8_t byte = 0;
    EXPECT_THROW(in.read(&byte, 1), stream_failure);
    // The stream that was moved from must fail too, not read on through what it gave away.
    EXPECT_THROW(first.read(&byte, 1), stream_failure);
}

TEST(AddressLibraryStream, AReadPastTheEndFailsEvenWhenPartOfItIsThere) {
    const TempFolder folder(TestFolderName());
    const auto file = folder.write("short.bin", Pattern(10));
    istream_t in(file.wstring());
    std::uint8_t bytes[16];
    EXPECT_THROW(in.read(bytes, sizeof(bytes)), stream_failure);
}

TEST(AddressLibraryStream, LocksNoOtherReaderWriterOrDeleterOut) {
    const TempFolder folder(TestFolderName());
    const auto file = folder.write("shared.bin", Pattern(64));

    // Someone already writes the file, sharing it the way the game's tools do.
    const SFSE::windows::UniqueHandle writer(CreateFileW(
        file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    {
        // Opens only if the stream shares write access, since Windows otherwise refuses because of
        // the writer above.
        istream_t in(file.wstring());
        const SFSE::windows::UniqueHandle other(
            CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_TRUE(other) << GetLastError();
        // Deleting needs every open handle to share delete access. The data stays readable through
        // the handles still open, so the read below must still return all 64 bytes.
        EXPECT_TRUE(DeleteFileW(file.c_str())) << GetLastError();
        std::uint8_t bytes[64];
        in.read(bytes, sizeof(bytes));
        EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 64), Pattern(64));
    }
}

TEST(AddressLibraryStreamDeathTest, AMissingFileOrAFolderCannotBeOpened) {
    const TempFolder folder(TestFolderName());
    // A folder under a library's name shows that the name being there is not enough: opening it as
    // a file must fail as well.
    std::filesystem::create_directories(folder.path() / "versionlib-1-7-23-0.bin");
    EXPECT_FATAL(istream_t((folder.path() / "missing.bin").wstring()), "failed to open address library file");
    EXPECT_FATAL(istream_t((folder.path() / "versionlib-1-7-23-0.bin").wstring()),
                 "failed to open address library file");
}

} // namespace
