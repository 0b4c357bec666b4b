#pragma once

#include "BuildOutput.h"
#include "ImportPatch.h"
#include "SFSE/Windows/Modules.h"
#include "WindowsInclude.h"

#include <atomic>
#include <filesystem>
#include <string>

namespace EVTTest {

// Lets the test program stand in for the game, which has a version resource where the program has none:
// version queries about the program's own file are answered from the plugin DLL (its ProductVersion, the
// plugin's own version). Counts the size queries, so a test can tell how often the file was read.
class BorrowedVersion {
public:
    BorrowedVersion()
        : size_(GetModuleHandleW(nullptr), "version.dll", "GetFileVersionInfoSizeW",
                reinterpret_cast<void*>(&version_info_size)),
          info_(GetModuleHandleW(nullptr), "version.dll", "GetFileVersionInfoW",
                reinterpret_cast<void*>(&version_info)) {
        originalSize = size_.original();
        originalInfo = info_.original();
    }

    bool active() const { return size_.active() && info_.active(); }
    static int size_queries() { return queries.load(); }

    static std::wstring program_path() {
        return SFSE::windows::module_file_name(nullptr).value_or(std::wstring());
    }

private:
    using SizeFunction = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
    using InfoFunction = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);

    static std::wstring redirect(LPCWSTR path) {
        static const std::wstring program = program_path();
        static const std::wstring dll =
            (EVTTest::BuildOutputFolder() / "Everthrust.dll").make_preferred().native();
        return _wcsicmp(path, program.c_str()) == 0 ? dll : std::wstring(path);
    }

    static DWORD WINAPI version_info_size(LPCWSTR path, LPDWORD handle) {
        ++queries;
        return reinterpret_cast<SizeFunction>(originalSize)(redirect(path).c_str(), handle);
    }

    static BOOL WINAPI version_info(LPCWSTR path, DWORD handle, DWORD size, LPVOID data) {
        return reinterpret_cast<InfoFunction>(originalInfo)(redirect(path).c_str(), handle, size, data);
    }

    static inline void* originalSize = nullptr;
    static inline void* originalInfo = nullptr;
    static inline std::atomic<int> queries{0};

    ImportPatch size_;
    ImportPatch info_;
};

} // namespace EVTTest
