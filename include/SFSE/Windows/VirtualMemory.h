#pragma once

#include <cstdint>
#include <optional>

namespace SFSE::windows {

struct MemoryRegion {
    std::uint64_t base = 0;
    std::uint64_t size = 0;
    bool free = false;
};

// What a committed page lets the process do.
enum class PageAccess { read_write, execute_read };

// The address-space calls that placing and filling a trampoline need. Failures carry the system's error code.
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
    // Reserves address space at exactly the address; nothing is committed, so it costs no memory yet.
    [[nodiscard]] virtual Allocation allocate(std::uint64_t address, std::uint64_t size) = 0;
    // Commits the pages of a reserved range, read-write; the system's error code, 0 on success.
    [[nodiscard]] virtual std::uint32_t commit_writable(void* block, std::uint64_t size) = 0;
    // Sets the access of committed pages; code made executable is flushed from the instruction cache. The
    // system's error code, 0 on success.
    [[nodiscard]] virtual std::uint32_t set_access(void* block, std::uint64_t size, PageAccess access) = 0;
    // The system's allocation granularity; allocations start at multiples of it.
    virtual std::uint64_t granularity() = 0;
};

// The process's own address space.
VirtualMemory& system_virtual_memory();

// Gives back a block that system_virtual_memory() allocated.
void release_system_block(void* block, std::uint64_t size) noexcept;

} // namespace SFSE::windows
