#include "FuelKeeper.h"

#include "GameOperations.h"
#include "Refill.h"
#include "SFSE/Logger.h"
#include "SFSE/Windows/Process.h"
#include "Settings.h"
#include "SettingsWatcher.h"

namespace EVTProcess {
namespace {

using SFSE::log::emit;
using SFSE::log::Level;

// A negative pause is taken as none: the worker goes on, only yielding between passes. An edited settings
// file is taken up here, between two of this worker's passes.
void Pause() {
    EVTSettings::WatchSettings();
    const std::int32_t milliseconds = EVTSettings::sleepTime;
    SFSE::windows::pause_thread(milliseconds > 0 ? static_cast<std::uint32_t>(milliseconds) : 0);
}

void WaitForRecords() {
    for (;;) {
        if (game::LookupRecord(game::kBoostpackFuelRecord) != nullptr &&
            game::LookupRecord(game::kShipFuelRecord) != nullptr) {
            break;
        }
        Pause();
    }
    emit(Level::info, "Records {} and {} found, data loaded", game::kBoostpackFuelRecord,
         game::kShipFuelRecord);
}

void TopUp(void* owner, void* record, float threshold) {
    const float current = game::ReadValue(owner, record);
    const float maximum = game::ReadMaximum(owner, record);
    if (ShouldRefill(current, maximum, threshold)) {
        game::WriteValue(owner, record, maximum);
    }
}

unsigned long KeepFuelToppedUp() {
    WaitForRecords();

    void* const player = game::PlayerObject();
    void* const boostpackFuel = game::LookupRecord(game::kBoostpackFuelRecord);
    void* const shipFuel = game::LookupRecord(game::kShipFuelRecord);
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
        void* const ship = game::CurrentShip(player);
        if (EVTSettings::spaceshipEnabled && ship != nullptr) {
            TopUp(game::ValueOwner(ship), shipFuel, EVTSettings::spaceshipLowValue);
        }
        if (EVTSettings::boostpackEnabled) {
            TopUp(game::ValueOwner(player), boostpackFuel, EVTSettings::boostpackLowValue);
        }
        Pause();
    }
}

} // namespace

unsigned long __stdcall BoostpackThread(void*) {
    // An error escaping a thread's start routine would end the game; this one ends only the worker.
    static constexpr SFSE::log::FailureNotice kNotice{Level::info, "Fuel keeper stopped",
                                                      "Fuel keeper stopped by an unknown error"};
    unsigned long result = 1;
    SFSE::log::run_guarded(kNotice, [&] { result = KeepFuelToppedUp(); });
    return result;
}

} // namespace EVTProcess
