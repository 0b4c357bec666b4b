#include "REL/AddressLibraryFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#if defined(__x86_64__) || defined(_M_X64)
#include <tmmintrin.h>
#if defined(_MSC_VER) && !defined(__clang__)
#include <immintrin.h>
#include <intrin.h>
#else
#include <cpuid.h>
#endif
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

#if defined(__x86_64__) || defined(_M_X64)
// Files whose pointer size is a power of two (every real file) have a loop of their own on x86-64 processors
// with AVX (the game runs on no other), for its byte shuffle and its three-operand instructions; without AVX
// they go through the loop above. It takes on the two limits of that loop.
//
// The chain from one entry's position to the next: what a step starting at each byte would take is worked
// out for a chunk of bytes, as if an entry started at every byte, which depends on no entry; the next
// chunk's while this one is decoded. A step takes two entries of up to kLongestLinear bytes each where it
// can, and waits for one load and an addition.
//
// The work of an entry: the identifier and the offset are decoded side by side in the two halves of one
// register, in one linear form, value = (base & keep) + ((operand * scale) ^ flip) + plus, the operands
// shuffled out of one 16-byte load; a type byte's plan is four 16-byte loads, and the entry is one 16-byte
// store. A step decodes two entries whether it takes one or two, so that nothing in it branches on the
// data: the second of a step that takes one is decoded with a plan that leaves the values as they are, and
// its slot is written again by the next step. Whether the identifiers descend is settled once a chunk.
//
// What bounds it is the number of 16-byte loads and stores (two a cycle) and of instructions.
#if defined(__GNUC__) || defined(__clang__)
#define EVERTHRUST_AVX __attribute__((target("avx")))
#else
#define EVERTHRUST_AVX
#endif

// Whether the processor has AVX and the system saves its registers: without both, its instructions fault.
bool has_avx() {
    constexpr unsigned osSavesRegisters = 1u << 27;
    constexpr unsigned avx = 1u << 28;
    // Bits 1 and 2 of the extended control register: the system saves the SSE and the AVX registers.
    constexpr std::uint64_t savedRegisters = 0x6;
#if defined(_MSC_VER) && !defined(__clang__)
    int registers[4];
    __cpuid(registers, 1);
    const auto features = static_cast<unsigned>(registers[2]);
    if ((features & osSavesRegisters) == 0 || (features & avx) == 0) {
        return false;
    }
    return (_xgetbv(0) & savedRegisters) == savedRegisters;
#else
    unsigned eax = 0, ebx = 0, features = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &features, &edx) == 0 || (features & osSavesRegisters) == 0 ||
        (features & avx) == 0) {
        return false;
    }
    unsigned low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (low & savedRegisters) == savedRegisters;
#endif
}

constexpr std::size_t kChunkBytes = 128;
// The longest entry decoded in the linear form and paired: one of 9 bytes or more may have an 8-byte
// operand, which the 32-bit multiplication cannot take; it is decoded with decode_entry, alone.
constexpr unsigned kLongestLinear = 8;

// For every byte of a chunk, what a step starting there does. A step takes the entry starting there and,
// where both are linear (at most kLongestLinear bytes and no reserved bit), the one after it. An entry that
// is not linear is "lone": it is left to a branch of its own.
struct ChunkSteps {
    // The bytes the step takes: one entry's, two, or none at a lone entry.
    std::array<std::uint8_t, kChunkBytes> taken;
    // The length of the first entry.
    std::array<std::uint8_t, kChunkBytes> first;
    // The second entry's type byte, with kReservedBit added when the step takes one entry: it picks the
    // plan that keeps the values.
    std::array<std::uint8_t, kChunkBytes> second_type;
    // The table bytes the step fills, one entry's or two.
    std::array<std::uint8_t, kChunkBytes> filled;
};

// A type byte with a reserved bit reads as a length of at least this, longer than any entry, so that it is
// never linear; it stays below 128 for the signed comparisons.
constexpr std::uint8_t kReservedLength = 0x70;

