#include "TablePrefault.h"

#include <algorithm>

namespace REL::detail {

namespace {

// Touching pages needs no more stack than a few frames.
constexpr std::size_t kHelperStack = 64 * 1024;

unsigned long __stdcall RunHelper(void* pages) {
    static_cast<database::PagePrefault*>(pages)->run();
    return 0;
}

} // namespace

TablePrefault::TablePrefault(std::span<std::byte> table)
    : TablePrefault(table,
                    database::PagePrefault::helpers_for(SFSE::windows::processor_count(),
                                                        table.size() / SFSE::windows::page_size()),
                    &SFSE::windows::JoinedThread::start) {}

TablePrefault::TablePrefault(std::span<std::byte> table, unsigned helpers, Starter start)
    : pages_(table, SFSE::windows::page_size()) {
    helpers = std::min<unsigned>(helpers, static_cast<unsigned>(threads_.size()));
    for (unsigned i = 0; i < helpers; ++i) {
        threads_[i] = start(&RunHelper, &pages_, kHelperStack);
        if (!threads_[i]) {
            // Helpers only when all can run, so that a load either has them all or goes as without them.
            stop();
            return;
        }
    }
}

TablePrefault::~TablePrefault() {
    stop();
}

void TablePrefault::stop() noexcept {
    pages_.stop();
    for (SFSE::windows::JoinedThread& thread : threads_) {
        thread.join();
    }
}

} // namespace REL::detail
