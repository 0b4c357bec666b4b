/*
 * Loads the chosen platform's modules by path from the executable's folder, one after the other,
 * then prints a single line with the platform's name and the files loaded. The first failure
 * prints its error code and ends the call; modules loaded before it stay loaded.
 */
#include "run/PlatformModules.h"

#include "SFSE/Windows/Modules.h"
#include "WindowsInclude.h"
#include "run/Console.h"

#include <filesystem>
#include <string>
#include <vector>

namespace EVTSim {

namespace {

// If the module's own path cannot be had, this is empty, and the paths built on it are bare file
// names.
std::filesystem::path ExecutableFolder() {
    return std::filesystem::path(SFSE::windows::module_file_name(nullptr).value_or(std::wstring()))
        .parent_path();
}

} // namespace

bool LoadPlatformModules(Platform platform) {
    std::vector<const wchar_t*> modules;
    // Platform::both passes this test and the next; Platform::none passes neither, so nothing is
    // loaded and the call succeeds.
    if (platform == Platform::steam || platform == Platform::both) {
        modules.push_back(L"steam_api64.dll");
    }
    if (platform == Platform::gamepass || platform == Platform::both) {
        modules.push_back(L"Xcurl.dll");
    }
    std::string loaded;
    const std::filesystem::path folder = ExecutableFolder();
    for (const wchar_t* name : modules) {
        const std::filesystem::path path = folder / name;
        if (LoadLibraryW(path.wstring().c_str()) == nullptr) {
            console::Line(
                Format("platform: failed to load %s (error %lu)", path.string().c_str(), GetLastError()));
            return false;
        }
        loaded += (loaded.empty() ? "" : ", ") + path.filename().string();
    }
    console::Line(std::string("platform: ") + PlatformName(platform) +
                  (loaded.empty() ? "" : " (" + loaded + ")"));
    return true;
}

} // namespace EVTSim
