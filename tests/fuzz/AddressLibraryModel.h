/*
 * Decodes a whole address library image in one forward pass and returns what it found together
 * with how the pass ended. ModelDecode moves a ModelReader through the header fields and then
 * entry by entry, while ModelValue turns each three-bit code and its operand into an id or an
 * offset. A code may build on the entry before it, so fields must be read strictly in file order.
 * Damage is reported through the outcome rather than thrown, and entries read before it stay in
 * the result.
 */
#pragma once

// The address library file format written out again, independently of the plugin's decoder, for the fuzzers
// to compare against. It reads straight from the bytes and says where and how a file goes wrong.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace EVTFuzz {

struct ModelEntry {
    std::uint64_t id = 0;
    std::uint64_t offset = 0;
};

// Filled in file order, so after an early outcome the later fields keep their defaults; an
// unsupported format, for instance, sets only `format` besides the outcome.
struct ModelFile {
    enum class Outcome {
        decoded,
        unsupported_format,
        short_header,
        short_entries,
        reserved_bit,
        zero_pointer_size
    };
    Outcome outcome = Outcome::decoded;
    std::uint32_t format = 0;
    std::uint32_t parts[4] = {};
    std::string name; // the first 19 bytes at most
    std::uint32_t pointer_size = 0;
    std::uint32_t count = 0;
    // Every entry decoded before the failing one, if any.
    std::vector<ModelEntry> entries;
    std::size_t consumed = 0;
};

// The operand widths in bytes of the eight codes.
inline constexpr unsigned kCodeWidth[8] = {8, 0, 1, 1, 2, 2, 2, 4};

class ModelReader {
public:
    explicit ModelReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Little-endian, `width` bytes; false when fewer are left.
    bool take(std::size_t width, std::uint64_t& value) {
        // `at_` never passes the size, so this subtraction cannot wrap, whereas adding a huge
        // count to `at_` could. A width of 0 succeeds even at the end and gives 0.
        if (bytes_.size() - at_ < width) {
            return false;
        }
        value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            // The bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234.
            value |= std::uint64_t{bytes_[at_ + i]} << (8 * i);
        }
        at_ += width;
        return true;
    }

    bool skip(std::uint64_t count) {
        if (bytes_.size() - at_ < count) {
            return false;
        }
        at_ += count;
        return true;
    }

    std::size_t at() const { return at_; }
    const std::uint8_t* here() const { return bytes_.data() + at_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// The value a code gives over the previous one, reading its operand; false when the bytes run out.
inline bool ModelValue(ModelReader& reader, unsigned code, std::uint64_t previous, std::uint64_t& value) {
    std::uint64_t operand = 0;
    if (!reader.take(kCodeWidth[code], operand)) {
        return false;
    }
    // Sums and differences wrap modulo 2^64: code 3 with operand 1 after a previous value of 0
    // gives 2^64 - 1. Codes 0, 6 and 7 ignore the previous value.
    switch (code) {
    case 1:
        value = previous + 1;
        break;
    case 2:
    case 4:
        value = previous + operand;
        break;
    case 3:
    case 5:
        value = previous - operand;
        break;
    default:
        value = operand;
        break;
    }
    return true;
}

inline ModelFile ModelDecode(std::span<const std::uint8_t> bytes) {
    using Outcome = ModelFile::Outcome;
    ModelFile file;
    ModelReader reader(bytes);
    std::uint64_t field = 0;
    if (!reader.take(4, field)) {
        file.outcome = Outcome::short_header;
        return file;
    }
    file.format = static_cast<std::uint32_t>(field);
    if (file.format != 2) {
        file.outcome = Outcome::unsupported_format;
        return file;
    }
    std::uint64_t nameLength = 0;
    for (auto& part : file.parts) {
        if (!reader.take(4, field)) {
            file.outcome = Outcome::short_header;
            return file;
        }
        part = static_cast<std::uint32_t>(field);
    }
    if (!reader.take(4, nameLength)) {
        file.outcome = Outcome::short_header;
        return file;
    }
    // Taken before the skip moves the position, and read only once the skip has shown that the
    // whole name is there.
    const std::uint8_t* name = reader.here();
    if (!reader.skip(nameLength)) {
        file.outcome = Outcome::short_header;
        return file;
    }
    file.name.assign(reinterpret_cast<const char*>(name), nameLength < 19 ? nameLength : 19);
    std::uint64_t pointerSize = 0;
    std::uint64_t count = 0;
    if (!reader.take(4, pointerSize) || !reader.take(4, count)) {
        file.outcome = Outcome::short_header;
        return file;
    }
    file.pointer_size = static_cast<std::uint32_t>(pointerSize);
    file.count = static_cast<std::uint32_t>(count);

    ModelEntry previous;
    for (std::uint64_t index = 0; index < count; ++index) {
        std::uint64_t type = 0;
        if (!reader.take(1, type)) {
            file.outcome = Outcome::short_entries;
            return file;
        }
        if ((type & 0x08) != 0) {
            file.outcome = Outcome::reserved_bit;
            return file;
        }
        const bool scaled = (type & 0x80) != 0;
        if (scaled && pointerSize == 0) {
            file.outcome = Outcome::zero_pointer_size;
            return file;
        }
        ModelEntry entry;
        std::uint64_t offset = 0;
        // The id's operand precedes the offset's, and `||` keeps that order. With pointer size 8
        // and a previous offset of 4096, type 0x91 has no operands: the id goes up by one, and the
        // offset becomes (4096 / 8 + 1) * 8 = 4104.
        if (!ModelValue(reader, type & 7, previous.id, entry.id) ||
            !ModelValue(reader, (type >> 4) & 7, scaled ? previous.offset / pointerSize : previous.offset,
                        offset)) {
            file.outcome = Outcome::short_entries;
            return file;
        }
        entry.offset = scaled ? offset * pointerSize : offset;
        file.entries.push_back(entry);
        previous = entry;
    }
    file.consumed = reader.at();
    return file;
}

} // namespace EVTFuzz
