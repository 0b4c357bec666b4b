/*
 * Runs IDDatabase::load_file on small generated files and checks the sorted table it leaves in a
 * named shared mapping. The first loader decodes the file into the mapping while holding a named
 * mutex; later ones wait for that mutex and read the finished table. Several tests play the other
 * process themselves, by creating the mutex, the mapping or an object in the way under the names
 * the loader will use. The death tests cover missing identifiers, damaged files and mappings that
 * cannot be had, each with its own message.
 */
#include "REL/IDDatabase.h"

#include "AddressLibraryLoadSupport.h"
#include "ImportPatch.h"
#include "REL/AddressLibraryFileName.h"
#include "SFSE/Fatal.h"
#include "SFSE/Windows/UniqueResource.h"
#include "WindowsInclude.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

// Each test here uses a game version of its own (90.N.0.0), so its mapping is its own even while other test
// processes run. Loading is given the platform code -1, that of no known platform, unless a test says
// otherwise.
namespace {

using namespace EVTTest::address_library_load;
using REL::IDDatabase;
using SFSE::windows::MappedView;
using SFSE::windows::UniqueHandle;

// This is 2^64 - 16, which a signed comparison would take for -16 and sort first; the tests need
// it last.
const std::uint64_t kTopId = std::numeric_limits<std::uint64_t>::max() - 15;

TEST(AddressLibraryLoad, DecodesAndSortsTheFileIntoTheNamedMapping) {
    const Version version(90, 1, 0, 0);
    const TempFolder folder(TestFolderName());
    // A 40-byte name is longer than the header keeps; the entries still start right after it.
    const auto file = folder.write(
        "lib.bin",
        LibraryFile(version, {{30, 0x3000}, {10, 0x1000}, {20, 0x2000}, {kTopId, 0x10}, {20, 0x2008}},
                    std::string(40, 'n')));

    IDDatabase database;
    database.load_file(file.wstring(), version, REL::addresslib::kUnknownPlatform);

    const auto table = database.table();
    // An assertion rather than an expectation, because the loop below indexes five expected
    // identifiers by the table's size.
    ASSERT_EQ(table.size(), 5u);
    const std::uint64_t ids[] = {10, 20, 20, 30, kTopId};
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].id, ids[i]) << i;
    }
    EXPECT_EQ(database.id2offset(10), 0x1000u);
    EXPECT_EQ(database.id2offset(30), 0x3000u);
    EXPECT_EQ(database.id2offset(kTopId), 0x10u);
    // Identifier 20 is in the file twice, and nothing fixes the order of equal identifiers after
    // sorting, so either offset is accepted.
    const std::uint64_t duplicate = database.id2offset(20);
    EXPECT_TRUE(duplicate == 0x2000 || duplicate == 0x2008) << duplicate;

    // The mapping holds the records and nothing else.
    EXPECT_EQ(MappingBytes(MappingName(version), 5 * 16), TableBytes(table));
}

TEST(AddressLibraryLoad, AFileWithIdentifiersInDescendingOrderIsSorted) {
    const Version version(90, 18, 0, 0);
    // Falling all the way, by steps that take each of the encoder's codes for going down.
    std::vector<entry_t> entries;
    std::uint64_t id = kTopId;
    // Four steps take off 4295027497 together, and 750 rounds of them about 3.2 * 10^12. That is
    // far less than kTopId, so the identifiers never wrap below zero and stay distinct, which
    // gives each lookup below exactly one right offset.
    const std::uint64_t steps[] = {1, 200, 60000, 0x1'0000'0000};
    for (std::size_t i = 0; i < 3000; ++i) {
        entries.push_back({id, 0x1000 + 8 * i});
        id -= steps[i % 4];
    }
    const TempFolder folder(TestFolderName());
    const auto file = folder.write("lib.bin", LibraryFile(version, entries));

    IDDatabase database;
    database.load_file(file.wstring(), version, REL::addresslib::kUnknownPlatform);
    const auto table = database.table();
    ASSERT_EQ(table.size(), entries.size());
    // Checked on the table itself, apart from the lookups.
    ASSERT_TRUE(std::is_sorted(table.begin(), table.end(),
                               [](const entry_t& left, const entry_t& right) { return left.id < right.id; }));
    for (const entry_t& entry : entries) {
        EXPECT_EQ(database.id2offset(entry.id), entry.offset) << entry.id;
    }
}

