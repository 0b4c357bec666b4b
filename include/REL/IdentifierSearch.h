#pragma once

#include "REL/AddressLibraryFormat.h"

#include <cstdint>
#include <span>

namespace REL::database {

// The first entry with the identifier in a table sorted by identifier, or null when it holds none.
[[nodiscard]] const entry_t* find_entry(std::span<const entry_t> table, std::uint64_t id) noexcept;

} // namespace REL::database
