// A fresh table's pages are faulted in by helper threads only when every helper starts; a load whose helpers
// cannot start, or that fails while they run, goes exactly as a load without them.

#include "TablePrefault.h"

#include "AddressLibraryLoadSupport.h"
#include "AddressLibraryMessages.h"
#include "ImportPatch.h"
#include "REL/IDDatabase.h"
#include "SFSE/Windows/Threads.h"
#include "WindowsInclude.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

// Each test uses a game version of its own (92.N.0.0), so its mapping is its own while other tests run.
namespace {

using namespace EVTTest::address_library_load;
using REL::IDDatabase;
using REL::detail::TablePrefault;
using SFSE::windows::JoinedThread;
using SFSE::windows::ThreadEntry;

// Enough entries for helpers to be worth starting.
std::vector<entry_t> ManyEntries() {
    std::vector<entry_t> entries;
    for (std::uint64_t i = 0; i < 40'000; ++i) {
        entries.push_back({i * 3 + 1, 0x1000 + i * 24 + (i % 5)});
    }
    return entries;
}

std::atomic<int> startsLeft{0};
std::atomic<int> ended{0};
std::atomic<int> started{0};

struct Counted {
    ThreadEntry entry;
    void* argument;
};
Counted counted[3];

unsigned long __stdcall CountedEntry(void* slot) {
    const Counted& c = *static_cast<Counted*>(slot);
    const unsigned long result = c.entry(c.argument);
    ended.fetch_add(1);
    return result;
}

// Starts real threads while starts are left, then fails as CreateThread would.
JoinedThread LimitedStart(ThreadEntry entry, void* argument, std::size_t stack) noexcept {
    if (startsLeft.fetch_sub(1) <= 0) {
        return {};
    }
    Counted& slot = counted[started.fetch_add(1)];
    slot = {entry, argument};
    return JoinedThread::start(&CountedEntry, &slot, stack);
}

TEST(TablePrefault, HelpersRunOnlyWhenEveryOneStartsAndHaveEndedWhenTheirOwnerIs) {
    std::vector<entry_t> table(64 * 1024);
    const std::vector<entry_t> before = table;
    for (int starts = 0; starts <= 3; ++starts) {
        startsLeft = starts;
        started = 0;
        ended = 0;
        {
            const TablePrefault prefault(std::as_writable_bytes(std::span(table)), 3, &LimitedStart);
            EXPECT_EQ(prefault.helpers(), starts == 3 ? 3u : 0u) << starts << " starts";
            if (starts < 3) {
                EXPECT_EQ(ended.load(), started.load()) << "a helper still runs after a failed start";
            }
        }
        EXPECT_EQ(ended.load(), started.load()) << starts << " starts";
        EXPECT_EQ(table, before);
    }
}

TEST(TablePrefault, TheSystemsProcessorsDecideHowManyHelpersStart) {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const unsigned processors = system.dwNumberOfProcessors;
    // 1 MiB: far above the smallest table that gets helpers.
    std::vector<entry_t> large(64 * 1024);
    const TablePrefault forLarge(std::as_writable_bytes(std::span(large)));
    EXPECT_EQ(forLarge.helpers(), std::min(3u, processors - 1)) << processors << " processors";
    // 16 pages: too few for any helper.
    std::vector<entry_t> small(4096);
    const TablePrefault forSmall(std::as_writable_bytes(std::span(small)));
    EXPECT_EQ(forSmall.helpers(), 0u);
}

// Refuses every thread, as CreateThread does when the process is out of memory, and counts the requests.
std::atomic<int> threadRequests{0};
HANDLE WINAPI CountedNoThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD) {
    threadRequests.fetch_add(1);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

TEST(TablePrefault, APluginThatFindsTheTableMadeStartsNoHelper) {
    const TempFolder folder(TestFolderName());
    const Version version(92, 4, 0, 0);
    const auto file = folder.write("made.bin", LibraryFile(version, ManyEntries()));
    const EVTTest::ImportPatch countThreads(GetModuleHandleW(nullptr), "kernel32.dll", "CreateThread",
                                            reinterpret_cast<void*>(&CountedNoThread));
    ASSERT_TRUE(countThreads.active());
    // The creator's load asks for a helper (and, refused, decodes alone), so the count sees helper starts.
    threadRequests = 0;
    IDDatabase creator;
    creator.load_file(file.wstring(), version, REL::addresslib::kUnknownPlatform);
    if (SFSE::windows::processor_count() > 1) {
        EXPECT_EQ(threadRequests.load(), 1);
    }

    threadRequests = 0;
    IDDatabase opener;
    opener.load_file(file.wstring(), version, REL::addresslib::kUnknownPlatform);
    EXPECT_EQ(threadRequests.load(), 0);
    EXPECT_EQ(TableBytes(opener.table()), TableBytes(creator.table()));
}

TEST(TablePrefault, ALoadWhoseHelpersCannotStartDecodesTheSameTable) {
    const TempFolder folder(TestFolderName());
    const std::vector<entry_t> entries = ManyEntries();
    const Version withHelpers(92, 1, 0, 0);
    const Version withoutHelpers(92, 2, 0, 0);
    const auto helped = folder.write("helped.bin", LibraryFile(withHelpers, entries));
    const auto alone = folder.write("alone.bin", LibraryFile(withoutHelpers, entries));

    IDDatabase first;
    first.load_file(helped.wstring(), withHelpers, REL::addresslib::kUnknownPlatform);
    IDDatabase second;
    threadRequests = 0;
    {
        const EVTTest::ImportPatch noThread(GetModuleHandleW(nullptr), "kernel32.dll", "CreateThread",
                                            reinterpret_cast<void*>(&CountedNoThread));
        ASSERT_TRUE(noThread.active());
        second.load_file(alone.wstring(), withoutHelpers, REL::addresslib::kUnknownPlatform);
    }
    // One refused start, and no helper tried after it.
    if (SFSE::windows::processor_count() > 1) {
        EXPECT_EQ(threadRequests.load(), 1);
    }
    ASSERT_EQ(first.table().size(), entries.size());
    EXPECT_TRUE(std::equal(first.table().begin(), first.table().end(), entries.begin()));
    EXPECT_EQ(TableBytes(second.table()), TableBytes(first.table()));
}

TEST(TablePrefaultDeathTest, AFileEndingWhileHelpersRunIsTheShortFileFailure) {
    const TempFolder folder(TestFolderName());
    const Version version(92, 3, 0, 0);
    auto bytes = LibraryFile(version, ManyEntries());
    bytes.resize(bytes.size() / 2);
    const auto file = folder.write("cut.bin", bytes);
    EXPECT_FATAL(IDDatabase().load_file(file.wstring(), version, REL::addresslib::kUnknownPlatform),
                 StreamFailureMessage(file, "92.3.0.0", "<unknown vendor module>"));
}

} // namespace
