/*
 * Touches the pages of a block of memory so that they are faulted in before they are needed. The
 * constructor finds the first page boundary and counts the pages; run() then claims them in runs
 * from a shared counter, so several threads can call it on one object without touching the same
 * page twice.
 */
#include "REL/PagePrefault.h"

#include <algorithm>

namespace REL::database {

PagePrefault::PagePrefault(std::span<std::byte> memory, std::size_t pageSize) noexcept
    : page_size_(pageSize) {
    if (memory.empty() || pageSize < sizeof(std::uint64_t)) {
        return;
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(memory.data());
    // Distance to the next page boundary: a start of 0x1010 with pages of 0x1000 gives 0xFF0. The
    // outer remainder turns a full page into 0 for a start already on a boundary.
    const std::size_t offset = (pageSize - begin % pageSize) % pageSize;
    if (memory.size() < sizeof(std::uint64_t) || offset > memory.size() - sizeof(std::uint64_t)) {
        return;
    }
    first_ = memory.data() + offset;
    // Counts the boundaries that still have a whole 8-byte word behind them: from offset 0 with
    // 4096-byte pages, 8192 bytes give 2 and 8200 give 3.
    pages_ = (memory.size() - sizeof(std::uint64_t) - offset) / pageSize + 1;
}

std::size_t PagePrefault::run() noexcept {
    std::size_t touched = 0;
    while (!stopped_.load(std::memory_order_relaxed)) {
        const std::size_t first = next_run_.fetch_add(1, std::memory_order_relaxed) * kRunPages;
        if (first >= pages_) {
            break;
        }
        const std::size_t last = std::min(pages_, first + kRunPages);
        for (std::size_t page = first; page < last && !stopped_.load(std::memory_order_relaxed); ++page) {
            auto& word = *reinterpret_cast<std::uint64_t*>(first_ + page * page_size_);
            // Adding 0 counts as a write, so the page is faulted in for writing while its content
            // stays the same.
            std::atomic_ref<std::uint64_t>(word).fetch_add(0, std::memory_order_relaxed);
            ++touched;
        }
    }
    return touched;
}

} // namespace REL::database
