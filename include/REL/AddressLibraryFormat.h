#pragma once

#include "REL/ByteSource.h"
#include "REL/Version.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace REL::database {

// The only packed layout this plugin decodes; also reported as the "Compiled IDDatabase version".
inline constexpr std::uint32_t kSupportedFormat = 2;

// The operand bytes of each of the eight operand codes of a packed entry's type byte.
inline constexpr std::array<std::uint8_t, 8> kOperandWidths{8, 0, 1, 1, 2, 2, 2, 4};

// One decoded record. Plugins share tables of these through a named mapping, so the layout is fixed.
struct entry_t {
    std::uint64_t id;
    std::uint64_t offset;

    friend bool operator==(const entry_t&, const entry_t&) = default;
};
static_assert(sizeof(entry_t) == 16);
static_assert(offsetof(entry_t, id) == 0);
static_assert(offsetof(entry_t, offset) == 8);
static_assert(std::is_standard_layout_v<entry_t>);
static_assert(std::is_trivially_copyable_v<entry_t>);

// The file header as kept in memory. The format number is checked while reading and not kept.
struct header_t {
    // At most 19 name bytes and a terminating zero; longer names are cut and their tail skipped.
    char name[20] = {};
    REL::Version version;
    std::uint32_t pointer_size = 0;
    std::uint32_t address_count = 0;

    // Reads the header from the start of the file; afterwards `source` stands at the first entry.
    // Throws unsupported_format or stream_failure.
    void read(ByteSource& source);
};
static_assert(sizeof(header_t::name) == 20);

// Every packed entry takes at least its type byte, so a header announcing more entries than there are bytes
// after it describes a short file, however its entries are coded. Checked before the count sizes anything.
constexpr bool entries_can_fit(const header_t& header, std::uint64_t bytesAfterHeader) noexcept {
    return header.address_count <= bytesAfterHeader;
}

// The kinds of content error; whoever reports them to players handles each one.
enum class decode_failure { unsupported_format, unhandled_type, zero_pointer_size };

// Any content error of an address library file. Stream failures are not among them: a file that ends early is
// reported differently, so stream_failure stays a separate hierarchy. The errors carry what was found; what()
// is a short technical account of it, and the messages players read are composed where loading reports them.
class decode_error : public std::runtime_error {
public:
    decode_failure failure() const noexcept { return failure_; }

protected:
    decode_error(decode_failure failure, const std::string& account)
        : std::runtime_error(account), failure_(failure) {}

private:
    decode_failure failure_;
};

// A format number other than kSupportedFormat.
class unsupported_format : public decode_error {
public:
    explicit unsupported_format(std::uint32_t format);
    std::uint32_t format() const noexcept { return format_; }

private:
    std::uint32_t format_;
};

// A type byte with bit 3 set.
class unhandled_type : public decode_error {
public:
    unhandled_type(std::uint8_t typeByte, std::size_t entryIndex);
    std::uint8_t type_byte() const noexcept { return type_byte_; }
    std::size_t entry_index() const noexcept { return entry_index_; }

private:
    std::uint8_t type_byte_;
    std::size_t entry_index_;
};

// A scaled entry in a file whose pointer size is 0: its offset base would need a division by zero.
class zero_pointer_size : public decode_error {
public:
    explicit zero_pointer_size(std::size_t entryIndex);
    std::size_t entry_index() const noexcept { return entry_index_; }

private:
    std::size_t entry_index_;
};

// Decodes exactly table.size() packed entries from the current position into `table`, in file order. Only the
// header's pointer size is used. Returns whether the identifiers came in ascending order (equal ones
// included), so that the table needs no sort. Throws unhandled_type, zero_pointer_size or stream_failure; on
// a throw the records before the failing one are filled and the rest are unspecified.
bool unpack_entries(ByteSource& source, const header_t& header, std::span<entry_t> table);

// Sorts ascending by id in place; records with equal ids are all kept, in unspecified order.
void sort_table(std::span<entry_t> table);

} // namespace REL::database
