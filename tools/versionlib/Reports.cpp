/*
 * Writes the tool's reports on a library to a stream. Reports that depend on identifier order work
 * on a sorted copy from SortedById, so the library keeps the order of its file. PrintDump and
 * PrintFind share PrintRecords and therefore the same line form, while the two header reports
 * share PrintField and its column. Text taken from the name field passes through PrintableName
 * before it is shown.
 */
#include "Reports.h"

#include "FileNameText.h"
#include "Utf8Path.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace EVTVersionlib {

namespace {

using REL::database::entry_t;

// Enough to show what repeats without flooding the screen.
constexpr std::size_t kShownDuplicates = 10;

// Identifiers with more than one record, each once, ascending.
std::vector<std::uint64_t> DuplicateIds(std::span<const entry_t> sorted) {
    std::vector<std::uint64_t> ids;
    for (std::size_t index = 1; index < sorted.size(); ++index) {
        // Needs sorted input, where equal identifiers are neighbours. With 3, 7, 7, 7 the second 7
        // is added, and the third finds it already at the back of the list.
        if (sorted[index].id == sorted[index - 1].id && (ids.empty() || ids.back() != sorted[index].id)) {
            ids.push_back(sorted[index].id);
        }
    }
    return ids;
}

std::string DuplicatesText(const std::vector<std::uint64_t>& ids) {
    if (ids.empty()) {
        return "none";
    }
    // With 12 identifiers the text gives the count 12, the first ten and then "...)"; with exactly
    // ten it closes without the dots.
    const std::size_t shown = std::min(ids.size(), kShownDuplicates);
    std::string text = fmt::format("{} ({}", ids.size(), ids.front());
    for (std::size_t index = 1; index < shown; ++index) {
        text += fmt::format(", {}", ids[index]);
    }
    return text + (shown < ids.size() ? ", ...)" : ")");
}

// The name field holds raw bytes; control and non-ASCII bytes are shown as escapes.
std::string PrintableName(std::string_view name) {
    std::string text;
    for (const char c : name) {
        // A plain char may be signed, and a byte such as 0x80 would then be negative in the
        // comparison and in the escape.
        const auto byte = static_cast<unsigned char>(c);
        text += byte >= 0x20 && byte < 0x7F ? std::string(1, c) : fmt::format("\\x{:02X}", byte);
    }
    return text;
}

// A dump is close to a million lines: they are gathered and written at once.
void PrintRecords(std::span<const entry_t> entries, std::ostream& out) {
    fmt::memory_buffer text;
    for (const entry_t& entry : entries) {
        fmt::format_to(std::back_inserter(text), "{},{:#x}\n", entry.id, entry.offset);
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// One line of a header report: the label and its colon in a column of their own, then the value.
template <class Value> void PrintField(std::ostream& out, std::string_view label, const Value& value) {
    // The colon joins the label before the padding, so it sits next to the word. "Duplicate
    // identifiers:" has 22 characters, which leaves one space in the column of 23.
    out << fmt::format("{:<23}{}\n", fmt::format("{}:", label), value);
}

} // namespace

void PrintInfo(const std::filesystem::path& file, const Library& library, std::ostream& out) {
    const REL::database::header_t& header = library.header;
    const std::vector<entry_t> sorted = SortedById(library.entries);
    // This looks at the file's own order, not at the sorted copy. Equal neighbours still count as
    // sorted, so a table with duplicates can say "yes".
    const bool inOrder = std::is_sorted(library.entries.begin(), library.entries.end(),
                                        [](const entry_t& l, const entry_t& r) { return l.id < r.id; });
    PrintField(out, "File", Utf8Text(file));
    PrintField(out, "Format", REL::database::kSupportedFormat);
    PrintField(out, "Version", header.version.text("."));
    PrintField(out, "Name", PrintableName(header.name));
    PrintField(out, "Pointer size", header.pointer_size);
    PrintField(out, "Entries", header.address_count);
    PrintField(out, "Sorted by identifier", inOrder ? "yes" : "no");
    PrintField(out, "Duplicate identifiers", DuplicatesText(DuplicateIds(sorted)));
    PrintField(out, "Platform", FileNameText(file));
}

void PrintForeignHeader(const std::filesystem::path& file, const ForeignHeader& header, std::ostream& out) {
    // Without leading fields nothing is printed, not even the file and format lines.
    if (!header.leading) {
        return;
    }
    PrintField(out, "File", Utf8Text(file));
    PrintField(out, "Format", header.format);
    PrintField(out, "Version", header.leading->version.text("."));
    PrintField(out, "Name", PrintableName(header.leading->name));
    PrintField(out, "Platform", FileNameText(file));
}

void PrintDump(const Library& library, std::ostream& out) {
    // The sorted copy is a temporary that lives until the end of this statement, long enough for
    // the span made from it.
    PrintRecords(SortedById(library.entries), out);
}

bool PrintFind(const Library& library, std::span<const std::uint64_t> ids, std::ostream& out) {
    const std::vector<entry_t> sorted = SortedById(library.entries);
    bool allFound = true;
    // The answers follow the order of the request, and an identifier asked for twice is answered
    // twice.
    for (const std::uint64_t id : ids) {
        const auto records = FindId(sorted, id);
        if (records.empty()) {
            out << fmt::format("{} not found\n", id);
            allFound = false;
        }
        // An empty range prints nothing, so an identifier that was not found needs no separate
        // path.
        PrintRecords(records, out);
    }
    return allFound;
}

} // namespace EVTVersionlib
