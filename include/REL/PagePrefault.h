#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace REL::database {

// Faults the pages of fresh table memory in from helper threads while the decoder fills it from the front.
// A first touch of a fresh page costs far more than decoding the records that fill it, so a few threads
// touching pages ahead of the decoder shorten the load. Helpers claim runs of pages in order from the front,
// so together they stay ahead of the decoder. A touch adds zero to one word of the page atomically: it is a
// write, so the page is faulted in writable, yet it cannot change or lose a record the decoder stores at the
// same time.
class PagePrefault {
public:
    // The most helpers worth starting: one more gains little beside the decoder's own faults.
    static constexpr unsigned kMostHelpers = 3;
    // Below this many pages a thread's start costs more than the faults it could take over.
    static constexpr std::size_t kLeastPages = 64;
    // Pages a helper claims at once.
    static constexpr std::size_t kRunPages = 16;

    // How many helpers to start for a table of this many pages on this many processors: at most kMostHelpers,
    // and always one processor left for the decoder; none on one processor.
    static constexpr unsigned helpers_for(unsigned processors, std::size_t pages) noexcept {
        if (processors <= 1 || pages < kLeastPages) {
            return 0;
        }
        return processors - 1 < kMostHelpers ? processors - 1 : kMostHelpers;
    }

    // `memory` must stay mapped until every helper's run() has returned.
    PagePrefault(std::span<std::byte> memory, std::size_t pageSize) noexcept;
    PagePrefault(const PagePrefault&) = delete;
    PagePrefault& operator=(const PagePrefault&) = delete;

    std::size_t pages() const noexcept { return pages_; }

    // One helper's work: touches claimed runs of pages until every page is claimed or stop() was asked.
    // Returns the pages it touched. Allocates nothing.
    std::size_t run() noexcept;

    // Asks every helper to return after the page it is touching.
    void stop() noexcept { stopped_.store(true, std::memory_order_relaxed); }

private:
    std::byte* first_ = nullptr; // the first page boundary in the memory
    std::size_t pages_ = 0;      // pages with a whole word at their boundary inside the memory
    std::size_t page_size_;
    std::atomic<std::size_t> next_run_{0};
    std::atomic<bool> stopped_{false};
};

} // namespace REL::database
