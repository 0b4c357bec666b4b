/*
 * Measures seconds since start_ on the steady clock and prints events under the time their caller
 * gives, unless quiet_ is set.
 */
#include "Timeline.h"

#include "Console.h"

namespace EVTSim {

double Timeline::ElapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Timeline::Event(double seconds, const std::string& text) const {
    if (!quiet_) {
        console::Line(Format("t=%.2fs  ", seconds) + text);
    }
}

} // namespace EVTSim
