/*
 * Forwards the plain functions a plugin calls to the one GameWorld that Attach has set. Attach
 * must come before such a call, as the world pointer is not checked.
 */
#include "game/GameFunctions.h"

#include "WindowsInclude.h"
#include "game/GameWorld.h"
#include "run/FunctionAddress.h"
#include "run/WorkerAllocations.h"

namespace EVTSim::game {

GameObject* playerPointer = nullptr;

namespace {

// Set once before any plugin runs; plugin threads only read it.
GameWorld* world = nullptr;

// Where the player variable is: the executable's own, or the place an address library file gives for it.
GameObject** playerVariable = &playerPointer;

float ReadValue(ValueOwner* owner, const GameRecord* record) {
    return world->read_value(owner, record, false);
}

float ReadMaximum(ValueOwner* owner, const GameRecord* record) {
    return world->read_value(owner, record, true);
}

void WriteValue(ValueOwner* owner, const GameRecord* record, float value) {
    world->write_value(owner, record, value);
}

// The call carries no slot number, so each slot gets its own instance that knows its index.
template <int Slot> void OtherSlot(ValueOwner* owner) {
    world->unexpected_slot(owner, Slot);
}

// Position is what counts: entries 1, 3 and 9 land at byte offsets 8, 24 and 72, which
// GameObjects.h asserts.
const ValueOwnerTable kOwnerTable = {
    &OtherSlot<0>, &ReadValue,    &OtherSlot<2>, &ReadMaximum, &OtherSlot<4>,  &OtherSlot<5>,
    &OtherSlot<6>, &OtherSlot<7>, &OtherSlot<8>, &WriteValue,  &OtherSlot<10>, &OtherSlot<11>,
};

std::uint64_t OffsetOf(const void* address, HMODULE base) {
    return reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(base);
}

} // namespace

GameRecord* RecordLookup(std::uint32_t id) {
    return world->lookup_record(id);
}

GameObject* CurrentShipQuery(GameObject* actor, bool flag) {
    worker_allocations::NotePass();
    return world->current_ship(actor, flag);
}

const ValueOwnerTable* OwnerTable() {
    return &kOwnerTable;
}

// Writes through playerVariable, so it fills the moved place if MovePlayerVariable ran first.
void Attach(GameWorld& attached, bool nullPlayer) {
    world = &attached;
    *playerVariable = nullPlayer ? nullptr : attached.player();
}

void MovePlayerVariable(GameObject** place) {
    *place = *playerVariable;
    // Switched only after the copy; the other way round, the new place would be copied onto
    // itself.
    playerVariable = place;
}

// Gives the offset of the executable's own playerPointer, even after the variable has moved.
GameOffsets CurrentOffsets() {
    const HMODULE base = GetModuleHandleW(nullptr);
    return {OffsetOf(FunctionAddress(&RecordLookup), base), OffsetOf(&playerPointer, base),
            OffsetOf(FunctionAddress(&CurrentShipQuery), base)};
}

} // namespace EVTSim::game
