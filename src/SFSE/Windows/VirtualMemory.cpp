/*
 * Implements the VirtualMemory interface on the system's page functions, with one shared instance
 * for the process. A block is first reserved by allocate, then made usable by commit_writable, and
 * can later switch between writable and executable through set_access. Error codes are returned as
 * values, with 0 for success.
 */
#include "SFSE/Windows/VirtualMemory.h"

#include "WindowsInclude.h"

namespace SFSE::windows {
namespace {

static_assert(sizeof(void*) == sizeof(std::uint64_t), "addresses are handled as 64-bit numbers");
static_assert(sizeof(MEMORY_BASIC_INFORMATION) == 48);

void* to_pointer(std::uint64_t address) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(address));
}

class SystemMemory final : public VirtualMemory {
public:
    Query query(std::uint64_t address) override {
        MEMORY_BASIC_INFORMATION info{};
        if (VirtualQuery(to_pointer(address), &info, sizeof(info)) == 0) {
            return {std::nullopt, GetLastError()};
        }
        // The region starts at the page holding the address, so its base can lie below the address
        // asked about.
        return {MemoryRegion{reinterpret_cast<std::uintptr_t>(info.BaseAddress), info.RegionSize,
                             info.State == MEM_FREE},
                0};
    }

    Allocation allocate(std::uint64_t address, std::uint64_t size) override {
        // Address 0 lets the system choose the place. Reserved pages cannot be touched until they
        // are committed.
        void* block = VirtualAlloc(to_pointer(address), size, MEM_RESERVE, PAGE_NOACCESS);
        return {block, block == nullptr ? GetLastError() : 0};
    }

    std::uint32_t commit_writable(void* block, std::uint64_t size) override {
        return VirtualAlloc(block, size, MEM_COMMIT, PAGE_READWRITE) == nullptr ? GetLastError() : 0;
    }

    std::uint32_t set_access(void* block, std::uint64_t size, PageAccess access) override {
        const DWORD protection = access == PageAccess::execute_read ? PAGE_EXECUTE_READ : PAGE_READWRITE;
        DWORD before = 0;
        if (VirtualProtect(block, size, protection, &before) == 0) {
            return GetLastError();
        }
        // Code just written may still be stale in the instruction cache, so it is flushed before
        // anyone runs it.
        if (access == PageAccess::execute_read &&
            FlushInstructionCache(GetCurrentProcess(), block, size) == 0) {
            return GetLastError();
        }
        return 0;
    }

    std::uint64_t granularity() override {
        SYSTEM_INFO info{};
        GetSystemInfo(&info);
        return info.dwAllocationGranularity;
    }
};

} // namespace

VirtualMemory& system_virtual_memory() {
    static SystemMemory memory;
    return memory;
}

void release_system_block(void* block, std::uint64_t) noexcept {
    // MEM_RELEASE demands size 0 and the base address from allocate; it frees the whole
    // reservation.
    VirtualFree(block, 0, MEM_RELEASE);
}

} // namespace SFSE::windows
