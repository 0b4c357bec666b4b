/*
 * Keeps the fuel of the player and the ships, answers the plugin's calls on it and records what
 * happens for the log, the history and the summary. Plugin threads come in through lookup_record,
 * current_ship, read_value and write_value, while the tick loop drains fuel with boost and jump
 * and changes ships with switch_ship. Both sides touch the same states, so these methods hold
 * lock_; the helpers expected, track_of and ship_label take no lock and count on the caller
 * holding it. print_start seeds the history at time zero, so it belongs before the first tick.
 */
#include "game/GameWorld.h"

#include "run/Console.h"

#include <algorithm>
#include <cstdint>

namespace EVTSim::game {

namespace {

// "ship 1  2.0/2": a fuel as every event about it begins.
std::string FuelLevel(const OwnerState& state) {
    return state.label + "  " + FormatValue(state.current) + "/" + FormatShort(state.maximum);
}

} // namespace

GameWorld::GameWorld(const GameOptions& options, const Timeline& timeline, const ValueOwnerTable* table)
    : options_(options), timeline_(timeline) {
    init_body(player_, "boostpack", &boostpack_fuel_, options.boost);
    player_.object.valueOwner.table = table;
    for (std::uint32_t index = 0; index < options.ships; ++index) {
        // Each ship is allocated on its own, so its address stays valid for the plugin while
        // ships_ grows.
        auto ship = std::make_unique<Body>();
        init_body(*ship, Format("ship %u", index + 1), &ship_fuel_, options.shipFuel);
        ship->object.valueOwner.table = table;
        ships_.push_back(std::move(ship));
    }
    history_.boostpack.maximum = options.boost.maximum;
    history_.ship.maximum = options.shipFuel.maximum;
}

void GameWorld::init_body(Body& body, std::string label, const GameRecord* record, FuelValue fuel) {
    body.state.label = std::move(label);
    body.state.record = record;
    body.state.current = fuel.current;
    body.state.maximum = fuel.maximum;
    // The object points into its own Body, so a Body must not be copied or moved after this.
    body.object.valueOwner.state = &body.state;
}

GameRecord* GameWorld::lookup_record(std::uint32_t id) {
    const std::lock_guard guard(lock_);
    ++lookups_;
    GameRecord* answer = nullptr;
    // With loadAfter at 3, lookups 1 to 3 get null whatever they ask for, and the fourth is the
    // first that can succeed.
    if (lookups_ > options_.loadAfter) {
        answer = id == kBoostpackFuelId ? &boostpack_fuel_ : id == kShipFuelId ? &ship_fuel_ : nullptr;
    }
    if (answer == nullptr) {
        ++null_lookups_;
    } else if (!loaded_reported_) {
        // Set by the first lookup that finds a record; data_loaded reports this flag to the tick
        // loop.
        loaded_reported_ = true;
        timeline_.event_now(Format("data loaded (record lookup %u)", lookups_));
    }
    return answer;
}

GameObject* GameWorld::current_ship(const GameObject* actor, bool flag) {
    const std::lock_guard guard(lock_);
    ++ship_queries_;
    // The only accepted call passes the player's own object and a true flag; others are counted
    // and get null.
    if (actor != &player_.object || !flag) {
        ++bad_ship_queries_;
        return nullptr;
    }
    return options_.noShip ? nullptr : &ships_[current_ship_]->object;
}

// Compares addresses, not form ids, so a plugin must pass the very record that lookup_record
// returned. A mismatch is counted each time but logged once per owner, which keeps a polling
// plugin from flooding the log.
bool GameWorld::expected(ValueOwner* owner, const GameRecord* record, const char* operation) {
    if (record == owner->state->record) {
        return true;
    }
    ++unexpected_calls_;
    if (!owner->state->reportedUnexpected) {
        owner->state->reportedUnexpected = true;
        timeline_.event_now(Format("unexpected call: %s on %s with record %p", operation,
                                   owner->state->label.c_str(), static_cast<const void*>(record)));
    }
    return false;
}

float GameWorld::read_value(ValueOwner* owner, const GameRecord* record, bool maximum) {
    const std::lock_guard guard(lock_);
    OwnerState& state = *owner->state;
    // Counted before the record is checked, so an unexpected read shows up in these totals as
    // well.
    ++(maximum ? state.calls.maximum : state.calls.read);
    if (!expected(owner, record, maximum ? "ReadMaximum" : "ReadValue")) {
        return 0.0f;
    }
    return maximum ? state.maximum : state.current;
}

void GameWorld::write_value(ValueOwner* owner, const GameRecord* record, float value) {
    const std::lock_guard guard(lock_);
    OwnerState& state = *owner->state;
    ++state.calls.write;
    if (!expected(owner, record, "WriteValue")) {
        return;
    }
    const float before = state.current;
    state.current = value;
    // Only a rise counts as a refill: 0.5 to 2.0 does, while writing the same or a lower value is
    // logged as a plain write.
    const bool raised = value > before;
    state.calls.refills += raised ? 1 : 0;
    // A ship that is not the current one has no track; its fuel still changes and the write is
    // still logged.
    if (FuelTrack* track = track_of(state)) {
        // Stamped with the time of the latest tick, the same clock boost and jump use, so times
        // within a track do not run backwards.
        track->points.push_back({game_seconds_, value});
        if (raised) {
            track->refills.push_back({game_seconds_, before, value});
        }
    }
    timeline_.event_now(state.label + "  " + FormatValue(before) + " -> " + FormatValue(value) +
                        (raised ? "  topped up by plugin" : "  written by plugin"));
}

// Unlike a wrong record, a call to an unused slot is logged every time.
void GameWorld::unexpected_slot(ValueOwner* owner, int slot) {
    const std::lock_guard guard(lock_);
    ++unexpected_calls_;
    timeline_.event_now(Format("unexpected call: slot %d on %s", slot, owner->state->label.c_str()));
}

void GameWorld::set_game_time(double seconds) {
    const std::lock_guard guard(lock_);
    game_seconds_ = seconds;
}

void GameWorld::boost(double seconds, float drain) {
    const std::lock_guard guard(lock_);
    OwnerState& state = player_.state;
    // Written as negated comparisons so that NaN, which a plugin could write, also returns here.
    // An empty boostpack adds no more points or events until it is refilled.
    if (!(state.current > 0.0f) || !(drain > 0.0f)) {
        return;
    }
    // Clamped at zero: 3 left with a drain of 5 gives 0 and the "(empty)" event.
    state.current = std::max(0.0f, state.current - drain);
    history_.boostpack.points.push_back({seconds, state.current});
    timeline_.event(seconds, FuelLevel(state) + (state.current > 0.0f ? " (boosting)" : " (empty)"));
}

void GameWorld::jump(double seconds, float cost) {
    const std::lock_guard guard(lock_);
    if (options_.noShip) {
        return;
    }
    OwnerState& state = ships_[current_ship_]->state;
    // Fuel equal to the cost is enough and leaves 0. A skipped jump changes no fuel and adds no
    // history point.
    if (state.current >= cost) {
        state.current -= cost;
        history_.ship.points.push_back({seconds, state.current});
        timeline_.event(seconds, FuelLevel(state) + " (jump)");
    } else {
        timeline_.event(seconds, state.label + "  jump skipped, fuel " + FormatValue(state.current) + "/" +
                                     FormatShort(state.maximum) + " below cost " + FormatShort(cost));
    }
}

void GameWorld::switch_ship(double seconds) {
    const std::lock_guard guard(lock_);
    // Wraps round: with three ships, index 2 is followed by 0. There must be at least one ship;
    // Play calls this only with more than one.
    current_ship_ = (current_ship_ + 1) % ships_.size();
    timeline_.event(seconds, "switched to " + ship_label());
    // The ships share one track, so the new ship's level is added at the moment of the switch.
    history_.ship.points.push_back({seconds, ships_[current_ship_]->state.current});
}

void GameWorld::note_settings_saved(double seconds) {
    // Read before the lock, which the plugin's workers wait on whenever they call into the game.
    const Thresholds thresholds = ReadThresholds();
    const std::lock_guard guard(lock_);
    history_.thresholds.push_back({seconds, thresholds});
}

// Finds the track by the state's address; null means the history does not follow this owner.
FuelTrack* GameWorld::track_of(const OwnerState& state) {
    if (&state == &player_.state) {
        return &history_.boostpack;
    }
    if (!options_.noShip && &state == &ships_[current_ship_]->state) {
        return &history_.ship;
    }
    return nullptr;
}

bool GameWorld::data_loaded() {
    const std::lock_guard guard(lock_);
    return loaded_reported_;
}

// Returns a copy made under the lock, so the caller can use it while plugin threads go on writing.
FuelHistory GameWorld::history() {
    const std::lock_guard guard(lock_);
    return history_;
}

std::string GameWorld::ship_label() const {
    return options_.noShip ? std::string("no ship") : ships_[current_ship_]->state.label;
}

void GameWorld::print_start() {
    const std::lock_guard guard(lock_);
    // In decimal, as the plugin logs the pointers it found.
    console::Line(Format("game: player at %llu, BFuel record at %llu, SFuel record at %llu",
                         static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&player_.object)),
                         static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&boostpack_fuel_)),
                         static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&ship_fuel_))));
    const auto show = [&](const OwnerState& state) { timeline_.event(0.0, FuelLevel(state) + " (start)"); };
    show(player_.state);
    for (const auto& ship : ships_) {
        show(ship->state);
    }
    // These starting points give each track a level before its first change. A second call would
    // add them again.
    history_.boostpack.points.push_back({0.0, player_.state.current});
    if (!options_.noShip) {
        history_.ship.points.push_back({0.0, ships_[current_ship_]->state.current});
    }
    history_.thresholds.push_back({0.0, ReadThresholds()});
    timeline_.event(0.0, "current ship: " + ship_label());
}