// kEntryLengths of 16 type bytes at once, at least kReservedLength for a type byte with a reserved bit: the
// low four bits of a type byte give the identifier's width and the reserved bit, the high four the offset's.
EVERTHRUST_AVX inline __m128i entry_lengths(__m128i types) {
    constexpr auto lowTable = [] {
        std::array<std::uint8_t, 16> table{};
        for (std::size_t low = 0; low < 16; ++low) {
            table[low] = (low & kReservedBit) != 0 ? kReservedLength
                                                   : static_cast<std::uint8_t>(1 + kOperandWidths[low & 7]);
        }
        return table;
    }();
    constexpr auto highTable = [] {
        std::array<std::uint8_t, 16> table{};
        for (std::size_t high = 0; high < 16; ++high) {
            table[high] = kOperandWidths[high & 7];
        }
        return table;
    }();
    const __m128i lows = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lowTable.data()));
    const __m128i highs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(highTable.data()));
    const __m128i nibble = _mm_set1_epi8(0x0F);
    // The shift of 16-bit lanes moves bits across bytes, but only into bits that the mask drops.
    return _mm_add_epi8(_mm_shuffle_epi8(lows, _mm_and_si128(types, nibble)),
                        _mm_shuffle_epi8(highs, _mm_and_si128(_mm_srli_epi16(types, 4), nibble)));
}

// For 16 bytes, the bytes `offsets` on of the 32 given in two halves, `here` and `after`; an offset of 16
// or more reaches into `after`, and none may be over 31. A shuffle gives 0 for an index with its top bit
// set: the saturating addition sets it for the indexes into `after`, the subtraction for those into `here`.
struct Gather {
    EVERTHRUST_AVX explicit Gather(__m128i offsets) {
        const __m128i at =
            _mm_add_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), offsets);
        in_here = _mm_adds_epu8(at, _mm_set1_epi8(0x70));
        in_after = _mm_sub_epi8(at, _mm_set1_epi8(16));
    }
    EVERTHRUST_AVX __m128i operator()(__m128i here, __m128i after) const {
        return _mm_or_si128(_mm_shuffle_epi8(here, in_here), _mm_shuffle_epi8(after, in_after));
    }
    __m128i in_here;
    __m128i in_after;
};

// The steps at every byte of the chunk that starts at `bytes`; reads kChunkBytes + 16 bytes.
EVERTHRUST_AVX void chunk_steps(const std::uint8_t* bytes, ChunkSteps& steps) {
    const __m128i longestLinear = _mm_set1_epi8(static_cast<char>(kLongestLinear));
    const __m128i oneEntry = _mm_set1_epi8(static_cast<char>(sizeof(entry_t)));
    const __m128i reservedBit = _mm_set1_epi8(static_cast<char>(kReservedBit));
    const auto load = [](const std::uint8_t* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    const auto store = [](std::uint8_t* at, __m128i value) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), value);
    };
    __m128i hereTypes = load(bytes);
    __m128i here = entry_lengths(hereTypes);
    for (std::size_t at = 0; at < kChunkBytes; at += 16) {
        const __m128i afterTypes = load(bytes + at + 16);
        const __m128i after = entry_lengths(afterTypes);
        const __m128i lone = _mm_cmpgt_epi8(here, longestLinear);
        // A lone entry's length would reach past `after`; its step is never used.
        const Gather atSecond(_mm_andnot_si128(lone, here));
        const __m128i second = atSecond(here, after);
        const __m128i secondLone = _mm_cmpgt_epi8(second, longestLinear);
        store(steps.taken.data() + at,
              _mm_andnot_si128(lone, _mm_add_epi8(here, _mm_andnot_si128(secondLone, second))));
        store(steps.first.data() + at, here);
        store(steps.second_type.data() + at,
              _mm_or_si128(atSecond(hereTypes, afterTypes), _mm_and_si128(secondLone, reservedBit)));
        store(steps.filled.data() + at, _mm_add_epi8(oneEntry, _mm_andnot_si128(secondLone, oneEntry)));
        hereTypes = afterTypes;
        here = after;
    }
}

