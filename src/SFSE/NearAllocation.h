#pragma once

#include "SFSE/Windows/VirtualMemory.h"

#include <cstdint>

namespace SFSE::detail {

using windows::MemoryRegion;
using windows::VirtualMemory;

// The addresses a block may start at to be reached from the address by a 32-bit relative branch.
struct SearchWindow {
    std::uint64_t lower = 0;
    std::uint64_t upper = 0;
};

[[nodiscard]] SearchWindow NearWindow(std::uint64_t address, std::uint64_t granularity);

// Reserves the size in the lowest free region of the window around the address that can hold it, at a
// multiple of the granularity. Returns null when the window has no such region. A failed query ends the
// search with an error line; a failed allocation is a warning line, and the search goes on.
[[nodiscard]] void* AllocateNear(VirtualMemory& memory, std::uint64_t size, std::uint64_t address);

} // namespace SFSE::detail
