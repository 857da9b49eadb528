// The search for the value where a reading peaks: the front end filter is
// tuned to where the radio's detector reads the strongest signal, not to a
// target. Climbs from the held value with halving steps, then finds both
// edges of the flat top (readings are quantised, so the best reading holds
// over a stretch of values) and takes its middle. Pure, as pointSearch.
#pragma once

#include "align/pointSearch.h"

#include <vector>

namespace align {

struct peakOutcome {
    int value = 0;        // the middle of the stretch of best readings
    double reading = 0.0; // the best reading
    std::vector<probe> probes;
};

// `stronger` is +1 when a larger reading is the stronger signal, -1 when a
// smaller one is. At most range.maxReadings readings; at least one.
peakOutcome searchPeak(int start, const searchRange& range, int stronger, const readingAt& measure);

} // namespace align
