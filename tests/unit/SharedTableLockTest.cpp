// Plugins built from this code never search a table that another plugin is still filling, or left half
// filled.

#include "REL/IDDatabase.h"

#include "AddressLibraryLoadSupport.h"
#include "CapturedLog.h"
#include "ImportPatch.h"
#include "REL/AddressLibraryFileName.h"
#include "SFSE/Fatal.h"
#include "SFSE/Windows/UniqueResource.h"
#include "WindowsInclude.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace EVTTest::address_library_load;
using REL::IDDatabase;
using SFSE::windows::MappedView;
using SFSE::windows::UniqueHandle;

// Two entries, stored out of order, then a damaged entry that ends decoding fatally.
std::vector<std::uint8_t> FileFailingAfterTwoEntries(const Version& version) {
    REL::database::EncoderHeader header;
    header.version = version;
    header.address_count = 3;
    REL::database::Encoder encoder(header);
    encoder.add(2, 0x20);
    encoder.add(1, 0x10);
    const std::uint8_t damaged[] = {0x08};
    encoder.add_raw(damaged);
    return encoder.bytes();
}

// Game versions 91.N.0.0, apart from the load tests' 90.N.0.0: tests run at once in one Wine session, where
// every named mapping and lock is shared, so each test's table must have a name of its own.
constexpr Version kFailingVersion{91, 7, 0, 0};
std::wstring failingFile;
std::atomic<bool> openerReturned{false};

// While the creator's fatal box is up, a second plugin makes its first load of the same table.
int WINAPI StartOpenerAndWatch(HWND, LPCWSTR, LPCWSTR, UINT) {
    std::thread([] {
        IDDatabase second;
        second.load_file(failingFile, kFailingVersion, REL::addresslib::kUnknownPlatform);
        openerReturned = true;
    }).detach();
    Sleep(500);
    std::fputs(openerReturned ? "the opener took the table\n" : "the opener is still waiting\n", stderr);
    std::fflush(stderr);
    return IDOK;
}

TEST(SharedTableLockDeathTest, AFailedDecodeKeepsOtherPluginsWaitingUntilTheProcessEnds) {
    const TempFolder folder(TestFolderName());
    failingFile = folder.write("lib.bin", FileFailingAfterTwoEntries(kFailingVersion)).wstring();
    EXPECT_EXIT(
        {
            const EVTTest::ImportPatch box(GetModuleHandleW(nullptr), "user32.dll", "MessageBoxW",
                                           reinterpret_cast<void*>(&StartOpenerAndWatch));
            IDDatabase first;
            first.load_file(failingFile, kFailingVersion, REL::addresslib::kUnknownPlatform);
        },
        testing::ExitedWithCode(1), "the opener is still waiting");
}

TEST(SharedTableLock, ATableLeftByAnAbandonedLockIsDecodedAgain) {
    const Version version(91, 8, 0, 0);
    const TempFolder folder(TestFolderName());
    const auto file = folder.write("lib.bin", LibraryFile(version, {{2, 0x20}, {1, 0x10}}));

    // A creator that died while filling: the mapping lives on (another plugin holds it), unsorted and
    // partial.
    const UniqueHandle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 32,
                                                  WideMappingName(version).c_str()));
    ASSERT_TRUE(mapping);
    const MappedView view(MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, 32));
    ASSERT_TRUE(view);
    const REL::database::entry_t partial[2] = {{2, 0x20}, {0, 0}};
    std::memcpy(view.get(), partial, sizeof(partial));
    // Kept open here so the lock outlives its owner's thread and reports being abandoned.
    const UniqueHandle kept(CreateMutexW(nullptr, FALSE, (WideMappingName(version) + L"-Lock").c_str()));
    // The thread takes the lock and ends while still its owner.
    DWORD taken = WAIT_FAILED;
    std::thread([&] { taken = WaitForSingleObject(kept.get(), 10'000); }).join();
    ASSERT_EQ(taken, WAIT_OBJECT_0) << "the lock is held elsewhere";

    IDDatabase database;
    database.load_file(file.wstring(), version, REL::addresslib::kUnknownPlatform);
    EXPECT_EQ(database.id2offset(1), 0x10u);
    EXPECT_EQ(database.id2offset(2), 0x20u);
}

// Another program holds the lock and never lets go: the plugin waits a bounded time, says so once, and
// decodes a private table of its own, sorted, leaving the mapping's name unused.
TEST(SharedTableLock, ALockHeldElsewhereForLongerThanTheWaitGivesAPrivateTableAndOneWarning) {
    const Version version(91, 9, 0, 0);
    const TempFolder folder(TestFolderName());
    const auto file = folder.write("lib.bin", LibraryFile(version, {{2, 0x20}, {1, 0x10}, {3, 0x30}}));
    const std::wstring lockName = WideMappingName(version) + L"-Lock";

    std::atomic<bool> held{false};
    std::atomic<bool> done{false};
    std::thread holder([&] {
        const UniqueHandle lock(CreateMutexW(nullptr, TRUE, lockName.c_str()));
        held = true;
        while (!done) {
            Sleep(10);
        }
        ReleaseMutex(lock.get());
    });
    while (!held) {
        Sleep(1);
    }

    const EVTTest::CapturedLog log;
    IDDatabase database;
    database.load_file(file.wstring(), version, REL::addresslib::kUnknownPlatform);
    done = true;
    holder.join();

    ASSERT_EQ(database.table().size(), 3u);
    EXPECT_EQ(database.id2offset(1), 0x10u);
    EXPECT_EQ(database.id2offset(2), 0x20u);
    EXPECT_EQ(database.id2offset(3), 0x30u);
    const UniqueHandle published(OpenFileMappingW(FILE_MAP_READ, FALSE, WideMappingName(version).c_str()));
    EXPECT_FALSE(published) << "the private table was published";
    const std::string name = "AddressLibrary-Offsets-v2-91-9-0-0--1";
    const std::string shown = SFSE::wide_to_utf8(file.wstring()).value();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[W] The shared address library table " + name +
                                   " is still being made elsewhere after 5 s; using a private copy of "
                                   "the table",
                               "[I] Address library " + shown +
                                   " in use for an unknown platform: 3 entries, decoded here into a "
                                   "private copy"}));
}

// The line that says which library is in use tells a table decoded here from one another plugin shared.
TEST(SharedTableLock, TheLineOfTheLibraryInUseTellsADecodedTableFromASharedOne) {
    const Version version(91, 10, 0, 0);
    const TempFolder folder(TestFolderName());
    const auto file = folder.write("lib.bin", LibraryFile(version, {{1, 0x10}, {2, 0x20}}));
    const std::string shown = SFSE::wide_to_utf8(file.wstring()).value();
    const EVTTest::CapturedLog log;
    IDDatabase first;
    first.load_file(file.wstring(), version, 0);
    IDDatabase second;
    second.load_file(file.wstring(), version, 0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[I] Address library " + shown +
                                                         " in use for Steam: 2 entries, decoded here",
                                                     "[I] Address library " + shown +
                                                         " in use for Steam: 2 entries, shared by another "
                                                         "plugin"}));
}

} // namespace