// No platform module is set up here, so the 1 in the mapping's name can only come from the
// argument of load_file.
TEST(AddressLibraryLoad, NamesTheMappingForThePlatformItIsGivenWithNoDetectionBefore) {
    const Version version(90, 17, 0, 0);
    const TempFolder folder(TestFolderName());
    const auto file = folder.write("lib.bin", LibraryFile(version, {{2, 0x20}, {1, 0x10}}));

    IDDatabase database;
    database.load_file(file.wstring(), version, 1);

    EXPECT_EQ(MappingBytes(REL::addresslib::MappingName(version, 1), 2 * 16), TableBytes(database.table()));
    // Had the argument been ignored in favour of the unknown platform, the mapping would be found
    // under this name.
    const UniqueHandle unknown(OpenFileMappingW(FILE_MAP_READ, FALSE, WideMappingName(version).c_str()));
    EXPECT_FALSE(unknown);
}

TEST(AddressLibraryLoad, ASecondDatabaseReadsOnlyTheHeaderAndSharesTheTable) {
    const Version version(90, 2, 0, 0);
    const TempFolder folder(TestFolderName());
    const auto file = folder.write("lib.bin", LibraryFile(version, {{7, 0x700}, {5, 0x500}, {6, 0x600}}));
    {
        // The inner scope ends both databases before the last check, since a named mapping lives
        // as long as any handle or view of it.
        IDDatabase first;
        first.load_file(file.wstring(), version, REL::addresslib::kUnknownPlatform);

        // Same header, entries that would be fatal to decode.
        folder.write("lib.bin", HeaderWithUndecodableEntries(version, 3));
        // Loaded while the first database is still alive; otherwise the mapping would be gone and
        // the changed file would have to be decoded.
        IDDatabase second;
        second.load_file(file.wstring(), version, REL::addresslib::kUnknownPlatform);

        // Each database maps its own view, so the addresses differ while the bytes are the same.
        EXPECT_NE(second.table().data(), first.table().data());
        EXPECT_EQ(TableBytes(second.table()), TableBytes(first.table()));
        EXPECT_EQ(second.id2offset(5), 0x500u);
        EXPECT_EQ(second.id2offset(7), 0x700u);
    }
    // Both views and handles are given back, so the mapping is gone.
    EXPECT_TRUE(MappingBytes(MappingName(version), 3 * 16).empty());
}

TEST(AddressLibraryLoad, AnOpenerWaitsUntilTheCreatorHasFilledTheTable) {
    const Version version(90, 3, 0, 0);
    const TempFolder folder(TestFolderName());
    // Undecodable entries: the waiting plugin must take the table from the mapping, not from the file.
    const auto file = folder.write("lib.bin", HeaderWithUndecodableEntries(version, 3));

    // This thread plays a plugin that has created the mapping and is still decoding into it.
    const std::wstring name = WideMappingName(version);
    // TRUE makes this thread the owner from the start, so there is no moment in which the opener
    // could take the lock first.
    const UniqueHandle lock(CreateMutexW(nullptr, TRUE, (name + L"-Lock").c_str()));
    ASSERT_TRUE(lock);
    // The 48 bytes are three records of 16 bytes, matching the count of 3 in the file's header.
    const UniqueHandle mapping(
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 48, name.c_str()));
    ASSERT_TRUE(mapping);
    const MappedView view(MapViewOfFile(mapping.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 48));
    ASSERT_TRUE(view);

    std::atomic<bool> loaded{false};
    std::vector<std::uint64_t> offsets;
    // It has to be another thread: a Windows mutex lets its owner take it again, so a load on this
    // thread would not wait.
    std::thread opener([&] {
        IDDatabase database;
        database.load_file(file.wstring(), version, REL::addresslib::kUnknownPlatform);
        loaded = true;
        for (const std::uint64_t id : {1, 2, 3}) {
            offsets.push_back(database.id2offset(id));
        }
    });

    // Gives the opener time to reach the lock before the check that it has not finished.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(loaded.load());
    const entry_t records[] = {{1, 0x10}, {2, 0x20}, {3, 0x30}};
    // The records are complete, and in ascending order of identifier, before the mutex is
    // released; the opener may read them from that moment on.
    std::memcpy(view.get(), records, sizeof(records));
    ReleaseMutex(lock.get());
    // The opener fills offsets without a lock, so the vector may be read only after the join.
    opener.join();

    EXPECT_EQ(offsets, (std::vector<std::uint64_t>{0x10, 0x20, 0x30}));
}

