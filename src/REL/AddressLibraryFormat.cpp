#include "REL/AddressLibraryFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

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

constexpr std::uint8_t kReservedBit = 0x08;
constexpr std::uint8_t kScaleFlag = 0x80;

// The longest entry: a type byte and two 8-byte operands. While this many bytes are left, every operand
// can be loaded as 8 bytes without a check of its own.
constexpr std::size_t kLongestEntry = 17;

std::uint64_t load_u64(const std::uint8_t* bytes) {
    std::uint64_t value;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, bytes, sizeof(value));
    } else {
        value = 0;
        for (std::size_t i = sizeof(value); i-- > 0;) {
            value = (value << 8) | bytes[i];
        }
    }
    return value;
}

// decode_value's eight codes as data, so that an operand is decoded without a branch on its code:
// value = (base & keep_base) + ((operand & operand_mask) ^ flip) - minus. Flipping and subtracting all ones
// negates the operand; subtracting all ones from nothing adds one.
struct ValueCode {
    std::uint64_t operand_mask;
    std::uint64_t keep_base;
    std::uint64_t flip;
    std::uint64_t minus;
};

constexpr std::uint64_t kAllBits = ~std::uint64_t{0};
constexpr std::array<ValueCode, 8> kValueCodes{{
    {kAllBits, 0, 0, 0},                    // absolute, 8 bytes
    {0, kAllBits, 0, kAllBits},             // base + 1
    {0xFF, kAllBits, 0, 0},                 // base + 1 byte
    {0xFF, kAllBits, kAllBits, kAllBits},   // base - 1 byte
    {0xFFFF, kAllBits, 0, 0},               // base + 2 bytes
    {0xFFFF, kAllBits, kAllBits, kAllBits}, // base - 2 bytes
    {0xFFFF, 0, 0, 0},                      // absolute, 2 bytes
    {0xFFFF'FFFF, 0, 0, 0},                 // absolute, 4 bytes
}};

// The value an operand code gives; needs 8 readable bytes at `operand`, whatever the code's own width.
inline std::uint64_t decode_in_memory(const std::uint8_t* operand, const ValueCode& code,
                                      std::uint64_t base) {
    return (base & code.keep_base) + ((load_u64(operand) & code.operand_mask) ^ code.flip) - code.minus;
}

// The whole length of an entry by its type byte. Looked up in one step, so the next entry's position waits
// for one load rather than for the two operand widths in turn.
constexpr std::array<std::uint8_t, 256> kEntryLengths = [] {
    std::array<std::uint8_t, 256> lengths{};
    for (std::size_t type = 0; type < lengths.size(); ++type) {
        lengths[type] =
            static_cast<std::uint8_t>(1 + kOperandWidths[type & 0x07u] + kOperandWidths[(type >> 4) & 0x07u]);
    }
    return lengths;
}();

// Where the next entry's type byte lies in the 8 bytes loaded at an entry, in bits; taken from a table of its
// own rather than computed from the length, so that finding it waits for one lookup alone. An entry of 8
// bytes or more has its successor outside, and its shift is of no use.
constexpr std::array<std::uint8_t, 256> kSecondTypeShifts = [] {
    std::array<std::uint8_t, 256> shifts{};
    for (std::size_t type = 0; type < shifts.size(); ++type) {
        shifts[type] = static_cast<std::uint8_t>(8 * (kEntryLengths[type] & 7u));
    }
    return shifts;
}();

// How a scaled entry's offset base is divided and its result multiplied by the pointer size, chosen once
// per file. Every real file has a pointer size of 8, a power of two: shifts, picked without a branch.
struct ShiftScale {
    unsigned shift;
    void check(bool, std::size_t) const {}
    // A mask rather than a choice, so that no branch follows the scale flag, which may change at any entry.
    unsigned amount(bool scaled) const { return shift & (0u - static_cast<unsigned>(scaled)); }
    std::uint64_t base(std::uint64_t previous, bool scaled) const { return previous >> amount(scaled); }
    std::uint64_t apply(std::uint64_t value, bool scaled) const { return value << amount(scaled); }
};

struct DivideScale {
    std::uint64_t pointer_size;
    void check(bool, std::size_t) const {}
    std::uint64_t base(std::uint64_t previous, bool scaled) const {
        return scaled ? previous / pointer_size : previous;
    }
    std::uint64_t apply(std::uint64_t value, bool scaled) const {
        return scaled ? value * pointer_size : value;
    }
};

// Pointer size 0: only unscaled entries can be decoded.
struct NoScale {
    void check(bool scaled, std::size_t index) const {
        if (scaled) {
            throw zero_pointer_size(index);
        }
    }
    std::uint64_t base(std::uint64_t previous, bool) const { return previous; }
    std::uint64_t apply(std::uint64_t value, bool) const { return value; }
};

// The previous identifier and offset, carried from one entry to the next, and whether the identifiers have
// come in ascending order so far.
struct Running {
    std::uint64_t id = 0;
    std::uint64_t offset = 0;
    bool ascending = true;
};

// Everything decoding needs of a type byte, found with one index: both codes and the identifier operand's
// width, which places the offset operand.
struct TypePlan {
    ValueCode id;
    ValueCode offset;
    std::uint64_t id_width;
};
constexpr std::array<TypePlan, 256> kTypePlans = [] {
    std::array<TypePlan, 256> plans{};
    for (std::size_t type = 0; type < plans.size(); ++type) {
        plans[type] = {kValueCodes[type & 0x07u], kValueCodes[(type >> 4) & 0x07u],
                       kOperandWidths[type & 0x07u]};
    }
    return plans;
}();

// Decodes one entry whose type byte is already checked, from memory with 8 readable bytes after each operand.
template <class Scale>
inline void decode_entry(const std::uint8_t* cursor, std::uint8_t type, std::uint64_t& id,
                         std::uint64_t& offset, std::uint64_t& descents, const Scale& scale) {
    const bool scaled = (type & kScaleFlag) != 0;
    const TypePlan& plan = kTypePlans[type];
    const std::uint64_t nextId = decode_in_memory(cursor + 1, plan.id, id);
    offset = scale.apply(
        decode_in_memory(cursor + 1 + plan.id_width, plan.offset, scale.base(offset, scaled)), scaled);
    descents += nextId < id;
    id = nextId;
}

// Decodes entries from memory while a whole longest entry is left, writing them from table[index] on.
// Returns the bytes used; index and running then stand at the first entry not decoded.
//
// The next entry's position depends on this one's length, which depends on its type byte: that chain of a
// load, a lookup and an addition is what bounds the loop. While a pair fits in what is left, the loop takes
// two entries a step and finds the second type byte by shifting the 8 bytes already loaded at the first,
// rather than by loading it once the first length is known: a step waits for one load, two lookups and a
// shift instead of two loads and two lookups. An entry of 8 bytes or more leaves its successor outside those
// 8 bytes and is taken alone.
template <class Scale>
std::size_t unpack_in_memory(std::span<const std::uint8_t> bytes, std::span<entry_t> table,
                             std::size_t& index, Running& running, const Scale& scale) {
    if (bytes.size() < kLongestEntry) {
        return 0;
    }
    const std::uint8_t* const begin = bytes.data();
    const std::uint8_t* const lastStart = begin + (bytes.size() - kLongestEntry);
    const std::uint8_t* const end = begin + bytes.size();
    // A pair's second entry starts within the 8 bytes loaded at the first, so it too is a whole longest entry
    // away from the end.
    constexpr std::ptrdiff_t pairBytes = 7 + kLongestEntry;
    const std::uint8_t* cursor = begin;
    entry_t* const out = table.data();
    const std::size_t count = table.size();
    std::uint64_t id = running.id;
    std::uint64_t offset = running.offset;
    std::uint64_t descents = 0;
    std::size_t i = index;
    // Positions first, so that the chain from one step to the next holds nothing else.
    entry_t* slot = out + i;
    entry_t* const lastPair = out + (count - 1);
    while (slot < lastPair && end - cursor >= pairBytes) {
        // The type byte is loaded on its own as well: taking it out of the window would add a step.
        const std::uint8_t first = *cursor;
        const std::uint64_t window = load_u64(cursor);
        const unsigned firstLength = kEntryLengths[first];
        const auto second = static_cast<std::uint8_t>(window >> kSecondTypeShifts[first]);
        const std::uint8_t* const next = cursor + firstLength;
        const std::uint8_t* const after = next + kEntryLengths[second];
        if (firstLength >= 8 || ((first | second) & kReservedBit) != 0) [[unlikely]] {
            // Taken alone; a reserved bit is reported by the loop below, at its own entry.
            if ((first & kReservedBit) != 0) {
                break;
            }
            scale.check((first & kScaleFlag) != 0, static_cast<std::size_t>(slot - out));
            decode_entry(cursor, first, id, offset, descents, scale);
            *slot++ = entry_t{id, offset};
            cursor = next;
            continue;
        }
        scale.check((first & kScaleFlag) != 0, static_cast<std::size_t>(slot - out));
        decode_entry(cursor, first, id, offset, descents, scale);
        slot[0] = entry_t{id, offset};
        scale.check((second & kScaleFlag) != 0, static_cast<std::size_t>(slot - out) + 1);
        decode_entry(next, second, id, offset, descents, scale);
        slot[1] = entry_t{id, offset};
        slot += 2;
        cursor = after;
    }
    i = static_cast<std::size_t>(slot - out);
    for (; i < count && cursor <= lastStart; ++i) {
        const std::uint8_t type = *cursor;
        if ((type & kReservedBit) != 0) {
            throw unhandled_type(type, i);
        }
        scale.check((type & kScaleFlag) != 0, i);
        decode_entry(cursor, type, id, offset, descents, scale);
        out[i] = entry_t{id, offset};
        cursor += kEntryLengths[type];
    }
    index = i;
    running = Running{id, offset, running.ascending && descents == 0};
    return static_cast<std::size_t>(cursor - begin);
}

#if defined(__SSE2__) || defined(_M_X64)
// Files whose pointer size is a power of two (every real file) have a loop of their own on x86-64, where
// SSE2 is always there. It takes on the two limits of the loop above.
//
// The chain from one entry's position to the next: the lengths are worked out a chunk of bytes ahead, for
// every byte as if an entry started there, which depends on no entry and so runs beside the decoding. Most
// entries are 1 to 3 bytes long, so the chunk also holds, for every byte, the length of a pair of entries
// starting there. The loop takes two entries a step, and a step waits for one load and an addition.
//
// The work of an entry: the identifier and the offset are decoded side by side in the two halves of one
// register, in one linear form, value = (base & keep) + (((operand & mask) * scale) ^ flip) + plus, so a
// type byte's whole plan is five 16-byte loads, and the entry is one 16-byte store.
constexpr std::size_t kChunkBytes = 128;
// Pairs are made of first entries of at most this many bytes, and entries of at most kLongestLinear bytes.
constexpr unsigned kLongestPaired = 3;
// An entry of 9 bytes or more may have an 8-byte operand, which the 32-bit multiplication cannot take; it is
// decoded with decode_entry, alone.
constexpr unsigned kLongestLinear = 8;

struct ChunkLengths {
    std::array<std::uint8_t, kChunkBytes> first;
    // The length of the pair starting at each byte, or the first length when the first entry is longer than
    // kLongestPaired or the second longer than kLongestLinear.
    std::array<std::uint8_t, kChunkBytes> pair;
};

// kOperandWidths for 16 codes (0 to 7) at once: 8 for code 0; otherwise one from code 2 on, one more from
// code 4 on and two more for code 7.
inline __m128i operand_widths(__m128i codes) {
    __m128i widths = _mm_and_si128(_mm_cmpeq_epi8(codes, _mm_setzero_si128()), _mm_set1_epi8(8));
    widths = _mm_sub_epi8(widths, _mm_cmpgt_epi8(codes, _mm_set1_epi8(1)));
    widths = _mm_sub_epi8(widths, _mm_cmpgt_epi8(codes, _mm_set1_epi8(3)));
    return _mm_add_epi8(widths, _mm_and_si128(_mm_cmpgt_epi8(codes, _mm_set1_epi8(6)), _mm_set1_epi8(2)));
}

// kEntryLengths of 16 bytes at once.
inline __m128i entry_lengths(const std::uint8_t* bytes) {
    const __m128i codeBits = _mm_set1_epi8(0x07);
    const __m128i types = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i idCodes = _mm_and_si128(types, codeBits);
    // The shift of 16-bit lanes moves bits across bytes, but only into bits that the mask drops.
    const __m128i offsetCodes = _mm_and_si128(_mm_srli_epi16(types, 4), codeBits);
    return _mm_add_epi8(_mm_add_epi8(operand_widths(idCodes), operand_widths(offsetCodes)), _mm_set1_epi8(1));
}

// The lengths at every byte of the chunk that starts at `bytes`; reads kChunkBytes + 16 bytes.
void chunk_lengths(const std::uint8_t* bytes, ChunkLengths& lengths) {
    __m128i here = entry_lengths(bytes);
    for (std::size_t at = 0; at < kChunkBytes; at += 16) {
        const __m128i after = entry_lengths(bytes + at + 16);
        // The lengths 1, 2 and 3 bytes on, lined up with the bytes they follow.
        const __m128i on1 = _mm_or_si128(_mm_srli_si128(here, 1), _mm_slli_si128(after, 15));
        const __m128i on2 = _mm_or_si128(_mm_srli_si128(here, 2), _mm_slli_si128(after, 14));
        const __m128i on3 = _mm_or_si128(_mm_srli_si128(here, 3), _mm_slli_si128(after, 13));
        __m128i second =
            _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8(1)), on1),
                                      _mm_and_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8(2)), on2)),
                         _mm_and_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8(3)), on3));
        second = _mm_andnot_si128(_mm_cmpgt_epi8(second, _mm_set1_epi8(static_cast<char>(kLongestLinear))),
                                  second);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lengths.first.data() + at), here);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lengths.pair.data() + at), _mm_add_epi8(here, second));
        here = after;
    }
}

