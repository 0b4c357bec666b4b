#pragma once

#include <string_view>

namespace EVTSim {

// Stands between the plugins and the three Windows calls of the shared address library table, so a run shows
// how many plugins created the table, how many found it, and what each of them mapped.
namespace mapping_watch {

// The replacements the plugin hooks install for kernel32's CreateFileMappingW, OpenFileMappingW and
// MapViewOfFile. Each call is printed as one line: "mapping: create <name> <bytes> bytes -> ok", "mapping:
// open <name> -> ok|none", "mapping: view <bytes> bytes -> ok|failed".
void* CreateReplacement();
void* OpenReplacement();
void* ViewReplacement();

// At the end of a run: "mapping views: N of B bytes, alike|differ, sorted|unsorted", reading every view a
// plugin mapped as a table of 16-byte identifier and offset records; nothing when no view was mapped.
void PrintViews();

} // namespace mapping_watch

} // namespace EVTSim
