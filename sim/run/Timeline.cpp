#include "run/Timeline.h"

#include "run/Console.h"

#include <ctime>

namespace EVTSim {

double Timeline::elapsed_seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Timeline::event(double seconds, const std::string& text) const {
    if (!quiet_) {
        console::Line(Format("t=%.2fs  ", seconds) + text);
    }
}

std::string Timeline::time_of_day() {
    // Read as the log library reads it: the system clock, turned into local time by the C runtime.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::tm* local = std::localtime(&seconds);
    if (local == nullptr) {
        return "??:??:??.???";
    }
    return Format("%02d:%02d:%02d.%03d", local->tm_hour, local->tm_min, local->tm_sec,
                  static_cast<int>(milliseconds));
}

} // namespace EVTSim
