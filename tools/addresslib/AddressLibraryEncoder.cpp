#include "REL/AddressLibraryEncoder.h"

#include <array>
#include <bit>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace REL::database {

namespace {

// Codes in order of growing operand width: the first one that fits is the shortest.
constexpr std::array<std::uint8_t, 8> kCodesByWidth = {1, 2, 3, 4, 5, 6, 7, 0};

// The decoded value is the code's result times `unit` (mod 2^64). The results that give the wanted value are
// exactly the numbers congruent to `root` modulo 2^(64-k), 2^k being the largest power of two dividing unit.
// Wrap-around therefore can make a value reachable that plain division would miss.
struct Results {
    std::uint64_t root;
    std::uint64_t mask;
};

std::optional<Results> results_giving(std::uint64_t wanted, std::uint64_t unit) {
    if (unit == 0) {
        return std::nullopt;
    }
    const int k = std::countr_zero(unit);
    const std::uint64_t lowBits = (std::uint64_t{1} << k) - 1;
    if ((wanted & lowBits) != 0) {
        return std::nullopt;
    }
    // Newton's iteration for the inverse of an odd number mod 2^64: each step doubles the correct low bits.
    const std::uint64_t odd = unit >> k;
    std::uint64_t inverse = odd;
    for (int step = 0; step < 5; ++step) {
        inverse *= 2 - odd * inverse;
    }
    const std::uint64_t mask =
        k == 0 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << (64 - k)) - 1;
    return Results{(wanted >> k) * inverse, mask};
}

bool fits(std::uint64_t operand, unsigned width) {
    return width == 8 || operand < (std::uint64_t{1} << (8 * width));
}

// The smallest operand with which `code` over `base` yields one of `results`, if any fits the code's width.
std::optional<std::uint64_t> operand_for(std::uint8_t code, std::uint64_t base, const Results& results) {
    std::uint64_t operand = 0;
    switch (code) {
    case 1:
        return ((base + 1 - results.root) & results.mask) == 0 ? std::optional<std::uint64_t>(0)
                                                               : std::nullopt;
    case 2:
    case 4:
        operand = (results.root - base) & results.mask;
        break;
    case 3:
    case 5:
        operand = (base - results.root) & results.mask;
        break;
    default:
        operand = results.root & results.mask;
        break;
    }
    return fits(operand, kOperandWidths[code]) ? std::optional<std::uint64_t>(operand) : std::nullopt;
}

struct Coded {
    std::uint8_t code;
    std::uint64_t operand;
};

std::optional<Coded> shortest_code(std::uint64_t base, const Results& results) {
    for (const std::uint8_t code : kCodesByWidth) {
        if (const auto operand = operand_for(code, base, results)) {
            return Coded{code, *operand};
        }
    }
    return std::nullopt;
}

void append_unsigned(std::vector<std::uint8_t>& out, std::uint64_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

} // namespace

Encoder::Encoder(EncoderHeader header) : header_(std::move(header)) {}

void Encoder::add(std::uint64_t id, std::uint64_t offset) {
    // Code 0 carries any value whole, so both searches always find a code.
    const Coded idCoded = *shortest_code(previous_id_, *results_giving(id, 1));
    const Coded plain = *shortest_code(previous_offset_, *results_giving(offset, 1));

    bool scaled = false;
    Coded offsetCoded = plain;
    if (const auto results = results_giving(offset, header_.pointer_size)) {
        const Coded scaledCoded = *shortest_code(previous_offset_ / header_.pointer_size, *results);
        if (kOperandWidths[scaledCoded.code] < kOperandWidths[plain.code]) {
            scaled = true;
            offsetCoded = scaledCoded;
        }
    }
    add_coded(idCoded.code, offsetCoded.code, scaled, id, offset);
}

void Encoder::add_coded(std::uint8_t idCode, std::uint8_t offsetCode, bool scaled, std::uint64_t id,
                        std::uint64_t offset) {
    if (idCode > 7 || offsetCode > 7) {
        throw std::invalid_argument("address library codes are 0 to 7");
    }
    const auto idOperand = operand_for(idCode, previous_id_, *results_giving(id, 1));
    if (!idOperand) {
        throw std::invalid_argument("id " + std::to_string(id) + " is not reachable with id code " +
                                    std::to_string(idCode) + " from " + std::to_string(previous_id_));
    }

    const std::uint64_t unit = scaled ? header_.pointer_size : 1;
    const std::uint64_t offsetBase = scaled && unit != 0 ? previous_offset_ / unit : previous_offset_;
    const auto results = results_giving(offset, unit);
    const auto offsetOperand = results ? operand_for(offsetCode, offsetBase, *results) : std::nullopt;
    if (!offsetOperand) {
        throw std::invalid_argument("offset " + std::to_string(offset) +
                                    " is not reachable with offset code " + std::to_string(offsetCode) +
                                    (scaled ? " scaled" : "") + " from " + std::to_string(previous_offset_));
    }

    entries_.push_back(static_cast<std::uint8_t>(idCode | (offsetCode << 4) | (scaled ? 0x80 : 0)));
    append_unsigned(entries_, *idOperand, kOperandWidths[idCode]);
    append_unsigned(entries_, *offsetOperand, kOperandWidths[offsetCode]);
    ++entry_count_;
    previous_id_ = id;
    previous_offset_ = offset;
}

void Encoder::add_raw(std::span<const std::uint8_t> bytes) {
    entries_.insert(entries_.end(), bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> Encoder::bytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(32 + header_.name.size() + entries_.size());
    append_unsigned(out, header_.format, 4);
    for (const std::uint16_t part : {header_.version.major(), header_.version.minor(),
                                     header_.version.patch(), header_.version.build()}) {
        append_unsigned(out, part, 4);
    }
    append_unsigned(out, header_.name.size(), 4);
    out.insert(out.end(), header_.name.begin(), header_.name.end());
    append_unsigned(out, header_.pointer_size, 4);
    append_unsigned(out, header_.address_count.value_or(entry_count_), 4);
    out.insert(out.end(), entries_.begin(), entries_.end());
    return out;
}

} // namespace REL::database
