#pragma once

#include <cstdint>
#include <optional>

namespace SFSE::windows {

struct MemoryRegion {
    std::uint64_t base = 0;
    std::uint64_t size = 0;
    bool free = false;
};

// The address-space calls that placing a trampoline needs. Failures carry the system's error code.
class VirtualMemory {
public:
    struct Query {
        std::optional<MemoryRegion> region;
        std::uint32_t error = 0;
    };
    struct Allocation {
        void* block = nullptr;
        std::uint32_t error = 0;
    };

    virtual ~VirtualMemory() = default;

    // The region that holds the address.
    [[nodiscard]] virtual Query query(std::uint64_t address) = 0;
    // Reserves and commits read-write-execute memory at exactly the address.
    [[nodiscard]] virtual Allocation allocate(std::uint64_t address, std::uint64_t size) = 0;
    // The system's allocation granularity; allocations start at multiples of it.
    virtual std::uint64_t granularity() = 0;
};

// The process's own address space.
VirtualMemory& system_virtual_memory();

// Gives back a block that system_virtual_memory() allocated.
void release_system_block(void* block, std::uint64_t size) noexcept;

} // namespace SFSE::windows