// A type byte's plan for one file's shift, the identifier in the low half of each field, the offset in the
// high half. `gather` shuffles each operand out of the 16 bytes after the type byte, zero-extended. (x ^
// flip) + plus is x, -x (flip all ones, plus 1) or, for code 1 which gathers nothing, the scale; the scale
// is 1, or 2 to the shift for a scaled offset, and so is folded into keep too: ((base >> shift) + delta) <<
// shift is (base & ~0 << shift) + (delta << shift). The multiplication reads the low 32 bits of each half,
// so `scale_plus` holds the scale there and plus above it: one load fewer an entry.
struct LinearPlan {
    __m128i gather;
    __m128i scale_plus;
    __m128i flip;
    __m128i keep;
};

struct LinearPlans {
    explicit LinearPlans(unsigned shift);
    std::array<LinearPlan, 256> plans;
};

EVERTHRUST_AVX LinearPlans::LinearPlans(unsigned shift) {
    const auto pair = [](std::uint64_t low, std::uint64_t high) {
        return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
    };
    for (std::size_t type = 0; type < plans.size(); ++type) {
        if ((type & kReservedBit) != 0) {
            // Keeps the values: the second entry of a step that takes one.
            plans[type] = {_mm_set1_epi8(-1), pair(0, 0), pair(0, 0), pair(kAllBits, kAllBits)};
            continue;
        }
        const unsigned idCode = type & 0x07u;
        const unsigned offsetCode = (type >> 4) & 0x07u;
        const ValueCode& id = kValueCodes[idCode];
        const ValueCode& offset = kValueCodes[offsetCode];
        // Byte k of each half takes operand byte k, up to the operand's width; a shuffle index with its top
        // bit set gives 0.
        std::array<std::uint8_t, 16> gather;
        gather.fill(0x80);
        for (unsigned k = 0; k < kOperandWidths[idCode] && k < 8; ++k) {
            gather[k] = static_cast<std::uint8_t>(k);
        }
        for (unsigned k = 0; k < kOperandWidths[offsetCode] && kOperandWidths[idCode] + k < 16; ++k) {
            gather[8 + k] = static_cast<std::uint8_t>(kOperandWidths[idCode] + k);
        }
        const unsigned offsetShift = (type & kScaleFlag) != 0 ? shift : 0;
        const auto plus = [](const ValueCode& code, std::uint64_t scale) -> std::uint64_t {
            return code.flip != 0 ? 1 : (code.minus != 0 ? scale : 0);
        };
        const std::uint64_t offsetScale = std::uint64_t{1} << offsetShift;
        plans[type] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(gather.data())),
                       pair(1 | plus(id, 1) << 32, offsetScale | plus(offset, offsetScale) << 32),
                       pair(id.flip, offset.flip),
                       pair(id.keep_base, offset.keep_base & (kAllBits << offsetShift))};
    }
}

// What the identifier codes of a chunk's entries were, gathered from their plans: the low half of `flips`
// is set once a code subtracted (3 or 5), the low half of `keeps` cleared once one was absolute (0, 6 or 7).
// Without those, every code added 0 to 65,535 (1, 2 or 4).
struct ChunkCodes {
    __m128i flips = _mm_setzero_si128();
    __m128i keeps = _mm_set1_epi8(-1);

    bool only_added() const { return _mm_cvtsi128_si64(flips) == 0 && _mm_cvtsi128_si64(keeps) == -1; }
};

