#pragma once

// The core's clock while it runs, measured rather than read: neither the time stamp counter (which counts at
// a fixed rate whatever the core's clock) nor performance counters (which a virtual machine may not offer)
// give cycles here. A chain of dependent additions retires one addition per cycle on every x86-64 core, so
// timing a chain of known length gives the cycles per nanosecond. A thread that loses the processor meanwhile
// only reads a lower clock, so the highest of a few tries is kept. x86-64, GCC or Clang.

#include <chrono>
#include <cstdint>

namespace EVTBench {

inline double CoreGigahertz() {
    constexpr std::uint64_t kSteps = 2'000'000; // 8 additions each: 16 million cycles, a few milliseconds
    double best = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::uint64_t value = 0;
        std::uint64_t left = kSteps;
        const auto start = std::chrono::steady_clock::now();
        asm volatile("1:\n\t"
                     "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t"
                     "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t"
                     "dec %1\n\tjnz 1b"
                     : "+r"(value), "+r"(left));
        const double nanoseconds =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        const double gigahertz = static_cast<double>(8 * kSteps) / nanoseconds;
        best = gigahertz > best ? gigahertz : best;
    }
    return best;
}

} // namespace EVTBench
