/*
 * Tests turning identifiers into addresses: the module's base plus the offset found in the game's
 * table. The first lookup loads the table and later ones reuse it, which is checked by counting
 * file and mapping opens through patched imports. The expected offsets are decoded separately from
 * the same real file. Since the loaded table is kept, tests that expect a first load need a
 * process of their own.
 */
#include "REL/ID.h"

#include "AddressLibraryLoadSupport.h"
#include "ImportPatch.h"
#include "REL/IDDatabase.h"
#include "REL/MemoryByteSource.h"
#include "REL/Module.h"
#include "SkipWithoutRealFile.h"
#include "WindowsInclude.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <limits>
#include <string_view>
#include <thread>
#include <vector>

// Resolution through the plugin's own database, as the worker does it. The test program runs as game version
// 1.2.0.0, and its Data\SFSE\Plugins folder holds the real Steam table of 1.7.23.0 under that version. Every
// test that maps it puts the same records under the same name, so parallel test processes may share them.
namespace {

using namespace EVTTest::address_library_load;

constexpr const char* kRealFile = "versionlib-1-7-23-0.bin";

// The offset of an identifier, decoded here independently of the database.
std::uint64_t RealOffset(std::uint64_t id) {
    // Reads and decodes the whole file on each call. An identifier that is not found gives 0, so
    // the expected address would then be the bare base.
    const std::vector<std::uint8_t> bytes = ReadRealData(kRealFile);
    REL::database::MemoryByteSource source(bytes);
    REL::database::header_t header;
    // The header comes first: it holds the entry count that sizes the table, and reading it leaves
    // the source at the first entry.
    header.read(source);
    std::vector<entry_t> table(header.address_count);
    REL::database::unpack_entries(source, header, table);
    // A linear search, so the result does not depend on the table being sorted.
    const auto found =
        std::find_if(table.begin(), table.end(), [id](const entry_t& e) { return e.id == id; });
    return found == table.end() ? 0 : found->offset;
}

// A temporary game folder with the real table under the name for this program's own version. It
// must outlive any CurrentFolder that enters it.
class RealGameFolder {
public:
    RealGameFolder() {
        folder_.write(PluginsFile(OwnVersionFile()), ReadRealDataAs(kRealFile, GameProcess::kVersion));
    }
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    // Initialized before the constructor's body runs, so the folder is there when the file is
    // written.
    TempFolder folder_{TestFolderName()};
};

// Atomic because either lookup thread may run the hooks.
std::atomic<int> libraryOpens{0};
std::atomic<int> mappingOpens{0};
decltype(&CreateFileW) originalCreateFile = nullptr;
decltype(&OpenFileMappingW) originalOpenMapping = nullptr;

HANDLE WINAPI CountingCreateFile(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                 DWORD disposition, DWORD flags, HANDLE templateFile) {
    // Other files are opened through the same import, so only names that contain the library's
    // prefix count.
    if (name != nullptr && std::wstring_view(name).find(L"versionlib-") != std::wstring_view::npos) {
        ++libraryOpens;
    }
    return originalCreateFile(name, access, share, security, disposition, flags, templateFile);
}

HANDLE WINAPI CountingOpenMapping(DWORD access, BOOL inherit, LPCWSTR name) {
    ++mappingOpens;
    return originalOpenMapping(access, inherit, name);
}

TEST(IdentifierResolution, TwoFirstLookupsAtOnceLoadOnceAndLaterOnesLoadNothing) {
    SKIP_WITHOUT_REAL_FILE(RealDataFile(kRealFile));
    const GameProcess process;
    const RealGameFolder game;
    const CurrentFolder current(game.path());
    const PlatformModule steam("steam_api64");

    const EVTTest::ImportPatch create(GetModuleHandleW(nullptr), "kernel32.dll", "CreateFileW",
                                      reinterpret_cast<void*>(&CountingCreateFile));
    // The hook calls through this pointer, so it has to be set before the lookup threads start.
    // The same holds for the mapping hook below.
    originalCreateFile = reinterpret_cast<decltype(&CreateFileW)>(create.original());
    const EVTTest::ImportPatch open(GetModuleHandleW(nullptr), "kernel32.dll", "OpenFileMappingW",
                                    reinterpret_cast<void*>(&CountingOpenMapping));
    originalOpenMapping = reinterpret_cast<decltype(&OpenFileMappingW)>(open.original());
    ASSERT_TRUE(create.active() && open.active());

    const std::uint64_t base = REL::Module::Current().base();
    // A spinning gate: std::barrier's wait can miss its wake-up with this runtime.
    std::atomic<int> arrived{0};
    // Each thread adds itself and then waits until both have arrived, so the two first lookups
    // start as close together as possible.
    const auto start = [&arrived] {
        ++arrived;
        while (arrived.load() < 2) {
            std::this_thread::yield();
        }
    };
    std::uintptr_t first = 0;
    std::uintptr_t second = 0;
    std::thread a([&] {
        start();
        first = REL::ID(86125).address();
    });
    std::thread b([&] {
        start();
        second = REL::ID(865059).address();
    });
    // The joins also make the plain variables first and second safe to read here, as each was
    // written by one thread.
    a.join();
    b.join();

    // Two threads and two different identifiers, yet one open: one thread loaded and the other
    // used its result.
    EXPECT_EQ(libraryOpens.load(), 1);
    EXPECT_EQ(first, base + RealOffset(86125));
    EXPECT_EQ(second, base + RealOffset(865059));

    const int mappingOpensAfterLoad = mappingOpens.load();
    // One identifier not asked for before and one repeated. Neither may open the file or a mapping
    // again.
    EXPECT_EQ(REL::ID(173851).address(), base + RealOffset(173851));
    EXPECT_EQ(REL::ID(86125).address(), first);
    EXPECT_EQ(libraryOpens.load(), 1);
    EXPECT_EQ(mappingOpens.load(), mappingOpensAfterLoad);
}

TEST(IdentifierResolution, AnExistenceErrorReachesTheCallerAndTheNextCallLoadsAgain) {
    SKIP_WITHOUT_REAL_FILE(RealDataFile(kRealFile));
    const GameProcess process;
    const PlatformModule steam("steam_api64");
    {
        // Under Wine a pipe folder can be the current folder; the file test there answers "bad device type".
        const std::filesystem::path previous = std::filesystem::current_path();
        if (!SetCurrentDirectoryW(LR"(\\.\pipe\)")) {
            GTEST_SKIP() << "the pipe folder cannot be the current folder here";
        }
        // The exception has to leave address() and must not count as a finished load, or the
        // lookup at the end of this test would find no table.
        EXPECT_THROW((void)REL::ID(86125).address(), std::filesystem::filesystem_error);
        std::filesystem::current_path(previous);
    }
    // Now the folder is valid, and the same identifier resolves in the same process.
    const RealGameFolder game;
    const CurrentFolder current(game.path());
    EXPECT_EQ(REL::ID(86125).address(), REL::Module::Current().base() + RealOffset(86125));
}

TEST(IdentifierResolutionDeathTest, AnIdentifierMissingFromTheGamesLibraryIsFatal) {
    SKIP_WITHOUT_REAL_FILE(RealDataFile(kRealFile));
    const GameProcess process;
    const RealGameFolder game;
    const PlatformModule steam("steam_api64");
    EXPECT_FATAL(
        {
            const CurrentFolder current(game.path());
            (void)REL::ID(std::numeric_limits<std::uint64_t>::max()).address();
        },
        MissingIdMessage(18446744073709551615u));
}

} // namespace