TEST(AddressLibraryLoad, AnAbandonedLockIsTakenOver) {
    const Version version(90, 4, 0, 0);
    const TempFolder folder(TestFolderName());
    const auto file = folder.write("lib.bin", LibraryFile(version, {{1, 0x10}}));

    std::thread owner([&] {
        // Closed while still the owner.
        const UniqueHandle lock(CreateMutexW(nullptr, TRUE, (WideMappingName(version) + L"-Lock").c_str()));
    });
    // Waits for the thread that took the lock to end before the load begins.
    owner.join();

    IDDatabase database;
    database.load_file(file.wstring(), version, REL::addresslib::kUnknownPlatform);
    EXPECT_EQ(database.id2offset(1), 0x10u);
}

// Windows refuses a mapping of zero bytes that has no file behind it, so a count of 0 must skip
// the mapping instead of failing on it. A lookup in the empty table then ends in the ordinary
// message for a missing identifier.
TEST(AddressLibraryLoadDeathTest, AnEmptyTableMapsNothingAndFindsNothing) {
    const Version version(90, 5, 0, 0);
    const TempFolder folder(TestFolderName());
    const auto file = folder.write("lib.bin", HeaderOnly(version, 0));

    IDDatabase database;
    database.load_file(file.wstring(), version, REL::addresslib::kUnknownPlatform);
    EXPECT_TRUE(database.table().empty());
    const UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, WideMappingName(version).c_str()));
    EXPECT_FALSE(mapping);
    EXPECT_FATAL((void)database.id2offset(0), MissingIdMessage(0));
}

TEST(AddressLibraryLoadDeathTest, IdentifiersNotInTheTableAreFatal) {
    const Version version(90, 6, 0, 0);
    const TempFolder folder(TestFolderName());
    const auto file = folder.write("lib.bin", LibraryFile(version, {{20, 0x200}, {10, 0x100}, {30, 0x300}}));
    IDDatabase database;
    database.load_file(file.wstring(), version, REL::addresslib::kUnknownPlatform);

    // With 10, 20 and 30 in the table, these fall before the first, between two, just after the
    // last and at the top of the range. The last three would each land on a neighbour or the end
    // if a search did not compare the identifier it found.
    for (const std::uint64_t id : {std::uint64_t{9}, std::uint64_t{15}, std::uint64_t{31},
                                   std::numeric_limits<std::uint64_t>::max()}) {
        EXPECT_FATAL((void)database.id2offset(id), MissingIdMessage(id));
    }
}