// A type byte's plan for one file's shift, the identifier in the low half of each field, the offset in the
// high half. (x ^ flip) + plus is x, -x (flip all ones, plus 1) or, for code 1 whose mask leaves nothing of
// x, the scale; the scale is 1, or 2 to the shift for a scaled offset, and so is folded into keep too:
// ((base >> shift) + delta) << shift is (base & ~0 << shift) + (delta << shift).
struct LinearPlan {
    __m128i mask;
    __m128i scale;
    __m128i flip;
    __m128i plus;
    __m128i keep;
};

struct LinearPlans {
    explicit LinearPlans(unsigned shift) {
        for (std::size_t type = 0; type < plans.size(); ++type) {
            const ValueCode& id = kValueCodes[type & 0x07u];
            const ValueCode& offset = kValueCodes[(type >> 4) & 0x07u];
            const unsigned offsetShift = (type & kScaleFlag) != 0 ? shift : 0;
            const auto pair = [](std::uint64_t low, std::uint64_t high) {
                return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
            };
            const auto plus = [](const ValueCode& code, std::uint64_t scale) -> std::uint64_t {
                return code.flip != 0 ? 1 : (code.minus != 0 ? scale : 0);
            };
            const std::uint64_t offsetScale = std::uint64_t{1} << offsetShift;
            plans[type] = {pair(id.operand_mask, offset.operand_mask), pair(1, offsetScale),
                           pair(id.flip, offset.flip), pair(plus(id, 1), plus(offset, offsetScale)),
                           pair(id.keep_base, offset.keep_base & (kAllBits << offsetShift))};
        }
    }
    std::array<LinearPlan, 256> plans;
};

