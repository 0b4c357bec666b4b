#pragma once

#include "REL/Version.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace EVTVersionlib {

struct PackRequest {
    // "<identifier>,<offset>" a line, each decimal or 0x hexadecimal; a first line "id,offset" and blank
    // lines are skipped. The entries are written in this order.
    std::filesystem::path csv;
    std::filesystem::path out;
    REL::Version version;
    std::string name = "Starfield.exe";
};

// An identifier on a CSV line that an earlier line already gave.
struct RepeatedId {
    std::uint64_t id;
    std::size_t line;
    std::size_t earlierLine;
};

// A CSV line whose identifier is below the one on the entry before it.
struct StepBack {
    std::uint64_t id;
    std::uint64_t previousId;
    std::size_t line;
};

struct PackResult {
    std::size_t entries = 0;
    std::size_t bytes = 0;
    // The first repeat in line order, and how many entries repeat an earlier identifier.
    std::optional<RepeatedId> firstRepeat;
    std::size_t repeats = 0;
    // The first entry out of ascending order, and how many there are.
    std::optional<StepBack> firstStepBack;
    std::size_t stepsBack = 0;
};

// Writes a format 2 file of the CSV's entries with the shortest codes, in the CSV's order, repeats included:
// such a table is a case worth making, and the result says what it holds. Throws FileError on a CSV line that
// is no entry and on a file that cannot be read or written.
PackResult Pack(const PackRequest& request);

} // namespace EVTVersionlib
