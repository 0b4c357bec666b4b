#pragma once

#include "REL/AddressLibraryFormat.h"
#include "REL/Version.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace REL::database {

// Header fields of a file to be written. The version parts are written as 32-bit numbers.
struct EncoderHeader {
    std::uint32_t format = kSupportedFormat;
    REL::Version version;
    std::string name = "Starfield.exe";
    std::uint32_t pointer_size = 8;
    // Empty: the number of entries added with add() and add_coded().
    std::optional<std::uint32_t> address_count;
};

// Writes address library files, for tests and for the simulated game. It tracks the same running identifier
// and offset as the decoder, so each entry is coded relative to the one added before it.
class Encoder {
public:
    explicit Encoder(EncoderHeader header);

    // Appends an entry with the shortest codes that decode exactly to these values; the scale flag is used
    // only when it makes the entry shorter.
    void add(std::uint64_t id, std::uint64_t offset);

    // Appends an entry with exactly these codes (0-7 each) and scale flag, deriving the operands from the
    // wanted values and the running base. Throws std::invalid_argument when a code cannot produce its value.
    void add_coded(std::uint8_t idCode, std::uint8_t offsetCode, bool scaled, std::uint64_t id,
                   std::uint64_t offset);

    // Appends bytes as they are, e.g. a bad type byte or half an entry. They count as no entry and leave the
    // running identifier and offset unchanged.
    void add_raw(std::span<const std::uint8_t> bytes);

    // The whole file: header, then everything appended, in order.
    [[nodiscard]] std::vector<std::uint8_t> bytes() const;

private:
    EncoderHeader header_;
    std::vector<std::uint8_t> entries_;
    std::uint32_t entry_count_ = 0;
    std::uint64_t previous_id_ = 0;
    std::uint64_t previous_offset_ = 0;
};

} // namespace REL::database
