/*
 * Replaces one entry in the import address table of a loaded 64-bit module and puts the old
 * pointer back on destruction. The constructor walks the module's import descriptors, finds the
 * function by DLL and name, and keeps the slot and its former value for the destructor. Where
 * nothing matches, no slot is written.
 */
#include "ImportPatch.h"

#include "WindowsInclude.h"

#include <cstdint>
#include <cstring>

namespace everthrust::test {
namespace {

bool SameName(const char* a, std::string_view b) {
    // Comparing lengths first keeps _strnicmp inside the view, which need not end in a null.
    return std::strlen(a) == b.size() && _strnicmp(a, b.data(), b.size()) == 0;
}

void WriteSlot(void** slot, void* value) {
    DWORD previous = 0;
    // The page may be read-only, so it is made writable for this one store and then given its
    // former protection.
    VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &previous);
    *slot = value;
    VirtualProtect(slot, sizeof(void*), previous, &previous);
}

} // namespace

ImportPatch::ImportPatch(void* module, std::string_view dll, std::string_view function, void* replacement) {
    auto* base = static_cast<std::uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) {
        return;
    }
    for (auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         descriptor->Name != 0; ++descriptor) {
        if (!SameName(reinterpret_cast<const char*>(base + descriptor->Name), dll)) {
            continue;
        }
        // Both arrays run in step: this one still holds the names, while the loader has filled the
        // other with addresses.
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA64*>(base + descriptor->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA64*>(base + descriptor->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal has no name record to follow.
            if (IMAGE_SNAP_BY_ORDINAL64(names->u1.Ordinal)) {
                continue;
            }
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::string_view(reinterpret_cast<const char*>(byName->Name)) == function) {
                slot_ = reinterpret_cast<void**>(&slots->u1.Function);
                original_ = *slot_;
                WriteSlot(slot_, replacement);
                return;
            }
        }
    }
}

ImportPatch::~ImportPatch() {
    if (slot_ != nullptr) {
        WriteSlot(slot_, original_);
    }
}

} // namespace everthrust::test
