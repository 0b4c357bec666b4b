/*
 * Wraps three file mapping calls: each wrapper passes the call on, prints a line and gives the
 * caller the real call's result and last error. Successful views also go into a registry under a
 * lock, and a view of a given size is placed, where possible, before a range that cannot be read.
 * At the end PrintViews compares the mapped bytes themselves, so the recorded views must still be
 * mapped when it runs.
 */
#include "run/MappingWatch.h"

#include "REL/AddressLibraryFormat.h"
#include "WindowsInclude.h"
#include "run/Console.h"
#include "run/FunctionAddress.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace EVTSim::mapping_watch {

namespace {

struct View {
    const void* address;
    std::size_t size;
};

struct ViewRegistry {
    std::mutex lock;
    std::vector<View> views;
};

// Never destroyed: plugin workers may still map while the process ends.
ViewRegistry& Views() {
    static auto* registry = new ViewRegistry;
    return *registry;
}

// Each UTF-16 unit from 0x80 up becomes one question mark. A null name, which an unnamed mapping
// has, gives an empty text.
std::string Narrow(LPCWSTR text) {
    std::string narrow;
    for (; text != nullptr && *text != L'\0'; ++text) {
        narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
    }
    return narrow;
}

HANDLE WINAPI WatchedCreate(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protection, DWORD sizeHigh,
                            DWORD sizeLow, LPCWSTR name) {
    HANDLE mapping = CreateFileMappingW(file, security, protection, sizeHigh, sizeLow, name);
    // A create that finds the name taken still returns a handle, and only the last error tells the
    // two cases apart. It is read before printing can change it and put back afterwards, as the
    // calling plugin may test it too.
    const DWORD error = GetLastError();
    // The cast has to come before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 0 give 4294967296.
    const unsigned long long size = (static_cast<unsigned long long>(sizeHigh) << 32) | sizeLow;
    console::Line(Format("mapping: create %s %llu bytes -> %s", Narrow(name).c_str(), size,
                         mapping == nullptr              ? "failed"
                         : error == ERROR_ALREADY_EXISTS ? "existed"
                                                         : "ok"));
    SetLastError(error);
    return mapping;
}

HANDLE WINAPI WatchedOpen(DWORD access, BOOL inherit, LPCWSTR name) {
    HANDLE mapping = OpenFileMappingW(access, inherit, name);
    const DWORD error = GetLastError();
    console::Line(Format("mapping: open %s -> %s", Narrow(name).c_str(), mapping == nullptr ? "none" : "ok"));
    SetLastError(error);
    return mapping;
}

constexpr std::size_t kGranularity = 64 * 1024;

// Maps the view at the start of an allocation granule and reserves the granule after the view's last one with
// no access, so a read past the end of a table that fills whole granules faults at once instead of finding
// whatever happens to lie there. Falls back to a plain view when the space cannot be arranged.
void* MapGuardedView(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T size) {
    // Rounds up to whole granules: 100000 bytes span 131072, so the guard starts 131072 bytes
    // after the base.
    const std::size_t spanned = (size + kGranularity - 1) / kGranularity * kGranularity;
    auto* base =
        static_cast<char*>(VirtualAlloc(nullptr, spanned + kGranularity, MEM_RESERVE, PAGE_NOACCESS));
    if (base != nullptr) {
        // The reservation only finds a free stretch with room for view and guard. MapViewOfFileEx
        // needs the address free, so the stretch is given back first; if another thread takes it
        // in between, mapping there fails and the plain view below is used.
        VirtualFree(base, 0, MEM_RELEASE);
        if (void* view = MapViewOfFileEx(mapping, access, offsetHigh, offsetLow, size, base)) {
            // Never released: the guard stays as long as the view may be read.
            VirtualAlloc(base + spanned, kGranularity, MEM_RESERVE, PAGE_NOACCESS);
            return view;
        }
    }
    return MapViewOfFile(mapping, access, offsetHigh, offsetLow, size);
}

LPVOID WINAPI WatchedView(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T size) {
    // Size 0 asks Windows to map up to the end of the mapping, which leaves no length to place a
    // guard by.
    void* view = size == 0 ? MapViewOfFile(mapping, access, offsetHigh, offsetLow, size)
                           : MapGuardedView(mapping, access, offsetHigh, offsetLow, size);
    const DWORD error = GetLastError();
    if (view != nullptr) {
        ViewRegistry& registry = Views();
        const std::lock_guard guard(registry.lock);
        registry.views.push_back({view, size});
    }
    console::Line(Format("mapping: view %llu bytes -> %s", static_cast<unsigned long long>(size),
                         view == nullptr ? "failed" : "ok"));
    SetLastError(error);
    return view;
}

// Looks at whole records only; leftover bytes shorter than a record are ignored. Equal
// neighbouring identifiers still count as sorted.
bool SortedById(const View& view) {
    std::vector<REL::database::entry_t> records(view.size / sizeof(REL::database::entry_t));
    std::memcpy(records.data(), view.address, records.size() * sizeof(REL::database::entry_t));
    return std::is_sorted(records.begin(), records.end(),
                          [](const auto& left, const auto& right) { return left.id < right.id; });
}

} // namespace

void* CreateReplacement() {
    return FunctionAddress(&WatchedCreate);
}

void* OpenReplacement() {
    return FunctionAddress(&WatchedOpen);
}

void* ViewReplacement() {
    return FunctionAddress(&WatchedView);
}

void PrintViews() {
    ViewRegistry& registry = Views();
    const std::lock_guard guard(registry.lock);
    if (registry.views.empty()) {
        return;
    }
    const View& first = registry.views.front();
    const bool alike = std::all_of(registry.views.begin(), registry.views.end(), [&first](const View& view) {
        // The sizes are compared first, so memcmp never reads past the end of a shorter view.
        return view.size == first.size && std::memcmp(view.address, first.address, view.size) == 0;
    });
    const bool sorted = std::all_of(registry.views.begin(), registry.views.end(), SortedById);
    console::Line(Format("mapping views: %zu of %llu bytes, %s, %s", registry.views.size(),
                         static_cast<unsigned long long>(first.size), alike ? "alike" : "differ",
                         sorted ? "sorted" : "unsorted"));
}

} // namespace EVTSim::mapping_watch
