#pragma once

#include <cstdint>

namespace EVTSim::game {

// The game's own identifiers of its entry points, kept apart from the plugin's list, so that a wrong
// identifier there shows in a run.
inline constexpr std::uint64_t kRecordLookupId = 86125;
inline constexpr std::uint64_t kPlayerVariableId = 865059;
inline constexpr std::uint64_t kCurrentShipQueryId = 173851;

} // namespace EVTSim::game
