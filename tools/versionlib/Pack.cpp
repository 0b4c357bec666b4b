/*
 * Turns a CSV of identifiers and offsets into a library file and reports what is unusual about the
 * table. Pack reads and checks the whole CSV first, encodes the entries in memory in their CSV
 * order, and writes the result in one go. DescribeOrder then looks at the same entries for repeats
 * and steps back, using the line numbers ReadCsv stored with them. Those findings do not stop the
 * file from being written.
 */
#include "Pack.h"

#include "LibraryFile.h"
#include "NumberText.h"
#include "REL/AddressLibraryEncoder.h"
#include "REL/AsciiText.h"
#include "Utf8Path.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace EVTVersionlib {

namespace {

// Upper and lower case are equal here, so "ID,Offset" is a heading. A space inside the line makes
// the length differ, and "id, offset" is none.
bool IsHeading(std::string_view line) {
    constexpr std::string_view heading = "id,offset";
    if (line.size() != heading.size()) {
        return false;
    }
    for (std::size_t index = 0; index < line.size(); ++index) {
        if (REL::ascii::ToLower(line[index]) != heading[index]) {
            return false;
        }
    }
    return true;
}

struct CsvEntry {
    std::uint64_t id;
    std::uint64_t offset;
    std::size_t line = 0;
};

// Splits at the first comma, so "1,2,3" leaves "2,3" as the offset, which ParseNumber refuses. The
// line number stays 0 here; ReadCsv fills it in.
std::optional<CsvEntry> ParseEntry(std::string_view line) {
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const auto id = ParseNumber(REL::ascii::TrimSpace(line.substr(0, comma)));
    const auto offset = ParseNumber(REL::ascii::TrimSpace(line.substr(comma + 1)));
    if (!id || !offset) {
        return std::nullopt;
    }
    return CsvEntry{*id, *offset};
}

std::vector<CsvEntry> ReadCsv(const std::filesystem::path& csv) {
    std::ifstream in(csv, std::ios::binary);
    if (!in.is_open()) {
        throw FileError(fmt::format("{}: cannot be opened", Utf8Text(csv)));
    }
    std::vector<CsvEntry> entries;
    std::string text;
    bool seenLine = false;
    // The count includes blank lines and the heading, so a message gives the line number an editor
    // shows.
    for (std::size_t number = 1; std::getline(in, text); ++number) {
        // The file is opened as binary, so a Windows line ending leaves a carriage return in the
        // text, which the trimming removes.
        const std::string_view line = REL::ascii::TrimSpace(std::string_view(text));
        if (line.empty()) {
            continue;
        }
        // Only the first line that is not blank can be a heading; the same words further down are
        // an error.
        const bool heading = !seenLine && IsHeading(line);
        seenLine = true;
        if (heading) {
            continue;
        }
        const auto entry = ParseEntry(line);
        if (!entry) {
            throw FileError(
                fmt::format("{}: line {}: \"{}\" is not <identifier>,<offset>", Utf8Text(csv), number, line));
        }
        entries.push_back({entry->id, entry->offset, number});
    }
    if (in.bad()) {
        throw FileError(fmt::format("{}: cannot be read", Utf8Text(csv)));
    }
    return entries;
}

// Fills in the result's account of repeats and order.
void DescribeOrder(const std::vector<CsvEntry>& entries, PackResult& result) {
    // Neighbours are compared, not the highest identifier so far: 7, 3, 5, 1 steps back twice, at
    // 3 and at 1. Equal neighbours are a repeat, not a step back.
    for (std::size_t index = 1; index < entries.size(); ++index) {
        if (entries[index].id < entries[index - 1].id) {
            if (!result.firstStepBack) {
                result.firstStepBack =
                    StepBack{entries[index].id, entries[index - 1].id, entries[index].line};
            }
            ++result.stepsBack;
        }
    }

    // By identifier, then by line: each run of one identifier starts at its first line.
    std::vector<const CsvEntry*> byId;
    byId.reserve(entries.size());
    for (const CsvEntry& entry : entries) {
        byId.push_back(&entry);
    }
    std::stable_sort(byId.begin(), byId.end(),
                     [](const CsvEntry* left, const CsvEntry* right) { return left->id < right->id; });
    std::size_t runStart = 0;
    for (std::size_t index = 1; index < byId.size(); ++index) {
        const CsvEntry& entry = *byId[index];
        if (entry.id != byId[index - 1]->id) {
            runStart = index;
            continue;
        }
        ++result.repeats;
        if (!result.firstRepeat || entry.line < result.firstRepeat->line) {
            result.firstRepeat = RepeatedId{entry.id, entry.line, byId[runStart]->line};
        }
    }
}

} // namespace

PackResult Pack(const PackRequest& request) {
    // The CSV is read to its end before the output is opened, so a bad line neither creates a file
    // nor empties an existing one.
    const std::vector<CsvEntry> entries = ReadCsv(request.csv);
    if (entries.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw FileError(fmt::format("{}: {} entries are more than a file can count", Utf8Text(request.csv),
                                    entries.size()));
    }

    REL::database::EncoderHeader header;
    header.version = request.version;
    header.name = request.name;
    REL::database::Encoder encoder(header);
    for (const CsvEntry& entry : entries) {
        encoder.add(entry.id, entry.offset);
    }
    const std::vector<std::uint8_t> bytes = encoder.bytes();

    std::ofstream out(request.out, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error shows in the check below. A failed open
    // also ends there, since the stream keeps its failed state.
    out.close();
    if (!out) {
        throw FileError(fmt::format("{}: cannot be written", Utf8Text(request.out)));
    }
    PackResult result;
    result.entries = entries.size();
    result.bytes = bytes.size();
    DescribeOrder(entries, result);
    return result;
}

} // namespace EVTVersionlib