void GameWorld::print_summary() {
    const std::lock_guard guard(lock_);
    const auto final = [](const OwnerState& state) {
        return FormatShort(state.current) + "/" + FormatShort(state.maximum);
    };
    console::Line("final boostpack " + final(player_.state));
    console::Line("final ship " + final(ships_[current_ship_]->state));
    // Sums the calls over all ships, not just the current one: 3 reads on one and 4 on another
    // print as read=7.
    CallCounts ship;
    for (std::size_t index = 0; index < ships_.size(); ++index) {
        const auto& body = ships_[index];
        if (ships_.size() > 1) {
            console::Line(Format("final ship #%zu ", index + 1) + final(body->state));
        }
        ship.read += body->state.calls.read;
        ship.maximum += body->state.calls.maximum;
        ship.write += body->state.calls.write;
        ship.refills += body->state.calls.refills;
    }
    const CallCounts& boostpack = player_.state.calls;
    console::Line(Format("calls boostpack: read=%u max=%u write=%u", boostpack.read, boostpack.maximum,
                         boostpack.write));
    console::Line(Format("calls ship: read=%u max=%u write=%u", ship.read, ship.maximum, ship.write));
    console::Line(Format("refills boostpack=%u ship=%u", boostpack.refills, ship.refills));
    console::Line(Format("unexpected calls: %u", unexpected_calls_));
    console::Line(Format("record lookups: %u (null %u)", lookups_, null_lookups_));
    console::Line(Format("ship queries: %u (unexpected arguments %u)", ship_queries_, bad_ship_queries_));
}

} // namespace EVTSim::game