// Each case damages one thing and expects the message for that alone. Messages that show a path
// are built before the file is written, from the same folder and name the loop uses later.
TEST(AddressLibraryLoadDeathTest, DamagedFilesAreFatalWithTheirOwnMessages) {
    const TempFolder folder(TestFolderName());
    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
        Version expected;
        std::string message;
    };
    std::vector<Case> cases;

    // Only the last part of the version differs, 1 in the file against 0 expected, so all four
    // parts must be compared.
    cases.push_back({"mismatch.bin", LibraryFile(Version(1, 7, 23, 1), {{1, 1}}), Version(1, 7, 23, 0),
                     "Address library version mismatch.\nRead-in: 1.7.23.1"});
    // The version expected is the header's own, so the format number is the only thing left to
    // refuse.
    for (const std::uint32_t format : {1u, 3u}) {
        REL::database::EncoderHeader header;
        header.format = format;
        header.version = Version(90, 7, 0, 0);
        cases.push_back({format == 1 ? "format1.bin" : "format3.bin", REL::database::Encoder(header).bytes(),
                         header.version, UnsupportedFormatMessage(format)});
    }
    {
        REL::database::EncoderHeader header;
        header.version = Version(90, 8, 0, 0);
        // The count promises more than the one good entry, so decoding goes on into the raw byte,
        // whose type it cannot handle.
        header.address_count = 3;
        REL::database::Encoder encoder(header);
        encoder.add(1, 0x10);
        encoder.add_raw(std::vector<std::uint8_t>{0x08});
        cases.push_back({"type.bin", encoder.bytes(), header.version, "unhandled type"});
    }
    {
        auto bytes = LibraryFile(Version(90, 9, 0, 0), {{1, 0x10}});
        bytes.resize(30);
        const auto path = folder.path() / "header-cut.bin";
        cases.push_back({"header-cut.bin", bytes, Version(90, 9, 0, 0),
                         StreamFailureMessage(path, "90.9.0.0", "<unknown vendor module>")});
    }
    {
        auto bytes = LibraryFile(Version(90, 10, 0, 0), {{1, 0x10}, {2, 0x1234567}});
        // The second offset needs more than two bytes, so the cut falls within the last entry and
        // leaves the header whole.
        bytes.resize(bytes.size() - 2);
        const auto path = folder.path() / "entries-cut.bin";
        cases.push_back({"entries-cut.bin", bytes, Version(90, 10, 0, 0),
                         StreamFailureMessage(path, "90.10.0.0", "<unknown vendor module>")});
    }
    {
        REL::database::EncoderHeader header;
        header.version = Version(90, 11, 0, 0);
        // A scaled offset is stored in units of the pointer size, so 0 would mean dividing by
        // zero. Decoding must stop with a message before that; the message's "entry 1" counts from
        // zero and means the raw entry below.
        header.pointer_size = 0;
        header.address_count = 2;
        REL::database::Encoder encoder(header);
        encoder.add(1, 0x10);
        encoder.add_raw(std::vector<std::uint8_t>{0x91}); // identifier + 1, offset + 1, scaled
        const auto path = folder.path() / "pointer0.bin";
        cases.push_back({"pointer0.bin", encoder.bytes(), header.version,
                         "Failed to decode the address library file " +
                             SFSE::wide_to_utf8(path.wstring()).value() +
                             ": entry 1 has a scaled offset, but the file's pointer size is 0."});
    }

    for (const Case& c : cases) {
        const auto file = folder.write(c.file, c.bytes);
        EXPECT_FATAL(IDDatabase().load_file(file.wstring(), c.expected, REL::addresslib::kUnknownPlatform),
                     c.message)
            << c.file;
    }
}

// Any request for a mapping ends the process with its own code, so the death test sees it was made.
HANDLE WINAPI NoOpenMapping(DWORD, BOOL, LPCWSTR) {
    ExitProcess(3);
}
HANDLE WINAPI NoCreateMapping(HANDLE, LPSECURITY_ATTRIBUTES, DWORD, DWORD, DWORD, LPCWSTR) {
    ExitProcess(3);
}

