/*
 * Tests what the plugin learns about the running executable and its own module: path, version,
 * base address and code section. Results are compared with what Windows and the image headers
 * report. This test program has no version resource, so tests that need a version borrow one, and
 * failures are forced by patching imports with functions that report an error. Module::Current()
 * keeps its first result, so the patches and the borrowed version must be in place before its
 * first call.
 */
#include "REL/Module.h"
#include "SFSE/Fatal.h"
#include "SFSE/Windows/Modules.h"

#include "BorrowedVersion.h"
#include "BuildOutput.h"
#include "ChildProcess.h"
#include "ExpectFatal.h"
#include "ImportPatch.h"
#include "TempFolder.h"
#include "WindowsInclude.h"
#include "main/PluginInfo.h"

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using EVTTest::BorrowedVersion;

const std::filesystem::path& kBinaries = EVTTest::BuildOutputFolder();

TEST(ExecutablePath, IsThisProgramsPathInUtf8AndTheSameOnEveryThread) {
    const std::string_view path = REL::ExecutablePath();
    EXPECT_EQ(SFSE::utf8_to_wide(path), BorrowedVersion::program_path());

    // Sized up front because the threads hold references to the elements, which growing the vector
    // would invalidate.
    std::vector<std::string_view> seen(8);
    std::vector<std::thread> threads;
    for (auto& view : seen) {
        threads.emplace_back([&view] { view = REL::ExecutablePath(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto view : seen) {
        // Equal pointers show that the threads share one stored string, not equal copies.
        EXPECT_EQ(view.data(), path.data());
        EXPECT_EQ(view, path);
    }
}

BOOL WINAPI NoModuleHandle(DWORD, LPCWSTR, HMODULE* module) {
    *module = nullptr;
    // Fails as the real function would, with a null handle, an error code and FALSE.
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
}

// The file of the module this code lies in (here the test program), or none when Windows cannot tell which
// module that is: a null handle would name the process's executable, which in the game is not the plugin.
TEST(OwnModuleFileName, IsThisModulesFileOrNothing) {
    EXPECT_EQ(SFSE::windows::own_module_file_name(), BorrowedVersion::program_path());
    const EVTTest::ImportPatch noHandle(GetModuleHandleW(nullptr), "kernel32.dll", "GetModuleHandleExW",
                                        reinterpret_cast<void*>(&NoModuleHandle));
    ASSERT_TRUE(noHandle.active());
    EXPECT_EQ(SFSE::windows::own_module_file_name(), std::nullopt);
}

// The narrow path must convert back to the real one even where the system's code page has no form for it.
TEST(ExecutablePath, SurvivesAFolderNameOutsideTheCodePage) {
    EVTTest::TempFolder temp;
    const auto folder = temp.path() / L"\u0393\u03B1\u03BB\u03AC\u03BE\u03B9\u03B1 \u00DF\u2605";
    std::filesystem::create_directories(folder);
    const auto copy = folder / "everthrust_unit_tests.exe";
    std::filesystem::copy_file(BorrowedVersion::program_path(), copy);

    // Runs the first test of this file inside the copy, so the path it converts back and compares
    // contains this folder's name.
    const auto result = EVTTest::RunChild(
        copy, {L"--gtest_filter=ExecutablePath.IsThisProgramsPathInUtf8AndTheSameOnEveryThread"}, folder);
    EXPECT_EQ(result.exitCode, 0u) << result.output;
    // A filter that matches nothing also exits with 0 by default, so the output must show that one
    // test really ran.
    EXPECT_NE(result.output.find("[  PASSED  ] 1 test."), std::string::npos) << result.output;
}

TEST(ReadFileVersion, ReadsTheProductVersionOrNothing) {
    // The path is turned to backslashes before it goes to the Windows version functions.
    EXPECT_EQ(REL::ReadFileVersion((kBinaries / "Everthrust.dll").make_preferred().native()),
              EVTPlugin::kVersion);
    EXPECT_EQ(REL::ReadFileVersion((kBinaries / "no such file.dll").make_preferred().native()), std::nullopt);
    EXPECT_EQ(REL::ReadFileVersion(BorrowedVersion::program_path()), std::nullopt) << "no version resource";
}

// The code section as the image's own headers state it, read with the system's structures.
const IMAGE_SECTION_HEADER& TextSectionHeader(HMODULE module) {
    const auto* image = reinterpret_cast<const unsigned char*>(module);
    // The DOS header's e_lfanew gives the offset of the NT headers, and the section table follows
    // those.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(
        image + reinterpret_cast<const IMAGE_DOS_HEADER*>(image)->e_lfanew);
    const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
        // Section names fill 8 bytes and need no terminator. Comparing all 8, padding included,
        // keeps a longer name such as .textbss from matching.
        if (std::memcmp(sections[i].Name, ".text\0\0\0", 8) == 0) {
            return sections[i];
        }
    }
    throw std::runtime_error("no .text section");
}

TEST(ModuleCurrent, DescribesTheProcessExecutableOnceAndKeepsIt) {
    BorrowedVersion version;
    // Without the borrowed version the call below would end the process, as the last test here
    // shows.
    ASSERT_TRUE(version.active());

    const REL::Module& module = REL::Module::Current();
    const HMODULE program = GetModuleHandleW(nullptr);
    const auto base = reinterpret_cast<std::uintptr_t>(program);
    EXPECT_EQ(module.base(), base);
    EXPECT_EQ(module.version(), EVTPlugin::kVersion);
    EXPECT_EQ(module.filename(), BorrowedVersion::program_path());

    const IMAGE_SECTION_HEADER& text = TextSectionHeader(program);
    ASSERT_NE(text.Characteristics & IMAGE_SCN_MEM_EXECUTE, 0u);
    const REL::ModuleSection& code = module.section(REL::SectionKind::text_exec);
    EXPECT_EQ(code.base, base);
    // Section addresses in the headers are relative to the image base, so the base is added.
    EXPECT_EQ(code.start, base + text.VirtualAddress);
    EXPECT_EQ(code.size, text.Misc.VirtualSize);

    // The same object comes back, so references to it stay good.
    EXPECT_EQ(&REL::Module::Current(), &module);
    EXPECT_EQ(BorrowedVersion::size_queries(), 1) << "the version resource is read once";
}

TEST(ModuleDeathTest, ANullBaseIsFatal) {
    EXPECT_FATAL_MATCHING(
        REL::Module module(0),
        R"(box text=\[REL/Module\.cpp\(\d+\): failed to initializing module info with null module base\])");
}

DWORD WINAPI NoFileName(HMODULE, LPWSTR, DWORD) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
}

