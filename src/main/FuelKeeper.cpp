#include "main/FuelKeeper.h"

#include "SFSE/Logger.h"
#include "WindowsInclude.h"
#include "main/GameOperations.h"
#include "main/Refill.h"
#include "main/Settings.h"
#include "main/SettingsWatcher.h"

#include <exception>

namespace EVTProcess {
namespace {

using SFSE::log::emit;
using SFSE::log::Level;

// A negative pause is taken as none: the worker goes on, only yielding between passes. An edited settings
// file is taken up here, between two of this worker's passes.
void Pause() {
    EVTSettings::WatchSettings();
    const std::int32_t milliseconds = EVTSettings::sleepTime;
    Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0);
}

void WaitForRecords() {
    for (;;) {
        if (Game::LookupRecord(Game::kBoostpackFuelRecord) != nullptr &&
            Game::LookupRecord(Game::kShipFuelRecord) != nullptr) {
            break;
        }
        Pause();
    }
    emit(Level::info, "Records {} and {} found, data loaded", Game::kBoostpackFuelRecord,
         Game::kShipFuelRecord);
}

void TopUp(void* owner, void* record, float threshold) {
    const float current = Game::ReadValue(owner, record);
    const float maximum = Game::ReadMaximum(owner, record);
    if (ShouldRefill(current, maximum, threshold)) {
        Game::WriteValue(owner, record, maximum);
    }
}

unsigned long KeepFuelToppedUp() {
    WaitForRecords();

    void* const player = Game::PlayerObject();
    void* const boostpackFuel = Game::LookupRecord(Game::kBoostpackFuelRecord);
    void* const shipFuel = Game::LookupRecord(Game::kShipFuelRecord);
    if (player == nullptr || boostpackFuel == nullptr || shipFuel == nullptr) {
        emit(Level::info,
             "Critical pointer(s) not found, Player = {}, BFuel = {}, SFuel = {}, perform a return",
             player != nullptr, boostpackFuel != nullptr, shipFuel != nullptr);
        return 1;
    }
    emit(Level::info, "Critical pointers found, Player = {}, BFuel = {}, SFuel = {}",
         reinterpret_cast<std::uintptr_t>(player), reinterpret_cast<std::uintptr_t>(boostpackFuel),
         reinterpret_cast<std::uintptr_t>(shipFuel));

    for (;;) {
        void* const ship = Game::CurrentShip(player);
        if (EVTSettings::spaceshipEnabled && ship != nullptr) {
            TopUp(Game::ValueOwner(ship), shipFuel, EVTSettings::spaceshipLowValue);
        }
        if (EVTSettings::boostpackEnabled) {
            TopUp(Game::ValueOwner(player), boostpackFuel, EVTSettings::boostpackLowValue);
        }
        Pause();
    }
}

} // namespace

unsigned long __stdcall BoostpackThread(void*) {
    // An error escaping a thread's start routine would end the game; this one ends only the worker.
    try {
        return KeepFuelToppedUp();
    } catch (const std::exception& failure) {
        emit(Level::info, "Fuel keeper stopped: {}", failure.what());
    } catch (...) {
        emit(Level::info, "Fuel keeper stopped by an unknown error");
    }
    return 1;
}

} // namespace EVTProcess
