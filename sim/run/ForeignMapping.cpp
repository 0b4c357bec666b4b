/*
 * Creates the named kernel objects that a plugin would then find already taken: a mutex and a
 * filled file mapping. Both names come from MappingName(), so they match only if the version and
 * platform passed in do. CreateForeignMapping() first builds the records, from the address library
 * file except for the small kind, and only then creates and fills the mapping, so a file that
 * cannot be read leaves no mapping behind. The handles stay open, since a named object disappears
 * once nothing refers to it.
 */
#include "run/ForeignMapping.h"

#include "WindowsInclude.h"
#include "game/EntryPointIdentifiers.h"
#include "run/Console.h"
#include "run/LibraryTable.h"
#include "run/PlacementSections.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace EVTSim {

namespace {

using REL::database::entry_t;

std::wstring MappingName(REL::Version version, Platform platform) {
    const std::string name =
        "AddressLibrary-Offsets-v2-" + version.text("-") + "-" + (platform == Platform::gamepass ? "1" : "0");
    return std::wstring(name.begin(), name.end());
}

// Another plugin's table in the wrong order: the file's records, highest identifier first.
std::vector<entry_t> DescendingRecords(const std::filesystem::path& libraryFile) {
    LibraryTable table = ReadLibraryTable(libraryFile);
    // Thrown so that CreateForeignMapping() can print the reason and return false.
    if (!table.problem.empty()) {
        throw std::runtime_error(table.problem);
    }
    std::reverse(table.entries.begin(), table.entries.end());
    // A member of a local is not moved by itself on return; without std::move the whole table
    // would be copied.
    return std::move(table.entries);
}

// Another plugin's table in the right order, but with the entry points the plugin resolves where no game has
// them.
std::vector<entry_t> MisplacedRecords(const std::filesystem::path& libraryFile, std::uint64_t offset) {
    LibraryTable table = ReadLibraryTable(libraryFile);
    if (!table.problem.empty()) {
        throw std::runtime_error(table.problem);
    }
    for (entry_t& entry : table.entries) {
        if (entry.id == game::kRecordLookupId || entry.id == game::kPlayerVariableId ||
            entry.id == game::kCurrentShipQueryId) {
            entry.offset = offset;
        }
    }
    return std::move(table.entries);
}

const char* Shape(ForeignMapping kind) {
    switch (kind) {
    case ForeignMapping::small:
        return "too small";
    case ForeignMapping::unsorted:
        return "descending";
    case ForeignMapping::outside:
        return "entry points past the image";
    case ForeignMapping::header:
        return "entry points in the image's headers";
    case ForeignMapping::none:
        break;
    }
    return "none";
}

} // namespace

bool HoldTableLock(REL::Version version, Platform platform) {
    // Never given back, and held by the game's main thread, which no plugin runs on.
    HANDLE lock = CreateMutexW(nullptr, TRUE, (MappingName(version, platform) + L"-Lock").c_str());
    // When the mutex already exists, CreateMutexW still returns a handle but ignores the request
    // for ownership, so that counts as failure too.
    if (lock == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) {
        console::Line(Format("table lock: cannot be taken (error %lu)", GetLastError()));
        return false;
    }
    console::Line("table lock: held to the end of the run");
    return true;
}

bool CreateForeignMapping(ForeignMapping kind, const std::filesystem::path& libraryFile, REL::Version version,
                          Platform platform) {
    std::vector<entry_t> records;
    try {
        switch (kind) {
        case ForeignMapping::small:
            records = {{1, 0x1000}};
            break;
        case ForeignMapping::outside:
            // One page past the end: an image of 0x50000 bytes gives 0x51000.
            records = MisplacedRecords(libraryFile, OwnImageSize() + 0x1000);
            break;
        case ForeignMapping::header:
            records = MisplacedRecords(libraryFile, 0x10);
            break;
        default:
            records = DescendingRecords(libraryFile);
        }
    } catch (const std::exception& error) {
        console::Line(std::string("foreign mapping: cannot read the address library: ") + error.what());
        return false;
    }
    const std::size_t size = records.size() * sizeof(entry_t);
    const std::wstring name = MappingName(version, platform);
    // Never closed: the other plugin keeps its table for the whole run.
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(size), name.c_str());
    void* view = mapping == nullptr ? nullptr : MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, size);
    // Also catches a failed CreateFileMappingW, as the view is null then; GetLastError() belongs
    // to whichever call failed.
    if (view == nullptr) {
        console::Line(Format("foreign mapping: cannot be made (error %lu)", GetLastError()));
        return false;
    }
    std::memcpy(view, records.data(), size);
    console::Line(Format("foreign mapping: %zu records, %zu bytes, %s", records.size(), size, Shape(kind)));
    return true;
}

} // namespace EVTSim