// Where the offset operand starts, by type byte: after the type byte and the identifier operand.
constexpr std::array<std::uint8_t, 256> kOffsetOperandAt = [] {
    std::array<std::uint8_t, 256> at{};
    for (std::size_t type = 0; type < at.size(); ++type) {
        at[type] = static_cast<std::uint8_t>(1 + kOperandWidths[type & 0x07u]);
    }
    return at;
}();

// Decodes an entry of at most kLongestLinear bytes into `state` (identifier low, offset high) and the table.
inline void decode_linear(const std::uint8_t* cursor, std::uint8_t type, const LinearPlans& plans,
                          __m128i& state, std::uint64_t& id, std::uint64_t& descents, entry_t* slot) {
    const LinearPlan& plan = plans.plans[type];
    const __m128i operands = _mm_unpacklo_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cursor + 1)),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cursor + kOffsetOperandAt[type])));
    // The operands are 4 bytes at most here, and the scale 2 to at most 31.
    const __m128i scaled = _mm_mul_epu32(_mm_and_si128(operands, plan.mask), plan.scale);
    const __m128i delta = _mm_add_epi64(_mm_xor_si128(scaled, plan.flip), plan.plus);
    state = _mm_add_epi64(_mm_and_si128(state, plan.keep), delta);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(slot), state);
    const auto nextId = static_cast<std::uint64_t>(_mm_cvtsi128_si64(state));
    descents += nextId < id;
    id = nextId;
}

