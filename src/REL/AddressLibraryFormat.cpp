#include "REL/AddressLibraryFormat.h"

#include <algorithm>
#include <array>
#include <string>

namespace REL::database {

namespace {

// Assembled byte by byte so the result does not depend on the host's byte order.
template <std::size_t Width> std::uint64_t read_unsigned(ByteSource& source) {
    std::array<std::uint8_t, Width> bytes;
    source.read(bytes.data(), bytes.size());
    std::uint64_t value = 0;
    for (std::size_t i = Width; i-- > 0;) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

std::uint32_t read_u32(ByteSource& source) {
    return static_cast<std::uint32_t>(read_unsigned<4>(source));
}

void skip(ByteSource& source, std::uint32_t count) {
    std::array<std::uint8_t, 256> discard;
    while (count != 0) {
        const auto chunk = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(discard.size()));
        source.read(discard.data(), chunk);
        count -= chunk;
    }
}

// The eight value codes shared by identifiers and offsets; subtraction wraps like all of this arithmetic.
std::uint64_t decode_value(ByteSource& source, unsigned code, std::uint64_t base) {
    switch (code) {
    case 0:
        return read_unsigned<8>(source);
    case 1:
        return base + 1;
    case 2:
        return base + read_unsigned<1>(source);
    case 3:
        return base - read_unsigned<1>(source);
    case 4:
        return base + read_unsigned<2>(source);
    case 5:
        return base - read_unsigned<2>(source);
    case 6:
        return read_unsigned<2>(source);
    default:
        return read_unsigned<4>(source);
    }
}

constexpr std::uint8_t reserved_bit = 0x08;
constexpr std::uint8_t scale_flag = 0x80;

} // namespace

unsupported_format::unsupported_format(std::uint32_t format)
    : decode_error(decode_failure::unsupported_format, "address library format " + std::to_string(format) +
                                                           " is not the supported format " +
                                                           std::to_string(supported_format)),
      format_(format) {}

unhandled_type::unhandled_type(std::uint8_t type_byte, std::size_t entry_index)
    : decode_error(decode_failure::unhandled_type, "unhandled type byte " + std::to_string(type_byte) +
                                                       " at entry " + std::to_string(entry_index)),
      type_byte_(type_byte), entry_index_(entry_index) {}

zero_pointer_size::zero_pointer_size(std::size_t entry_index)
    : decode_error(decode_failure::zero_pointer_size,
                   "entry " + std::to_string(entry_index) +
                       " has a scaled offset, but the file's pointer size is 0"),
      entry_index_(entry_index) {}

void header_t::read(ByteSource& source) {
    const std::uint32_t format = read_u32(source);
    if (format != supported_format) {
        throw unsupported_format(format);
    }

    std::array<std::uint32_t, 4> parts;
    for (auto& part : parts) {
        part = read_u32(source);
    }

    const std::uint32_t name_length = read_u32(source);
    const std::uint32_t kept = std::min<std::uint32_t>(name_length, sizeof(name) - 1);
    source.read(name, kept);
    name[kept] = '\0';
    skip(source, name_length - kept);

    pointer_size = read_u32(source);
    address_count = read_u32(source);
    version = REL::Version(static_cast<std::uint16_t>(parts[0]), static_cast<std::uint16_t>(parts[1]),
                           static_cast<std::uint16_t>(parts[2]), static_cast<std::uint16_t>(parts[3]));
}

void unpack_entries(ByteSource& source, const header_t& header, std::span<entry_t> table) {
    const std::uint64_t pointer_size = header.pointer_size;
    std::uint64_t previous_id = 0;
    std::uint64_t previous_offset = 0;

    for (std::size_t index = 0; index < table.size(); ++index) {
        const auto type = static_cast<std::uint8_t>(read_unsigned<1>(source));
        if ((type & reserved_bit) != 0) {
            throw unhandled_type(type, index);
        }
        const bool scaled = (type & scale_flag) != 0;
        if (scaled && pointer_size == 0) {
            throw zero_pointer_size(index);
        }

        const std::uint64_t id = decode_value(source, type & 0x07u, previous_id);
        const std::uint64_t offset_base = scaled ? previous_offset / pointer_size : previous_offset;
        std::uint64_t offset = decode_value(source, (type >> 4) & 0x07u, offset_base);
        if (scaled) {
            offset *= pointer_size;
        }

        table[index] = entry_t{id, offset};
        previous_id = id;
        previous_offset = offset;
    }
}

void sort_table(std::span<entry_t> table) {
    const auto by_id = [](const entry_t& left, const entry_t& right) { return left.id < right.id; };
    // Files are normally stored in id order already; checking first turns the common case into one pass.
    if (!std::is_sorted(table.begin(), table.end(), by_id)) {
        std::sort(table.begin(), table.end(), by_id);
    }
}

} // namespace REL::database
