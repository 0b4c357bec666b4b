#include "FuelKeeper.h"

#include "GameOperations.h"
#include "Refill.h"
#include "SFSE/Logger.h"
#include "SFSE/Windows/Process.h"
#include "Settings.h"

#include <algorithm>
#include <chrono>

namespace EVTProcess {
namespace {

using SFSE::log::emit;
using SFSE::log::Level;

// The longest the worker sleeps at a time, so that neither a long pause nor a late look keeps an edited
// settings file from applying.
constexpr std::chrono::milliseconds kLongestSlice{1000};

// Sleeps the part of the pause that is left, cut where the settings watcher wants to look next: the file is
// looked at on time whatever the pause, and a pause edited meanwhile counts at once, from the pause's start.
// A negative pause is taken as none: the worker goes on, only yielding between passes.
void Pause() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (;;) {
        const Clock::time_point nextLook = EVTSettings::WatchSettings();
        const std::int32_t milliseconds = EVTSettings::sleepTime;
        if (milliseconds <= 0) {
            SFSE::windows::pause_thread(0);
            return;
        }
        const Clock::time_point now = Clock::now();
        const Clock::time_point end = start + std::chrono::milliseconds(milliseconds);
        if (now >= end) {
            return;
        }
        // A look that another worker is making right now is due already: try again a moment later.
        const Clock::time_point wake =
            std::min({end, std::max(nextLook, now + std::chrono::milliseconds(1)), now + kLongestSlice});
        SFSE::windows::pause_thread(
            static_cast<std::uint32_t>(std::chrono::ceil<std::chrono::milliseconds>(wake - now).count()));
    }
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
    static constexpr SFSE::log::FailureNotice notice{Level::info, "Fuel keeper stopped",
                                                     "Fuel keeper stopped by an unknown error"};
    unsigned long result = 1;
    SFSE::log::run_guarded(notice, [&] { result = KeepFuelToppedUp(); });
    return result;
}

} // namespace EVTProcess