inline std::uint64_t high_half(__m128i state) {
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(state, state)));
}

inline __m128i state_of(std::uint64_t id, std::uint64_t offset) {
    return _mm_set_epi64x(static_cast<long long>(offset), static_cast<long long>(id));
}

// unpack_in_memory for a pointer size that is a power of two: the same results, and the same errors at the
// same entries, since what the chunks leave goes through unpack_in_memory.
std::size_t unpack_shifted_in_memory(std::span<const std::uint8_t> bytes, std::span<entry_t> table,
                                     std::size_t& index, Running& running, const ShiftScale& scale,
                                     const LinearPlans& plans) {
    if (bytes.size() < kLongestEntry) {
        return 0;
    }
    const std::uint8_t* const begin = bytes.data();
    const std::uint8_t* const lastStart = begin + (bytes.size() - kLongestEntry);
    const std::uint8_t* cursor = begin;
    entry_t* const out = table.data();
    const std::size_t count = table.size();
    std::uint64_t id = running.id;
    std::uint64_t offset = running.offset;
    std::uint64_t descents = 0;
    std::size_t i = index;
    // Every entry that starts in a chunk (at most one a byte, a pair's second up to kLongestPaired bytes
    // after it) has a whole longest entry after it and its place in the table; chunk_lengths reads 16 bytes
    // past the chunk, fewer than a longest entry.
    constexpr std::size_t chunkReach = kChunkBytes + kLongestPaired;
    ChunkLengths lengths;
    bool stopped = false;
    while (!stopped && lastStart - cursor >= static_cast<std::ptrdiff_t>(chunkReach) &&
           count - i >= chunkReach) {
        chunk_lengths(cursor, lengths);
        __m128i state = state_of(id, offset);
        entry_t* slot = out + i;
        std::size_t at = 0;
        do {
            const std::uint8_t first = cursor[at];
            const unsigned firstLength = lengths.first[at];
            const unsigned pairLength = lengths.pair[at];
            // A reserved bit is reported by the loop below, at its own entry.
            if ((first & kReservedBit) != 0) [[unlikely]] {
                stopped = true;
                break;
            }
            if (firstLength > kLongestLinear) [[unlikely]] {
                // It may hold an 8-byte operand: decoded as by the loop above, alone.
                offset = high_half(state);
                decode_entry(cursor + at, first, id, offset, descents, scale);
                *slot++ = entry_t{id, offset};
                state = state_of(id, offset);
                at += firstLength;
                continue;
            }
            decode_linear(cursor + at, first, plans, state, id, descents, slot++);
            if (pairLength != firstLength) [[likely]] {
                const std::uint8_t second = cursor[at + firstLength];
                if ((second & kReservedBit) != 0) [[unlikely]] {
                    at += firstLength;
                    stopped = true;
                    break;
                }
                decode_linear(cursor + at + firstLength, second, plans, state, id, descents, slot++);
            }
            at += pairLength;
        } while (at < kChunkBytes);
        offset = high_half(state);
        i = static_cast<std::size_t>(slot - out);
        cursor += at;
    }
    // What is left, a reserved bit among it, goes through the portable loop.
    index = i;
    running = Running{id, offset, running.ascending && descents == 0};
    const auto used = static_cast<std::size_t>(cursor - begin);
    return used + unpack_in_memory(bytes.subspan(used), table, index, running, scale);
}
#endif

