/*
 * Finds the import address table slot through which a loaded module calls one function of another
 * library, and swaps the address in it. Install walks the module's PE headers in memory, keeps the
 * old address and writes the new one; the resulting object puts the old one back when it is
 * destroyed. Moving it hands that duty on and leaves the source empty. The slot lies inside the
 * module's image, so the module must stay loaded for as long as the hook lives.
 */
#include "ImportHook.h"

#include "WindowsInclude.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace EVTSim {

namespace {

bool SameLibraryName(const char* a, std::string_view b) {
    if (std::strlen(a) != b.size()) {
        return false;
    }
    for (std::size_t index = 0; index < b.size(); ++index) {
        // Folds only A to Z, so the locale has no say: "USER32.dll" equals "user32.dll".
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[index]) != lower(b[index])) {
            return false;
        }
    }
    return true;
}

// The import address table may lie in a read-only section once the loader is done with it.
bool WriteSlot(void** slot, void* value) {
    DWORD previous = 0;
    if (!VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &previous)) {
        return false;
    }
    *slot = value;
    // VirtualProtect fails without a place to store the old protection, so previous is passed
    // again for that too.
    VirtualProtect(slot, sizeof(void*), previous, &previous);
    return true;
}

void** FindSlot(HMODULE module, std::string_view library, std::string_view function) {
    auto* const base = reinterpret_cast<std::uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) {
        return nullptr;
    }
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) {
        return nullptr;
    }

    // A table without names (OriginalFirstThunk 0) is matched by the address the loader put in the slot.
    const std::string functionName(function);
    // Like functionName, a copy that ends in a zero, which the Windows calls need and a
    // string_view does not promise.
    const std::string libraryName(library);
    // This does not load the library: if it is not in the process yet, resolved stays null and
    // only names can match.
    HMODULE exporter = GetModuleHandleA(libraryName.c_str());
    const FARPROC resolved = exporter != nullptr ? GetProcAddress(exporter, functionName.c_str()) : nullptr;

    for (auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         descriptor->Name != 0; ++descriptor) {
        if (!SameLibraryName(reinterpret_cast<const char*>(base + descriptor->Name), library)) {
            continue;
        }
        auto* slot = reinterpret_cast<IMAGE_THUNK_DATA64*>(base + descriptor->FirstThunk);
        const auto* names =
            descriptor->OriginalFirstThunk != 0
                ? reinterpret_cast<const IMAGE_THUNK_DATA64*>(base + descriptor->OriginalFirstThunk)
                : nullptr;
        // The two tables run in parallel. The loader has overwritten the slots with addresses
        // while the name table still holds the names, so one index serves both, and a zero slot
        // ends the walk.
        for (std::size_t index = 0; slot[index].u1.Function != 0; ++index) {
            bool match = false;
            if (names != nullptr && !IMAGE_SNAP_BY_ORDINAL64(names[index].u1.Ordinal)) {
                const auto* byName =
                    reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names[index].u1.AddressOfData);
                match = function == reinterpret_cast<const char*>(byName->Name);
            } else if (resolved != nullptr) {
                // Imports by ordinal come here too, as they have no name to compare.
                match = slot[index].u1.Function == reinterpret_cast<ULONGLONG>(resolved);
            }
            if (match) {
                return reinterpret_cast<void**>(&slot[index].u1.Function);
            }
        }
    }
    return nullptr;
}

} // namespace

std::optional<ImportHook> ImportHook::Install(void* module, std::string_view library,
                                              std::string_view function, void* replacement) {
    if (module == nullptr) {
        return std::nullopt;
    }
    void** slot = FindSlot(static_cast<HMODULE>(module), library, function);
    if (slot == nullptr) {
        return std::nullopt;
    }
    void* const original = *slot;
    if (!WriteSlot(slot, replacement)) {
        return std::nullopt;
    }
    // The temporary is moved into the optional, which clears its slot_, so its destructor does not
    // undo the hook.
    return ImportHook(slot, original);
}

ImportHook::~ImportHook() {
    restore();
}

ImportHook::ImportHook(ImportHook&& other) noexcept
    : slot_(std::exchange(other.slot_, nullptr)), original_(std::exchange(other.original_, nullptr)) {}

ImportHook& ImportHook::operator=(ImportHook&& other) noexcept {
    if (this != &other) {
        // Puts back the slot held so far; otherwise it would stay redirected with its original
        // address forgotten.
        restore();
        slot_ = std::exchange(other.slot_, nullptr);
        original_ = std::exchange(other.original_, nullptr);
    }
    return *this;
}

void ImportHook::restore() noexcept {
    if (slot_ != nullptr) {
        WriteSlot(slot_, original_);
        // Makes a second call do nothing, just as for a hook that was moved from.
        slot_ = nullptr;
    }
}

} // namespace EVTSim
