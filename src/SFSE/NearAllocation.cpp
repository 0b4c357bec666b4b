#include "NearAllocation.h"

#include "SFSE/Logger.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace SFSE::detail {
namespace {

constexpr std::uint64_t kReach = 0x80000000;
constexpr std::uint64_t kHighest = std::numeric_limits<std::uint64_t>::max();

std::uint64_t AlignDown(std::uint64_t x, std::uint64_t granularity) {
    return granularity == 0 ? 0 : x - x % granularity;
}

// No value when the next multiple lies beyond the highest address.
std::optional<std::uint64_t> AlignUp(std::uint64_t x, std::uint64_t granularity) {
    if (granularity == 0) {
        return 0;
    }
    const std::uint64_t rest = x % granularity;
    if (rest == 0) {
        return x;
    }
    if (x > kHighest - (granularity - rest)) {
        return std::nullopt;
    }
    return x + (granularity - rest);
}

// Where the block can start in the free region: its first multiple of the granularity inside the window, if
// the size fits before the region's end. Room is counted from the region's base, as the end of the topmost
// region, 2^64, has no 64-bit form.
std::optional<std::uint64_t> FittingStart(const MemoryRegion& region, std::uint64_t lower, std::uint64_t size,
                                          std::uint64_t granularity) {
    // Asking the system for address 0 lets it place the block anywhere, out of reach; without a granularity
    // 0 is the only multiple there is.
    if (granularity == 0) {
        return std::nullopt;
    }
    // A region that begins below the window is used from the window on, so the block stays within reach.
    auto start = AlignUp(std::max(region.base, lower), granularity);
    if (start && *start == 0) {
        start = granularity;
    }
    if (!start || *start - region.base >= region.size || region.size - (*start - region.base) < size) {
        return std::nullopt;
    }
    return start;
}

} // namespace

SearchWindow NearWindow(std::uint64_t address, std::uint64_t granularity) {
    SearchWindow window;
    if (address >= kReach) {
        window.lower = AlignUp(address - kReach, granularity).value_or(kHighest);
    }
    window.upper = address < kHighest - kReach ? AlignDown(address + kReach, granularity) : kHighest;
    return window;
}

void* AllocateNear(VirtualMemory& memory, std::uint64_t size, std::uint64_t address) {
    const std::uint64_t granularity = memory.granularity();
    const SearchWindow window = NearWindow(address, granularity);
    std::uint64_t cursor = window.lower;
    for (;;) {
        const VirtualMemory::Query query = memory.query(cursor);
        if (!query.region) {
            log::emit(log::Level::error, "VirtualQuery failed with code: 0x{:08X}", query.error);
            return nullptr;
        }
        const MemoryRegion& region = *query.region;
        if (region.free) {
            if (const auto start = FittingStart(region, window.lower, size, granularity)) {
                const VirtualMemory::Allocation allocation = memory.allocate(*start, size);
                if (allocation.block != nullptr) {
                    return allocation.block;
                }
                log::emit(log::Level::warning, "VirtualAlloc failed with code: 0x{:08X}", allocation.error);
            }
        }
        // The topmost region ends at 2^64, which wraps to 0; a reply that does not move on ends the search
        // too.
        const std::uint64_t next = region.base + region.size;
        if (next <= cursor || next >= window.upper) {
            return nullptr;
        }
        cursor = next;
    }
}

} // namespace SFSE::detail