// The same decoding with an exact, checked read per field, for the last bytes of the data: a file that
// ends early fails at the entry it ends in.
template <class Scale>
void unpack_checked(ByteSource& source, std::span<entry_t> table, std::size_t& index, Running& running,
                    const Scale& scale) {
    for (; index < table.size(); ++index) {
        const auto type = static_cast<std::uint8_t>(read_unsigned<1>(source));
        if ((type & kReservedBit) != 0) {
            throw unhandled_type(type, index);
        }
        const bool scaled = (type & kScaleFlag) != 0;
        scale.check(scaled, index);
        const std::uint64_t id = decode_value(source, type & 0x07u, running.id);
        const std::uint64_t offset = scale.apply(
            decode_value(source, (type >> 4) & 0x07u, scale.base(running.offset, scaled)), scaled);
        table[index] = entry_t{id, offset};
        running = Running{id, offset, running.ascending && !(id < running.id)};
    }
}

template <class Scale> bool unpack_with(ByteSource& source, std::span<entry_t> table, const Scale& scale) {
    Running running;
    std::size_t index = 0;
    while (index < table.size()) {
        const std::size_t used =
            unpack_in_memory(source.buffered(kLongestEntry), table, index, running, scale);
        if (used == 0) {
            break;
        }
        source.skip(used);
    }
    unpack_checked(source, table, index, running, scale);
    return running.ascending;
}

