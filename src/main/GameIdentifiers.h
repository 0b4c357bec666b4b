#pragma once

#include <cstdint>

// The address library identifiers of the game's code and data the worker uses, and the records it tops up.
// Pure facts, so tools that check an address library file can name them too.
namespace EVTProcess::game {

inline constexpr std::uint32_t kBoostpackFuelRecord = 0x24021;
inline constexpr std::uint32_t kShipFuelRecord = 0x1885;

inline constexpr std::uint64_t kRecordLookupId = 86125;
inline constexpr std::uint64_t kPlayerVariableId = 865059;
inline constexpr std::uint64_t kCurrentShipId = 173851;

} // namespace EVTProcess::game
