#pragma once

#include "GameIdentifiers.h"

#include <cstdint>

// What the worker uses of the game, reached through address library identifiers and the game's own layouts.
namespace EVTProcess::game {

// The value-owner interface sits at this offset in the player and in a ship object.
inline constexpr std::uintptr_t kValueOwnerOffset = 0x70;

[[nodiscard]] void* LookupRecord(std::uint32_t recordId);
[[nodiscard]] void* PlayerObject();
[[nodiscard]] void* CurrentShip(void* actor);

// The owner's operations are slots of the table its first word points to. They are called as plain
// functions with the owner first, which is how the game's compiler passes the object, whatever compiler
// builds this code.
[[nodiscard]] float ReadValue(void* owner, void* record);
[[nodiscard]] float ReadMaximum(void* owner, void* record);
void WriteValue(void* owner, void* record, float value);

inline void* ValueOwner(void* object) {
    return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(object) + kValueOwnerOffset);
}

} // namespace EVTProcess::game