#if defined(__SSE2__) || defined(_M_X64)
bool unpack_with(ByteSource& source, std::span<entry_t> table, const ShiftScale& scale) {
    const LinearPlans plans(scale.shift);
    Running running;
    std::size_t index = 0;
    while (index < table.size()) {
        const std::size_t used =
            unpack_shifted_in_memory(source.buffered(kLongestEntry), table, index, running, scale, plans);
        if (used == 0) {
            break;
        }
        source.skip(used);
    }
    unpack_checked(source, table, index, running, scale);
    return running.ascending;
}
#endif

constexpr auto kById = [](const entry_t& left, const entry_t& right) { return left.id < right.id; };

void insertion_sort(std::span<entry_t> table) {
    for (std::size_t i = 1; i < table.size(); ++i) {
        const entry_t entry = table[i];
        std::size_t j = i;
        for (; j > 0 && entry.id < table[j - 1].id; --j) {
            table[j] = table[j - 1];
        }
        table[j] = entry;
    }
}

// Sorts by id in place with a most-significant-digit radix sort (American flag sort): each level swaps every
// record straight into its bucket by the highest bits in which the part's ids differ, then sorts each bucket
// the same way, down to small parts sorted by insertion. Comparison sorts spend most of their time on
// mispredicted branches over a shuffled table; this does not. The extra memory is the buckets' bounds on the
// stack: each level takes 8 bits or more of the ids' range, so there are at most 8 levels.
template <unsigned Bits> void radix_sort(std::span<entry_t> table) {
    constexpr std::size_t smallPart = 48;
    if (table.size() <= smallPart) {
        insertion_sort(table);
        return;
    }
    const auto [lowest, highest] = std::minmax_element(table.begin(), table.end(), kById);
    const std::uint64_t low = lowest->id;
    const auto width = static_cast<unsigned>(std::bit_width(highest->id - low));
    if (width == 0) {
        return; // one id throughout
    }
    const unsigned shift = width > Bits ? width - Bits : 0;
    const auto bucketOf = [low, shift](const entry_t& entry) {
        return static_cast<std::size_t>((entry.id - low) >> shift);
    };

    constexpr std::size_t bucketCount = std::size_t{1} << Bits;
    std::array<std::size_t, bucketCount + 1> bounds{};
    for (const entry_t& entry : table) {
        ++bounds[bucketOf(entry) + 1];
    }
    for (std::size_t bucket = 0; bucket < bucketCount; ++bucket) {
        bounds[bucket + 1] += bounds[bucket];
    }
    // Each record is swapped straight into the next free place of its bucket until the bucket is full.
    std::array<std::size_t, bucketCount> next;
    std::copy_n(bounds.begin(), bucketCount, next.begin());
    for (std::size_t bucket = 0; bucket < bucketCount; ++bucket) {
        while (next[bucket] < bounds[bucket + 1]) {
            entry_t& slot = table[next[bucket]];
            const std::size_t home = bucketOf(slot);
            if (home == bucket) {
                ++next[bucket];
            } else {
                std::swap(slot, table[next[home]++]);
            }
        }
    }
    if (shift == 0) {
        return; // every bucket holds one id
    }
    for (std::size_t bucket = 0; bucket < bucketCount; ++bucket) {
        radix_sort<8>(table.subspan(bounds[bucket], bounds[bucket + 1] - bounds[bucket]));
    }
}

} // namespace