// When Windows gives no file name, the path becomes the text [ProcessHost] and the module's base
// is null, which is fatal. The patch sits inside the tested statement so that it is active for the
// first path query.
TEST(ModuleDeathTest, AnExecutableWithoutAPathHasANullBase) {
    EXPECT_FATAL_MATCHING(
        {
            EVTTest::ImportPatch query(GetModuleHandleW(nullptr), "kernel32.dll", "GetModuleFileNameW",
                                       reinterpret_cast<void*>(&NoFileName));
            std::fprintf(stderr, "path=[%s]\n", std::string(REL::ExecutablePath()).c_str());
            (void)REL::Module::Current();
        },
        R"(path=\[\[ProcessHost\]\]\s+box title=\[.*\] style=0\s+box text=\[REL/Module\.cpp\(\d+\): failed to initializing module info with null module base\])");
}

// No version is borrowed here, so reading the executable's own one fails and the message has to
// name the file.
TEST(ModuleDeathTest, AnUnreadableVersionIsFatalAndNamesTheExecutable) {
    EXPECT_FATAL_MATCHING(
        (void)REL::Module::Current(),
        R"(box text=\[REL/Module\.cpp\(\d+\): failed to read the game version from .*everthrust_unit_tests\.exe\])");
}

} // namespace