// Decodes an entry of at most kLongestLinear bytes into `state` (identifier low, offset high) and `slot`.
EVERTHRUST_AVX inline void decode_linear(const std::uint8_t* entry, std::uint8_t type,
                                         const LinearPlans& plans, __m128i& state, ChunkCodes& codes,
                                         entry_t* slot) {
    // Each field is read once, before the store: a store through __m128i* may alias anything, so a field
    // used after it would be read again. GCC and Clang would also read scale_plus twice, once for each of
    // its uses; the empty statement holds it in a register (a tenth of the loop's time).
    const LinearPlan& plan = plans.plans[type];
    __m128i scalePlus = plan.scale_plus;
#if defined(__GNUC__) || defined(__clang__)
    asm("" : "+x"(scalePlus));
#endif
    const __m128i flip = plan.flip;
    const __m128i keep = plan.keep;
    const __m128i operands =
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(entry + 1)), plan.gather);
    // The operands are 4 bytes at most here, and the scale 2 to at most 31.
    const __m128i delta =
        _mm_add_epi64(_mm_xor_si128(_mm_mul_epu32(operands, scalePlus), flip), _mm_srli_epi64(scalePlus, 32));
    state = _mm_add_epi64(_mm_and_si128(state, keep), delta);
    codes.flips = _mm_or_si128(codes.flips, flip);
    codes.keeps = _mm_and_si128(codes.keeps, keep);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(slot), state);
}

inline std::uint64_t low_half(__m128i state) {
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(state));
}

inline std::uint64_t high_half(__m128i state) {
    return low_half(_mm_unpackhi_epi64(state, state));
}

inline __m128i state_of(std::uint64_t id, std::uint64_t offset) {
    return _mm_set_epi64x(static_cast<long long>(offset), static_cast<long long>(id));
}

// `slot` moved on by a number of bytes, as the steps give it.
inline entry_t* advance(entry_t* slot, std::size_t bytes) {
    return reinterpret_cast<entry_t*>(reinterpret_cast<unsigned char*>(slot) + bytes);
}

// The times an identifier in `entries` is smaller than the one before it, `before` coming before the first.
std::uint64_t count_descents(std::uint64_t before, const entry_t* entries, const entry_t* end) {
    std::uint64_t descents = 0;
    for (; entries != end; ++entries) {
        descents += entries->id < before;
        before = entries->id;
    }
    return descents;
}