unsupported_format::unsupported_format(std::uint32_t format)
    : decode_error(decode_failure::unsupported_format, "address library format " + std::to_string(format) +
                                                           " is not the supported format " +
                                                           std::to_string(kSupportedFormat)),
      format_(format) {}

unhandled_type::unhandled_type(std::uint8_t typeByte, std::size_t entryIndex)
    : decode_error(decode_failure::unhandled_type, "unhandled type byte " + std::to_string(typeByte) +
                                                       " at entry " + std::to_string(entryIndex)),
      type_byte_(typeByte), entry_index_(entryIndex) {}

zero_pointer_size::zero_pointer_size(std::size_t entryIndex)
    : decode_error(decode_failure::zero_pointer_size,
                   "entry " + std::to_string(entryIndex) +
                       " has a scaled offset, but the file's pointer size is 0"),
      entry_index_(entryIndex) {}

void header_t::read(ByteSource& source) {
    const std::uint32_t format = read_u32(source);
    if (format != kSupportedFormat) {
        throw unsupported_format(format);
    }

    std::array<std::uint32_t, 4> parts;
    for (auto& part : parts) {
        part = read_u32(source);
    }

    const std::uint32_t nameLength = read_u32(source);
    const std::uint32_t kept = std::min<std::uint32_t>(nameLength, sizeof(name) - 1);
    source.read(name, kept);
    name[kept] = '\0';
    skip(source, nameLength - kept);

    pointer_size = read_u32(source);
    address_count = read_u32(source);
    version = REL::Version(static_cast<std::uint16_t>(parts[0]), static_cast<std::uint16_t>(parts[1]),
                           static_cast<std::uint16_t>(parts[2]), static_cast<std::uint16_t>(parts[3]));
}

bool unpack_entries(ByteSource& source, const header_t& header, std::span<entry_t> table) {
    const std::uint32_t pointerSize = header.pointer_size;
    if (pointerSize == 0) {
        return unpack_with(source, table, NoScale{});
    }
    if (std::has_single_bit(pointerSize)) {
        return unpack_with(source, table, ShiftScale{static_cast<unsigned>(std::countr_zero(pointerSize))});
    }
    return unpack_with(source, table, DivideScale{pointerSize});
}

void sort_table(std::span<entry_t> table) {
    // Files are normally stored in id order already; checking first turns the common case into one pass.
    if (!std::is_sorted(table.begin(), table.end(), kById)) {
        radix_sort<11>(table);
    }
}

} // namespace REL::database
