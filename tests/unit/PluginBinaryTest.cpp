// What the host and Windows read of the shipped DLL without running it: exports, record, version resource.

#include "BuildOutput.h"
#include "WindowsInclude.h"
#include "main/PluginInfo.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::filesystem::path kPlugin = EVTTest::BuildOutputFolder() / "Everthrust.dll";

// Lets unique_ptr release a module through FreeLibrary, so each test unloads the DLL even when an
// assertion returns early.
struct ModuleFree {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using LoadedModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree>;

LoadedModule LoadPlugin() {
    // This flag maps the image without running DllMain or loading its imports, so the DLL can be
    // inspected outside the game.
    LoadedModule module(LoadLibraryExW(kPlugin.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES));
    // Records the failure but still returns null, so callers assert again before they use the
    // module.
    EXPECT_NE(module, nullptr) << kPlugin;
    return module;
}

std::set<std::string> ExportedNames(HMODULE module) {
    // The loader has mapped the image, so addresses from the headers need only the base added and
    // no translation to file offsets.
    const auto* base = reinterpret_cast<const std::uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    std::set<std::string> result;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        // Each entry of the name table is itself a relative address, pointing to a zero-terminated
        // string.
        result.insert(reinterpret_cast<const char*>(base + names[i]));
    }
    EXPECT_EQ(exports->NumberOfFunctions, exports->NumberOfNames) << "nothing is exported by ordinal only";
    return result;
}

TEST(PluginBinary, ExportsExactlyTheRecordAndTheEntryPoint) {
    const auto module = LoadPlugin();
    ASSERT_NE(module, nullptr);
    // Comparing whole sets makes an extra export fail just like a missing one.
    EXPECT_EQ(ExportedNames(module.get()), (std::set<std::string>{"SFSEPlugin_Load", "SFSEPlugin_Version"}));
}

TEST(PluginBinary, VersionRecordIsLaidOutByteForByte) {
    const auto module = LoadPlugin();
    ASSERT_NE(module, nullptr);
    const auto* record =
        reinterpret_cast<const std::uint8_t*>(GetProcAddress(module.get(), "SFSEPlugin_Version"));
    ASSERT_NE(record, nullptr);

    // Starts as all zeros, so whatever is not written below must be zero in the record too. The
    // first name takes 10 bytes from 0x008, and the rest up to 0x108 is checked as padding.
    std::array<std::uint8_t, 0x260> expected{};
    const auto put32 = [&](std::size_t offset, std::uint32_t value) {
        // Copies the value in the machine's byte order, so on x64 the number 1 becomes the bytes
        // 01 00 00 00.
        std::memcpy(&expected[offset], &value, 4);
    };
    put32(0x000, 1);
    put32(0x004, 0x01020000);
    std::memcpy(&expected[0x008], "Everthrust", 10);
    std::memcpy(&expected[0x108], "Vantrell", 8);
    put32(0x208, 2);
    put32(0x20C, 1);
    EXPECT_EQ(std::memcmp(record, expected.data(), expected.size()), 0);
}

std::wstring QueryString(const std::vector<std::uint8_t>& block, const wchar_t* name) {
    // The block name joins language 0409 and code page 04b0, the pair that the version resource
    // test also expects in the translation entry.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    // An empty value counts as missing. The marker text then shows up in the failed comparison.
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) {
        return L"<missing>";
    }
    // The value points into the block, so it is copied into a string of its own.
    return static_cast<const wchar_t*>(value);
}

TEST(PluginBinary, VersionResourceStatesThePluginVersion) {
    DWORD ignored = 0;
    // The first call gives only the size needed for the buffer; 0 means there is no version
    // resource.
    const DWORD size = GetFileVersionInfoSizeW(kPlugin.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<std::uint8_t> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(kPlugin.c_str(), 0, size, block.data()));

    EXPECT_EQ(QueryString(block, L"FileDescription"), L"Everthrust SFSE DLL");
    const std::string version = EVTPlugin::kVersion.text(".");
    // Widening character by character is enough for plain digits and dots.
    const std::wstring wideVersion(version.begin(), version.end());
    EXPECT_EQ(QueryString(block, L"FileVersion"), wideVersion);
    EXPECT_EQ(QueryString(block, L"InternalName"), L"Everthrust");
    EXPECT_EQ(QueryString(block, L"ProductName"), L"Everthrust");
    EXPECT_EQ(QueryString(block, L"ProductVersion"), wideVersion);

    void* value = nullptr;
    UINT length = 0;
    // A lone backslash asks for the fixed, binary part of the resource, which is stored apart from
    // the strings above and could disagree with them.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    // Each half packs two 16-bit numbers: 0x00010002 is 1 and 2, and the zero below adds 0 and 0,
    // giving 1.2.0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010002u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000000u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010002u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000000u);

    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
    // Four bytes are exactly one pair of language and code page, so no second translation is
    // listed.
    ASSERT_EQ(length, 4u);
    const auto* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 0x04B0);
}

} // namespace