// unpack_in_memory for a pointer size that is a power of two: the same results, and the same errors at the
// same entries, since what the chunks leave goes through unpack_in_memory.
EVERTHRUST_AVX std::size_t unpack_shifted_in_memory(std::span<const std::uint8_t> bytes,
                                                    std::span<entry_t> table, std::size_t& index,
                                                    Running& running, const ShiftScale& scale,
                                                    const LinearPlans& plans) {
    if (bytes.size() < kLongestEntry) {
        return 0;
    }
    const std::uint8_t* const begin = bytes.data();
    const std::uint8_t* const lastStart = begin + (bytes.size() - kLongestEntry);
    entry_t* const out = table.data();
    const std::size_t count = table.size();
    std::uint64_t id = running.id;
    std::uint64_t offset = running.offset;
    std::uint64_t descents = 0;
    std::size_t i = index;
    // The steps of a chunk are worked out while the one before it is decoded, into the other of two sets,
    // so that the decoding never waits for them. While a chunk is decoded: every entry that starts in it (a
    // step's second up to kLongestLinear bytes after its first) has a whole longest entry after it, the next
    // chunk and the 16 bytes that chunk_steps reads past it lie in the data, and every slot it writes (at
    // most one more than its bytes, for the unused second of its last step) lies in the table.
    constexpr std::size_t chunkReach = 2 * kChunkBytes + 16;
    std::array<ChunkSteps, 2> steps;
    unsigned current = 0;
    const std::uint8_t* chunk = begin;
    // Where the next entry starts in the chunk; a step may end up to a longest entry past the chunk.
    std::size_t at = 0;
    __m128i state = state_of(id, offset);
    bool stopped = false;
    if (lastStart - chunk >= static_cast<std::ptrdiff_t>(chunkReach)) {
        chunk_steps(chunk, steps[current]);
    }
    while (!stopped && lastStart - chunk >= static_cast<std::ptrdiff_t>(chunkReach) &&
           count - i >= chunkReach) {
        chunk_steps(chunk + kChunkBytes, steps[current ^ 1]);
        const ChunkSteps& here = steps[current];
        ChunkCodes codes;
        entry_t* const chunkStart = out + i;
        entry_t* slot = chunkStart;
        do {
            const std::uint8_t* const entry = chunk + at;
            const unsigned taken = here.taken[at];
            if (taken == 0) [[unlikely]] {
                const std::uint8_t type = *entry;
                // A reserved bit is reported by the loop below, at its own entry.
                if ((type & kReservedBit) != 0) {
                    stopped = true;
                    break;
                }
                // It may hold an 8-byte operand: decoded as by the loop above, alone.
                std::uint64_t longId = low_half(state);
                std::uint64_t longOffset = high_half(state);
                std::uint64_t counted = 0; // the chunk's descents are counted below
                decode_entry(entry, type, longId, longOffset, counted, scale);
                *slot++ = entry_t{longId, longOffset};
                state = state_of(longId, longOffset);
                codes.flips = _mm_set1_epi8(-1);
                at += kEntryLengths[type];
                continue;
            }
            // Both entries, whatever the step takes; the second it does not take keeps the values.
            decode_linear(entry, *entry, plans, state, codes, slot);
            decode_linear(entry + here.first[at], here.second_type[at], plans, state, codes, slot + 1);
            slot = advance(slot, here.filled[at]);
            at += taken;
        } while (at < kChunkBytes);
        const std::uint64_t before = id;
        id = low_half(state);
        // Codes 1, 2 and 4 add less than 2 to the 64 over a chunk: without other codes the identifiers can
        // only descend by wrapping around, once, and end below where they started.
        descents += codes.only_added() ? (id < before ? 1 : 0) : count_descents(before, chunkStart, slot);
        i = static_cast<std::size_t>(slot - out);
        if (!stopped) {
            at -= kChunkBytes;
            chunk += kChunkBytes;
            current ^= 1;
        }
    }
    offset = high_half(state);
    const std::uint8_t* const cursor = chunk + at;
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

// Feeds the buffered bytes to `inMemory` (unpack_in_memory or a loop of the same contract) while it can
// take them, then decodes the rest with exact reads.
template <class Scale, class InMemory>
bool unpack_through(ByteSource& source, std::span<entry_t> table, const Scale& scale, InMemory inMemory) {
    Running running;
    std::size_t index = 0;
    while (index < table.size()) {
        const std::size_t used = inMemory(source.buffered(kLongestEntry), table, index, running);
        if (used == 0) {
            break;
        }
        source.skip(used);
    }
    unpack_checked(source, table, index, running, scale);
    return running.ascending;
}

template <class Scale> bool unpack_with(ByteSource& source, std::span<entry_t> table, const Scale& scale) {
    return unpack_through(
        source, table, scale,
        [&scale](std::span<const std::uint8_t> bytes, std::span<entry_t> into, std::size_t& index,
                 Running& running) { return unpack_in_memory(bytes, into, index, running, scale); });
}

#if defined(__x86_64__) || defined(_M_X64)
bool unpack_with(ByteSource& source, std::span<entry_t> table, const ShiftScale& scale) {
    if (!has_avx()) {
        return unpack_with<ShiftScale>(source, table, scale);
    }
    const LinearPlans plans(scale.shift);
    return unpack_through(source, table, scale,
                          [&scale, &plans](std::span<const std::uint8_t> bytes, std::span<entry_t> into,
                                           std::size_t& index, Running& running) {
                              return unpack_shifted_in_memory(bytes, into, index, running, scale, plans);
                          });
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
