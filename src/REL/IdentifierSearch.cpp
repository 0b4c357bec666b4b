/*
 * Finds an identifier by binary search, so the table must be sorted by ascending id; among
 * duplicates the first entry is returned.
 */
#include "REL/IdentifierSearch.h"

#include <algorithm>

namespace REL::database {

const entry_t* find_entry(std::span<const entry_t> table, std::uint64_t id) noexcept {
    const auto found =
        std::lower_bound(table.begin(), table.end(), id,
                         [](const entry_t& entry, std::uint64_t wanted) { return entry.id < wanted; });
    // The search stops at the first id not below the wanted one: among 2, 5 and 9, looking for 6
    // lands on 9, which is no match.
    if (found == table.end() || found->id != id) {
        return nullptr;
    }
    return &*found;
}

} // namespace REL::database
