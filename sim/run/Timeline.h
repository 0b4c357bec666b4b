#pragma once

#include <chrono>
#include <string>

namespace EVTSim {

// Time-stamped events of a run: "t=0.30s  boostpack  18.0/100 (boosting)". Events come from the game loop and
// from plugin threads calling into the game, so the time is measured from one shared start.
class Timeline {
public:
    explicit Timeline(bool quiet) : quiet_(quiet) {}

    void start() { start_ = std::chrono::steady_clock::now(); }
    std::chrono::steady_clock::time_point start_time() const { return start_; }
    double elapsed_seconds() const;

    void event(double seconds, const std::string& text) const;
    void event_now(const std::string& text) const { event(elapsed_seconds(), text); }

    // The local time of day as the plugin's log writes it, "HH:MM:SS.mmm", to set an event beside a log line.
    static std::string time_of_day();

private:
    bool quiet_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace EVTSim
