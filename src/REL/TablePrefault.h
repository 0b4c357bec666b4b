#pragma once

#include "REL/PagePrefault.h"
#include "SFSE/Windows/Threads.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace REL::detail {

// Helper threads that fault a fresh table's pages in while the decoder fills it (database::PagePrefault).
// They run from construction to destruction, which stops and joins them, so they have ended before the table
// is used and before the memory can go away, also when decoding throws. On one processor, for a small table,
// or when any helper cannot start, none runs and the decoder faults every page itself.
class TablePrefault {
public:
    using Starter = SFSE::windows::JoinedThread (*)(SFSE::windows::ThreadEntry, void*, std::size_t) noexcept;

    // Starts helpers for the processors the system has.
    explicit TablePrefault(std::span<std::byte> table);
    // Starts `helpers` helpers at most through `start`.
    TablePrefault(std::span<std::byte> table, unsigned helpers, Starter start);
    TablePrefault(const TablePrefault&) = delete;
    TablePrefault& operator=(const TablePrefault&) = delete;
    ~TablePrefault();

    // The helpers running.
    unsigned helpers() const noexcept {
        return static_cast<unsigned>(std::ranges::count_if(threads_, [](const auto& t) { return bool(t); }));
    }

private:
    void stop() noexcept;

    database::PagePrefault pages_;
    std::array<SFSE::windows::JoinedThread, database::PagePrefault::kMostHelpers> threads_;
};

} // namespace REL::detail
