/*
 * Calls into the game in two ways: fixed functions and data are found through address library
 * identifiers, while operations on a value owner go through the function table that the owner
 * points to. Resolve and Slot turn an address into a typed function pointer, so the signatures
 * declared here must match the game's.
 */
#include "GameOperations.h"

#include "REL/ID.h"

namespace EVTProcess::game {
namespace {

using RecordLookupFunction = void* (*)(std::uint32_t recordId);
using CurrentShipFunction = void* (*)(void* actor, bool unknown);
using ReadFunction = float (*)(void* owner, void* record);
using WriteFunction = void (*)(void* owner, void* record, float value);

constexpr std::size_t kReadValueSlot = 1;
constexpr std::size_t kReadMaximumSlot = 3;
constexpr std::size_t kWriteValueSlot = 9;

template <class Function> Function Resolve(std::uint64_t id) {
    return reinterpret_cast<Function>(REL::ID(id).address(REL::Use::code));
}

template <class Function> Function Slot(void* owner, std::size_t slot) {
    // The owner's first word is the table's address, and entries are 8 bytes in a 64-bit process:
    // slot 3 lies at byte 24. The owner is read unchecked, so it must not be null.
    const auto* table = *static_cast<const std::uintptr_t* const*>(owner);
    return reinterpret_cast<Function>(table[slot]);
}

} // namespace

void* LookupRecord(std::uint32_t recordId) {
    return Resolve<RecordLookupFunction>(kRecordLookupId)(recordId);
}

void* PlayerObject() {
    // Resolved once per process; the variable itself is read at every call.
    static void* const* const variable =
        reinterpret_cast<void* const*>(REL::ID(kPlayerVariableId).address(REL::Use::data));
    // The variable holds a pointer to the player, which may be null.
    return *variable;
}

void* CurrentShip(void* actor) {
    return Resolve<CurrentShipFunction>(kCurrentShipId)(actor, true);
}

float ReadValue(void* owner, void* record) {
    return Slot<ReadFunction>(owner, kReadValueSlot)(owner, record);
}

float ReadMaximum(void* owner, void* record) {
    return Slot<ReadFunction>(owner, kReadMaximumSlot)(owner, record);
}

void WriteValue(void* owner, void* record, float value) {
    Slot<WriteFunction>(owner, kWriteValueSlot)(owner, record, value);
}

} // namespace EVTProcess::game
