/*
 * Finds the plugin DLLs of a folder and takes them one after another through loading, hooking,
 * record check and start. A plugin that falls out at one step is reported and skipped, and the
 * loop goes on with the next. Only plugins whose load function was called end up in the returned
 * list. Refusals over the address library are gathered on the way and shown after the loop.
 */
#include "host/PluginLoader.h"

#include "WindowsInclude.h"
#include "host/AddressLibraryCheck.h"
#include "host/DisabledPlugins.h"
#include "host/PluginRecord.h"
#include "run/Console.h"

#include <algorithm>
#include <cwctype>

namespace EVTSim::host {

namespace {

using LoadFunction = bool (*)(const LoadInterface* loadInterface);

std::wstring Lowered(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

std::vector<std::filesystem::path> PluginFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // A folder that cannot be opened gives an end iterator through the error_code overload, so the
    // list just stays empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && Lowered(entry.path().extension().wstring()) == L".dll") {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting without regard to case makes load order and handles
    // repeatable, with B.dll after a.dll.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return Lowered(a.filename().wstring()) < Lowered(b.filename().wstring());
    });
    return files;
}

// The counter has no meaningful zero, so only the difference of two results counts: at 10 MHz,
// 25000 ticks come to 2.5 ms.
double Milliseconds() {
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1e3 / static_cast<double>(frequency.QuadPart);
}

template <class Function> Function Export(HMODULE module, const char* name) {
    // The detour through void(*)() keeps the cast from FARPROC free of function-type warnings.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

} // namespace

std::vector<LoadedPlugin> LoadPlugins(const std::filesystem::path& folder, Host& host, PluginHooks& hooks,
                                      const HostOptions& options) {
    std::vector<LoadedPlugin> loaded;
    std::vector<DisabledPlugin> disabled;
    const auto files = PluginFiles(folder);
    if (files.empty()) {
        console::Line("host: no plugins in " + folder.string());
    }
    PluginHandle nextHandle = 1;
    for (const auto& path : files) {
        const std::string file = path.filename().string();
        HMODULE module = LoadLibraryW(std::filesystem::absolute(path).wstring().c_str());
        if (module == nullptr) {
            console::Line(Format("plugin %s: load failed (error %lu)", file.c_str(), GetLastError()));
            continue;
        }
        // Must come before SFSEPlugin_Load, so that its calls already meet the hooks; the DLL's
        // DllMain has run inside LoadLibraryW by now.
        hooks.install(module, file, options.timings);

        // The export is data, not a function, so its address is the record itself, inside the
        // loaded module.
        const auto* record =
            reinterpret_cast<const PluginVersionRecord*>(GetProcAddress(module, "SFSEPlugin_Version"));
        if (record == nullptr) {
            console::Line("plugin " + file + ": no SFSEPlugin_Version export");
            continue;
        }
        console::Line("plugin " + file + ": " + DescribeRecord(*record));
        if (options.dumpRecord) {
            DumpRecord(*record);
        }
        const auto load = Export<LoadFunction>(module, "SFSEPlugin_Load");
        if (load == nullptr) {
            console::Line("plugin " + file + ": no SFSEPlugin_Load export");
            continue;
        }
        // The DLL stays loaded, but nothing of it is called.
        if (options.addressLibraryCheck && DeclaresAddressLibrary(*record) &&
            !AddressLibraryOpens(host.game_version())) {
            disabled.push_back(DisableForAddressLibrary(file, *record));
            continue;
        }

        // Numbers are used up only by plugins that get this far: if the second of three has no
        // exports, the others get 1 and 2.
        const PluginHandle handle = nextHandle++;
        console::Line(Format("plugin %s: handle %u, calling SFSEPlugin_Load", file.c_str(), handle));
        host.begin_plugin_load(handle);
        const double started = Milliseconds();
        const bool result = load(options.nullLoadInterface ? nullptr : host.load_interface());
        const double took = Milliseconds() - started;
        console::Line("plugin " + file + ": SFSEPlugin_Load -> " + (result ? "true" : "false"));
        if (options.timings) {
            console::Line(Format("plugin %s: SFSEPlugin_Load took %.3f ms", file.c_str(), took));
        }
        // Any early exit added after begin_plugin_load() has to pass through here too.
        host.end_plugin_load();
        // A plugin that returned false is listed as well.
        loaded.push_back({file, RecordName(*record)});
    }
    ShowDisabledPlugins(disabled);
    return loaded;
}

} // namespace EVTSim::host
