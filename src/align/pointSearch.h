// The search for one point's softpot value: start from the value the radio
// holds, predict the value that meets the target from a slope (learned at
// the previous point, or from two probes at the first, the second aimed by
// the procedure's usual slope when it has one), correct with secant
// steps, and bisect once two readings bracket the target. Pure: the reading
// at a value comes from the caller, so the search is tested on curves.
#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace align {

struct limitWindow {
    double minimum = 0.0;
    double target = 0.0;
    double maximum = 0.0;
    bool contains(double reading) const { return reading >= minimum && reading <= maximum; }
    // How far outside the window a reading lies; 0 inside.
    double distance(double reading) const;
};

struct searchRange {
    int minimum = 0;
    int maximum = 127;
    int maxReadings = 10;
};

struct probe {
    int value = 0;
    double reading = 0.0;
};

struct searchOutcome {
    bool withinLimits = false;
    // Within: the value of the last reading, which lies in the window.
    // Otherwise: the value whose reading came closest to the window.
    int value = 0;
    double reading = 0.0;
    std::vector<probe> probes; // in the order taken
    // Reading change per softpot step near the result, for the next point.
    std::optional<double> slope;
};

using readingAt = std::function<double(int value)>;

// `measure` may throw (a stop, an instrument error); the search keeps no state.
// Without a learned slope, `nominalSlope` (the procedure's usual one; 0:
// none) aims the second probe; without either it is a blind step.
searchOutcome searchPoint(int start, const limitWindow& window, const searchRange& range,
                          std::optional<double> learnedSlope, const readingAt& measure,
                          double nominalSlope = 0.0);

} // namespace align
