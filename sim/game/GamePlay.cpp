#include "game/GamePlay.h"

#include "game/SettingsEditor.h"

#include <thread>

namespace EVTSim::game {

namespace {

// Whether a multiple of the interval lies in (previous, now].
bool Crossed(std::uint32_t interval, std::uint64_t previousMs, std::uint64_t nowMs) {
    return interval != 0 && nowMs / interval > previousMs / interval;
}

} // namespace

void Play(GameWorld& world, const GameOptions& options, const Timeline& timeline,
          const std::function<void()>& afterDataLoad) {
    const auto start = timeline.start_time();
    const SettingsEditor editor(world, options, timeline);
    bool dataLoadSeen = false;
    // No move falls on the end itself, so a plugin has at least one tick to answer the last one.
    for (std::uint64_t tick = 1; tick * options.tickMs < options.durationMs; ++tick) {
        const std::uint64_t nowMs = tick * options.tickMs;
        const std::uint64_t previousMs = nowMs - options.tickMs;
        std::this_thread::sleep_until(start + std::chrono::milliseconds(nowMs));
        const double seconds = static_cast<double>(nowMs) / 1000.0;
        world.set_game_time(seconds);
        if (!dataLoadSeen && world.data_loaded()) {
            dataLoadSeen = true;
            afterDataLoad();
        }
        if (options.ships > 1 && Crossed(options.switchShipEveryMs, previousMs, nowMs)) {
            world.switch_ship(seconds);
        }
        if (!options.noDrain) {
            world.boost(seconds, options.boostDrain);
            if (Crossed(options.jumpEveryMs, previousMs, nowMs)) {
                world.jump(seconds, options.jumpCost);
            }
        }
    }
    std::this_thread::sleep_until(start + std::chrono::milliseconds(options.durationMs));
}

} // namespace EVTSim::game
