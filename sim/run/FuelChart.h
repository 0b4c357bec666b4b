#pragma once

#include "run/SettingsFile.h"

#include <filesystem>
#include <vector>

namespace EVTSim {

// One fuel over a run: its value after every change, and the changes that were the plugin's refills.
struct FuelTrack {
    struct Point {
        double seconds;
        float value;
    };
    struct Refill {
        double seconds;
        float before;
        float after;
    };
    float maximum = 0.0f;
    std::vector<Point> points;
    std::vector<Refill> refills;
};

// What the picture of a run shows: the boostpack, the current ship, and the thresholds from the settings
// file, which change when it is edited.
struct FuelHistory {
    struct ThresholdsFrom {
        double seconds;
        Thresholds thresholds;
    };
    FuelTrack boostpack;
    FuelTrack ship;
    std::vector<ThresholdsFrom> thresholds;
};

// Draws both fuels over the run's time as an SVG picture, one panel each: the value as a line, the
// thresholds as dashed lines and every refill marked. False when the file cannot be written.
bool WriteFuelChart(const std::filesystem::path& file, const FuelHistory& history, double endSeconds);

} // namespace EVTSim
