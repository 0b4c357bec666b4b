#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The in-memory shapes of the simulated game that a plugin reaches directly: records, the value-owner
// interface and the objects that embed it. The plugin calls the owner's operations as virtual functions; the
// table below is laid out as the compiler lays out a vtable, and with `this` as first argument the x64
// calling convention of a plain function pointer is the same as that of the virtual call.
namespace EVTSim::game {

struct GameRecord {
    std::uint32_t formId;
    char editorId[28];
};

struct OwnerState;
struct ValueOwner;

struct ValueOwnerTable {
    using Other = void (*)(ValueOwner* owner);
    using Read = float (*)(ValueOwner* owner, const GameRecord* record);
    using Write = void (*)(ValueOwner* owner, const GameRecord* record, float value);

    Other slot0;
    Read readValue;
    Other slot2;
    Read readMaximum;
    Other slot4;
    Other slot5;
    Other slot6;
    Other slot7;
    Other slot8;
    Write writeValue;
    Other slot10;
    Other slot11;
};
static_assert(std::is_standard_layout_v<ValueOwnerTable>);
static_assert(offsetof(ValueOwnerTable, readValue) == 8);
static_assert(offsetof(ValueOwnerTable, readMaximum) == 24);
static_assert(offsetof(ValueOwnerTable, writeValue) == 72);

struct ValueOwner {
    const ValueOwnerTable* table;
    OwnerState* state;
};
static_assert(std::is_standard_layout_v<ValueOwner>);
static_assert(offsetof(ValueOwner, table) == 0);

inline constexpr std::size_t kValueOwnerOffset = 0x70;

// The player and a ship: only their value-owner interface is of use to the plugin.
struct GameObject {
    std::uint8_t leading[kValueOwnerOffset];
    ValueOwner valueOwner;
};
static_assert(std::is_standard_layout_v<GameObject>);
static_assert(offsetof(GameObject, valueOwner) == kValueOwnerOffset);

inline constexpr std::uint32_t kBoostpackFuelId = 0x24021;
inline constexpr std::uint32_t kShipFuelId = 0x1885;

} // namespace EVTSim::game
