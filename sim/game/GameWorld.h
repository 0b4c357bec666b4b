#pragma once

#include "game/GameObjects.h"
#include "run/FuelChart.h"
#include "run/Options.h"
#include "run/Timeline.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace EVTSim::game {

struct CallCounts {
    unsigned read = 0;
    unsigned maximum = 0;
    unsigned write = 0;
    unsigned refills = 0;
};

// What one value owner holds: a single fuel value and the record that names it.
struct OwnerState {
    std::string label;
    const GameRecord* record = nullptr;
    float current = 0.0f;
    float maximum = 0.0f;
    CallCounts calls;
    bool reportedUnexpected = false;
};

// The simulated game's state: the two records, the player and the ships with their fuel values, and counters
// of every call a plugin makes. Plugin workers call in from their own threads, so every access takes the
// lock.
class GameWorld {
public:
    GameWorld(const GameOptions& options, const Timeline& timeline, const ValueOwnerTable* table);

    GameObject* player() { return &player_.object; }

    // Operations a plugin reaches through the game's addresses.
    GameRecord* lookup_record(std::uint32_t id);
    GameObject* current_ship(const GameObject* actor, bool flag);
    float read_value(ValueOwner* owner, const GameRecord* record, bool maximum);
    void write_value(ValueOwner* owner, const GameRecord* record, float value);
    void unexpected_slot(ValueOwner* owner, int slot);

    // The game's clock, set by the play loop at each tick. The picture of the run places the plugin's writes
    // at the tick they came in, not at the moment the worker happened to run, so that the same settings draw
    // the same picture as long as the plugin answers within a tick.
    void set_game_time(double seconds);
    // The game's own moves, made by the play loop at the given time.
    void boost(double seconds, float drain);
    void jump(double seconds, float cost);
    void switch_ship(double seconds);
    // Notes the thresholds of the settings file as saved at the given time, for the picture of the run.
    void note_settings_saved(double seconds);
    void print_start();
    // Whether the records have come to exist: the first lookup after --load-after found one.
    bool data_loaded();

    void print_summary();
    // Everything that happened to the boostpack and the current ship so far, for the picture of the run.
    FuelHistory history();

private:
    struct Body {
        GameObject object{};
        OwnerState state;
    };

    void init_body(Body& body, std::string label, const GameRecord* record, FuelValue fuel);
    // Whether the owner and record belong together; reports the first mismatch per owner.
    bool expected(ValueOwner* owner, const GameRecord* record, const char* operation);
    std::string ship_label() const;
    // The track a value owner's changes go to: the player's, the current ship's, or none for another ship.
    FuelTrack* track_of(const OwnerState& state);

    const GameOptions options_;
    const Timeline& timeline_;
    std::mutex lock_;

    GameRecord boostpack_fuel_{kBoostpackFuelId, "BFuel"};
    GameRecord ship_fuel_{kShipFuelId, "SFuel"};
    Body player_;
    std::vector<std::unique_ptr<Body>> ships_;
    std::size_t current_ship_ = 0;
    FuelHistory history_;
    double game_seconds_ = 0.0;

    unsigned lookups_ = 0;
    unsigned null_lookups_ = 0;
    bool loaded_reported_ = false;
    unsigned ship_queries_ = 0;
    unsigned bad_ship_queries_ = 0;
    unsigned unexpected_calls_ = 0;
};

} // namespace EVTSim::game