// An entry takes at least one byte, so a count above the number of bytes left proves the file too
// short without decoding any of it. The check has to come before the mapping, whose size is
// computed from that same count.
TEST(AddressLibraryLoadDeathTest, ACountBeyondTheFileIsAShortFileBeforeAnyMappingIsAsked) {
    const TempFolder folder(TestFolderName());
    struct Case {
        const char* file;
        Version version;
        std::vector<std::uint8_t> bytes;
    };
    Case cases[] = {
        // 0xFFFFFFFF entries would size a 64 GiB mapping.
        {"huge-count.bin", Version(90, 15, 0, 0), HeaderOnly(Version(90, 15, 0, 0), 0xFFFFFFFF)},
        // One byte short of one byte per entry.
        {"one-short.bin", Version(90, 16, 0, 0), HeaderWithUndecodableEntries(Version(90, 16, 0, 0), 5)},
    };
    // Three bytes follow a header that claims 4294967295 entries.
    cases[0].bytes.insert(cases[0].bytes.end(), {0x11, 0x11, 0x11});
    // Leaves four bytes for five entries, the nearest miss the check must catch.
    cases[1].bytes.pop_back();
    for (const Case& c : cases) {
        const auto file = folder.write(c.file, c.bytes);
        EXPECT_FATAL(
            {
                const EVTTest::ImportPatch open(GetModuleHandleW(nullptr), "kernel32.dll", "OpenFileMappingW",
                                                reinterpret_cast<void*>(&NoOpenMapping));
                const EVTTest::ImportPatch create(GetModuleHandleW(nullptr), "kernel32.dll",
                                                  "CreateFileMappingW",
                                                  reinterpret_cast<void*>(&NoCreateMapping));
                if (!open.active() || !create.active()) {
                    // Without both hooks in place a request for a mapping would go unnoticed, so
                    // the test must not go on; code 4 tells this from the hooks' own 3.
                    ExitProcess(4);
                }
                IDDatabase().load_file(file.wstring(), c.version, REL::addresslib::kUnknownPlatform);
            },
            StreamFailureMessage(file, c.version.text("."), "<unknown vendor module>"))
            << c.file;
    }
}

TEST(AddressLibraryLoadDeathTest, AMappingThatCannotBeHadIsFatal) {
    const TempFolder folder(TestFolderName());

    // Another kind of object holds the mapping's name: neither opening nor creating gets a mapping.
    const Version taken(90, 12, 0, 0);
    // Events, mutexes and mappings share one set of names in Windows, so an event is enough to
    // block the mapping's name.
    const UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, WideMappingName(taken).c_str()));
    ASSERT_TRUE(event);
    const auto takenFile = folder.write("taken.bin", LibraryFile(taken, {{1, 0x10}}));
    EXPECT_FATAL(IDDatabase().load_file(takenFile.wstring(), taken, REL::addresslib::kUnknownPlatform),
                 "failed to create shared mapping");

    // A mapping of that name too small for the table: it opens but maps neither the first time nor the
    // second.
    const Version small(90, 13, 0, 0);
    // Windows backs even 16 bytes with a whole page of 4096. The 1000 entries below need 16000
    // bytes, which is beyond that page, while a table of a few entries could still be mapped.
    const UniqueHandle tiny(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16,
                                               WideMappingName(small).c_str()));
    ASSERT_TRUE(tiny);
    // The entries cannot be decoded either, so the mapping message shows that the load stops
    // before it reaches them.
    const auto smallFile = folder.write("small.bin", HeaderWithUndecodableEntries(small, 1000));
    EXPECT_FATAL(IDDatabase().load_file(smallFile.wstring(), small, REL::addresslib::kUnknownPlatform),
                 "failed to create shared mapping");

    // The lock's name is taken in the same way.
    const Version locked(90, 14, 0, 0);
    const UniqueHandle lockName(
        CreateEventW(nullptr, TRUE, FALSE, (WideMappingName(locked) + L"-Lock").c_str()));
    ASSERT_TRUE(lockName);
    const auto lockedFile = folder.write("locked.bin", LibraryFile(locked, {{1, 0x10}}));
    // Code 6 is ERROR_INVALID_HANDLE, which Windows gives when the name belongs to an object of
    // another kind.
    EXPECT_FATAL(IDDatabase().load_file(lockedFile.wstring(), locked, REL::addresslib::kUnknownPlatform),
                 "Failed to take the address library lock " + MappingName(locked) + "-Lock.\nError code: 6");
}

} // namespace
