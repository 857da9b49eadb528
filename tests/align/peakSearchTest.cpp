// The peak search on the curves a receiver's detector gives against its
// front end filter value: quantised, with flat tops, peaks at a range end,
// and readings that fall as the signal grows.
#include "align/peakSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using namespace align;

namespace {

// A detector that reads lower for a stronger signal (DAC steps), with the
// filter losing 0.01 dB per step squared away from its peak, at most 40 dB.
double quantisedDetector(int value, int peak) {
    const double loss = std::min(0.01 * (value - peak) * (value - peak), 40.0);
    return std::round(59.46 + 1.33 * loss);
}

struct peakCase {
    std::string name;
    std::function<double(int)> curve;
    int start;
    searchRange range;
    int stronger;
    int lowest; // the values that count as the peak's middle
    int highest;
};

} // namespace

TEST(PeakSearch, FindsTheMiddleOfTheStrongestReadings) {
    const peakCase cases[] = {
        {"narrow quantised peak, start below",
         [](int v) { return quantisedDetector(v, 42); },
         38,
         {0, 255, 30},
         -1,
         41,
         43},
        {"narrow quantised peak, start far above",
         [](int v) { return quantisedDetector(v, 20); },
         250,
         {0, 255, 30},
         -1,
         19,
         21},
        {"wide flat top",
         [](int v) { return v >= 100 && v <= 140 ? 10.0 : 10.0 - std::abs(v - 120) / 8; },
         60,
         {0, 255, 30},
         1,
         119,
         121},
        {"peak at the lowest value", [](int v) { return 200.0 - v; }, 90, {0, 127, 30}, 1, 0, 0},
        {"peak at the highest value, smaller is stronger",
         [](int v) { return 255.0 - v; },
         10,
         {0, 127, 30},
         -1,
         127,
         127},
        {"flat everywhere: the held value stays", [](int) { return 7.0; }, 64, {0, 255, 30}, 1, 64, 64},
    };
    for (const peakCase& c : cases) {
        SCOPED_TRACE(c.name);
        int readings = 0;
        const peakOutcome out = searchPeak(c.start, c.range, c.stronger, [&](int v) {
            EXPECT_GE(v, c.range.minimum);
            EXPECT_LE(v, c.range.maximum);
            ++readings;
            return c.curve(v);
        });
        EXPECT_GE(out.value, c.lowest);
        EXPECT_LE(out.value, c.highest);
        EXPECT_EQ(out.reading, c.curve(out.value));
        EXPECT_LE(readings, c.range.maxReadings);
        EXPECT_EQ(static_cast<std::size_t>(readings), out.probes.size());
        // No value is read twice.
        for (std::size_t i = 0; i < out.probes.size(); ++i)
            for (std::size_t j = i + 1; j < out.probes.size(); ++j)
                EXPECT_NE(out.probes[i].value, out.probes[j].value);
    }
}

TEST(PeakSearch, ASpentBudgetGivesTheBestValueRead) {
    for (int budget : {1, 2, 5}) {
        SCOPED_TRACE(budget);
        const auto curve = [](int v) { return quantisedDetector(v, 150); };
        const peakOutcome out = searchPeak(40, {0, 255, budget}, -1, curve);
        ASSERT_FALSE(out.probes.empty());
        EXPECT_LE(static_cast<int>(out.probes.size()), budget);
        const auto best =
            std::min_element(out.probes.begin(), out.probes.end(),
                             [](const probe& a, const probe& b) { return a.reading < b.reading; });
        EXPECT_EQ(out.reading, best->reading);
        EXPECT_TRUE(std::any_of(out.probes.begin(), out.probes.end(),
                                [&](const probe& p) { return p.value == out.value; }));
        if (budget == 1) {
            EXPECT_EQ(out.value, 40); // a test-only reading of the held value
        }
    }
}
