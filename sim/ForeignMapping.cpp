/*
 * Publishes a table of records under a shared-memory name, standing in for another plugin's table
 * that is either one record long or in descending order. The records are built in a vector first,
 * then copied into a paging-file-backed mapping named after the version and platform. Failures are
 * printed and come back as false.
 */
#include "ForeignMapping.h"

#include "Console.h"
#include "LibraryTable.h"
#include "WindowsInclude.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace EVTSim {

namespace {

using REL::database::entry_t;

// Gamepass names end in "-1", other platforms in "-0". Widening char by char holds only for ASCII
// text.
std::wstring MappingName(REL::Version version, Platform platform) {
    const std::string name =
        "AddressLibrary-Offsets-v2-" + version.text("-") + "-" + (platform == Platform::gamepass ? "1" : "0");
    return std::wstring(name.begin(), name.end());
}

// Another plugin's table in the wrong order: the file's records, highest identifier first.
std::vector<entry_t> DescendingRecords(const std::filesystem::path& libraryFile) {
    LibraryTable table = ReadLibraryTable(libraryFile);
    if (!table.problem.empty()) {
        // Thrown so that the caller's one catch block reports it.
        throw std::runtime_error(table.problem);
    }
    std::reverse(table.entries.begin(), table.entries.end());
    // A member of a local is not moved implicitly; without the move the whole table would be
    // copied.
    return std::move(table.entries);
}

} // namespace

bool CreateForeignMapping(ForeignMapping kind, const std::filesystem::path& libraryFile, REL::Version version,
                          Platform platform) {
    std::vector<entry_t> records;
    try {
        // The small kind never opens the library file.
        records = kind == ForeignMapping::small ? std::vector<entry_t>{{1, 0x1000}}
                                                : DescendingRecords(libraryFile);
    } catch (const std::exception& error) {
        console::Line(std::string("foreign mapping: cannot read the address library: ") + error.what());
        return false;
    }
    // An empty table gives size 0, which CreateFileMappingW refuses without a backing file.
    const std::size_t size = records.size() * sizeof(entry_t);
    const std::wstring name = MappingName(version, platform);
    // Never closed: the other plugin keeps its table for the whole run.
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(size), name.c_str());
    void* view = mapping == nullptr ? nullptr : MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, size);
    if (view == nullptr) {
        console::Line(Format("foreign mapping: cannot be made (error %lu)", GetLastError()));
        return false;
    }
    std::memcpy(view, records.data(), size);
    console::Line(Format("foreign mapping: %zu records, %zu bytes, %s", records.size(), size,
                         kind == ForeignMapping::small ? "too small" : "descending"));
    return true;
}

} // namespace EVTSim
