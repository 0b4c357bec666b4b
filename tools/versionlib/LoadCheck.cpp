/*
 * Judges whether Everthrust could use a library file and reports it line by line, each demand
 * marked "ok" or "no", with a verdict at the end. The file name and the header version decide
 * whether the file loads; the identifiers decide whether the lookups then succeed. A failed demand
 * does not stop the report, so one run shows all the reasons. A file in another format goes
 * through the same name and version helpers, but has no table to search.
 */
#include "LoadCheck.h"

#include "FileNameText.h"
#include "GameIdentifiers.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace EVTVersionlib {

namespace {

struct UsedId {
    std::uint64_t id;
    std::string_view use;
};

constexpr std::array<UsedId, 3> kUsedIds{{
    {EVTProcess::game::kRecordLookupId, "record lookup"},
    {EVTProcess::game::kPlayerVariableId, "player variable"},
    {EVTProcess::game::kCurrentShipId, "current ship"},
}};

void PrintLine(bool met, std::string_view text, std::ostream& out) {
    out << (met ? "ok  " : "no  ") << text << '\n';
}

// Needs at least one record, since it starts from the first. Records at 0x10 and 0x18 give "0x10,
// 0x18" and then the remark that the choice between the 2 records is not fixed.
std::string OffsetsText(std::span<const REL::database::entry_t> records) {
    std::string text = fmt::format("{:#x}", records.front().offset);
    for (std::size_t index = 1; index < records.size(); ++index) {
        text += fmt::format(", {:#x}", records[index].offset);
    }
    if (records.size() > 1) {
        text += fmt::format(" ({} records: which one Everthrust takes is not fixed)", records.size());
    }
    return text;
}

// The demand on the file's name: one Everthrust looks for.
bool PrintNameLine(const std::filesystem::path& file, std::ostream& out) {
    const auto named = NamedGame(file);
    // A name can have the right shape and still carry a platform number Everthrust does not know,
    // as in versionlib-1-14-74-0-2.bin. Such a name fails here, yet its version can still be
    // compared with the header's.
    const bool knownPlatform = named && REL::addresslib::FindPlatform(named->platform) != nullptr;
    PrintLine(knownPlatform,
              fmt::format("file name: {}{}", FileNameText(file),
                          knownPlatform ? "" : "; Everthrust never looks for a file of this name"),
              out);
    return knownPlatform;
}

// The demand on the header's version: the version in the file's name.
bool PrintVersionLine(const std::filesystem::path& file, const REL::Version& headerVersion,
                      std::ostream& out) {
    const auto named = NamedGame(file);
    const std::string version = headerVersion.text(".");
    // The test of named comes first, because reading the version of an empty result would be
    // undefined.
    const bool matches = named && named->version == headerVersion;
    if (matches) {
        PrintLine(true, fmt::format("header version {}, as in the file name", version), out);
    } else if (named) {
        PrintLine(false,
                  fmt::format("header version {}, but the file name says {}: \"Address library version "
                              "mismatch.\"",
                              version, named->version.text(".")),
                  out);
    } else {
        PrintLine(false, fmt::format("header version {}, no file name version to compare it with", version),
                  out);
    }
    return matches;
}

} // namespace

bool PrintLoadCheck(const std::filesystem::path& file, const Library& library, std::ostream& out) {
    const bool knownPlatform = PrintNameLine(file, out);
    // This demand is met by the time a Library exists: ReadLibrary throws on any other format.
    PrintLine(true, fmt::format("format {}", REL::database::kSupportedFormat), out);
    const bool versionMatches = PrintVersionLine(file, library.header.version, out);

    PrintLine(true, fmt::format("{} entries decoded", library.entries.size()), out);

    const std::vector<REL::database::entry_t> sorted = SortedById(library.entries);
    bool idsPresent = true;
    for (const UsedId& used : kUsedIds) {
        const auto records = FindId(sorted, used.id);
        // The loop goes on after a missing identifier, so that each one gets its own line.
        idsPresent = idsPresent && !records.empty();
        // OffsetsText is evaluated only on the branch with records, which keeps its need for a
        // first record satisfied.
        PrintLine(!records.empty(),
                  fmt::format("identifier {} ({}) {}", used.id, used.use,
                              records.empty() ? "not found" : "at " + OffsetsText(records)),
                  out);
    }

    const bool loads = knownPlatform && versionMatches;
    if (!loads) {
        out << "Everthrust would not load this file.\n";
    } else if (!idsPresent) {
        out << "Everthrust would load this file, but stop at a missing identifier.\n";
    } else {
        out << "Everthrust would load this file and find every identifier it uses.\n";
    }
    // Stricter than loading alone: a file that loads but lacks an identifier also gives false.
    return loads && idsPresent;
}

void PrintForeignLoadCheck(const std::filesystem::path& file, const ForeignHeader& header,
                           std::ostream& out) {
    // The result is not needed here, because the format alone settles the verdict.
    PrintNameLine(file, out);
    PrintLine(false,
              fmt::format("format {}; Everthrust reads only format {}", header.format,
                          REL::database::kSupportedFormat),
              out);
    if (header.leading) {
        PrintVersionLine(file, header.leading->version, out);
    }
    out << "Everthrust would not load this file.\n";
}

} // namespace EVTVersionlib
