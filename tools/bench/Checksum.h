#pragma once

// The floor's reading: every byte of the input once, combined so that the compiler cannot drop the reads.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace EVTBench {

inline std::uint64_t Checksum(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t sum = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        sum ^= word;
    }
    for (; i < size; ++i) {
        sum ^= bytes[i];
    }
    return sum;
}

} // namespace EVTBench
