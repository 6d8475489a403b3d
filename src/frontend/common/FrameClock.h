#pragma once
// The real time of a presented frame as the engine gets it: the display's period (or a
// whole number of periods) when the measured time is within a tenth of it, the measured
// time otherwise. Vsync jitter then leaves the game's time untouched, and replays hold
// runs of equal frame times instead of one number a frame.

#include <cmath>

namespace frontend {

inline double SnapFrameTime(double measured, double period) {
    if (!(period > 0.0) || !(measured > 0.0)) return measured;
    const double periods = std::round(measured / period);
    if (periods >= 1.0 && periods <= 8.0 && std::fabs(measured - periods * period) < 0.1 * period)
        return periods * period;
    return measured;
}

} // namespace frontend
