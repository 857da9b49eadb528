// The search on response curves of the shapes a radio shows: straight,
// falling, saturating, humped, and one that never reaches the window.
#include "align/pointSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace align;

namespace {

struct curveCase {
    std::string name;
    std::function<double(int)> curve;
    int start;
    limitWindow window;
    bool reachable;
    int maxReadings;           // a bound on the readings the search may need
    double nominalSlope = 0.0; // the procedure's usual slope, if any
};

// Output power of a PA that saturates at 6 W.
double saturating(int v) {
    return 6.0 * (1.0 - std::exp(-v / 40.0));
}

// The same with a test set's reading noise (fixed, so the case repeats).
double noisySaturating(int v) {
    return saturating(v) + 0.08 * std::sin(v * 12.9898);
}

double humped(int v) {
    return 5.0 - std::pow((v - 60) / 20.0, 2);
}

} // namespace

TEST(PointSearch, FindsTheWindowOrReportsTheClosestReading) {
    const curveCase cases[] = {
        {"rising line", [](int v) { return 0.05 * v; }, 20, {4.85, 5.0, 5.15}, true, 3},
        {"falling line", [](int v) { return 500.0 - 8.0 * v; }, 10, {-50.0, 0.0, 50.0}, true, 3},
        // The blind second probe goes the wrong way: that gives the direction,
        // it is no reason to look elsewhere in the range.
        {"falling line, held value beyond the window",
         [](int v) { return 500.0 - 8.0 * v; },
         100,
         {-50.0, 0.0, 50.0},
         true,
         3},
        {"saturating", saturating, 10, {4.85, 5.0, 5.15}, true, 6},
        {"start above the window", saturating, 127, {0.95, 1.0, 1.05}, true, 6},
        {"beyond saturation", saturating, 60, {6.5, 6.6, 6.7}, false, 10},
        {"humped, start on the falling side", humped, 110, {3.9, 4.0, 4.1}, true, 10},
        {"humped, a usual slope of the wrong sign", humped, 110, {3.9, 4.0, 4.1}, true, 10, 0.05},
        {"noisy saturating", noisySaturating, 10, {4.85, 5.0, 5.15}, true, 6},
        // Near the top the noise outweighs the slope: a step that seems to
        // lead out of the range proves nothing.
        {"noisy saturating, start at the top", noisySaturating, 127, {4.85, 5.0, 5.15}, true, 6},
        {"flat", [](int) { return 1.0; }, 40, {4.9, 5.0, 5.1}, false, 10},
    };
    for (const curveCase& c : cases) {
        SCOPED_TRACE(c.name);
        int readings = 0;
        const auto measure = [&](int v) {
            ++readings;
            return c.curve(v);
        };
        const searchOutcome out =
            searchPoint(c.start, c.window, {0, 127, 10}, std::nullopt, measure, c.nominalSlope);
        EXPECT_EQ(out.withinLimits, c.reachable);
        EXPECT_EQ(readings, static_cast<int>(out.probes.size()));
        EXPECT_LE(readings, c.maxReadings);
        EXPECT_DOUBLE_EQ(out.reading, c.curve(out.value));
        if (c.reachable) {
            EXPECT_TRUE(c.window.contains(out.reading));
            // The value reported is the one read last: nothing outside the
            // window can be stored.
            EXPECT_EQ(out.value, out.probes.back().value);
        } else {
            for (const probe& p : out.probes)
                EXPECT_LE(c.window.distance(out.reading), c.window.distance(p.reading));
        }
        for (const probe& p : out.probes) {
            EXPECT_GE(p.value, 0);
            EXPECT_LE(p.value, 127);
        }
    }
}

TEST(PointSearch, ALearnedSlopeSavesTheSecondProbe) {
    // Neighbouring points differ a little; what the first learned serves the
    // next, which starts about as far from its window. On a saturating curve
    // the slope near the window alone would overshoot from there.
    const struct {
        const char* name;
        std::function<double(int)> curve;
        int start;
    } cases[] = {
        {"line", [](int v) { return 0.05 * v; }, 30},
        {"saturating", saturating, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const limitWindow window{4.85, 5.0, 5.15};
        const searchOutcome first = searchPoint(c.start, window, {0, 127, 10}, std::nullopt, c.curve);
        ASSERT_TRUE(first.withinLimits);
        ASSERT_TRUE(first.slope);
        const auto next = [&](int v) { return 1.03 * c.curve(v); };
        const searchOutcome second = searchPoint(c.start, window, {0, 127, 10}, first.slope, next);
        EXPECT_TRUE(second.withinLimits);
        EXPECT_EQ(second.probes.size(), 2u);
    }
}

TEST(PointSearch, TheUsualSlopeAimsTheSecondProbeAndAWrongOneCostsLittle) {
    // A signalling deviation softpot: 32 steps to about 4.5 kHz, held at 3 kHz.
    const auto deviation = [](int v) { return 4500.0 * std::tanh(v / 20.0); };
    const limitWindow window{1850.0, 2000.0, 2150.0};
    const struct {
        const char* name;
        double nominal;
        int maxReadings;
    } cases[] = {
        {"about right", 150.0, 2},
        {"none: a blind step", 0.0, 4},
        {"a fifth of the real one: to the range end", 30.0, 4},
        {"three times the real one", 450.0, 3},
        {"the wrong sign", -150.0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const searchOutcome out = searchPoint(16, window, {0, 31, 10}, std::nullopt, deviation, c.nominal);
        EXPECT_TRUE(out.withinLimits);
        EXPECT_EQ(out.value, out.probes.back().value);
        EXPECT_LE(out.probes.size(), static_cast<std::size_t>(c.maxReadings));
    }
}

TEST(PointSearch, AHeldValueWithinTheWindowTakesOneReading) {
    const searchOutcome out =
        searchPoint(100, {4.85, 5.0, 5.15}, {0, 127, 10}, std::nullopt, [](int v) { return 0.05 * v; });
    EXPECT_TRUE(out.withinLimits);
    EXPECT_EQ(out.probes.size(), 1u);
    EXPECT_EQ(out.value, 100);
}

TEST(PointSearch, AWindowBetweenTwoNeighbouringValuesFails) {
    // Steps of 0.5 W: no value reads within 5.0 +- 0.1.
    const searchOutcome out =
        searchPoint(0, {4.9, 5.0, 5.1}, {0, 127, 10}, std::nullopt, [](int v) { return 0.5 * v + 0.25; });
    EXPECT_FALSE(out.withinLimits);
    EXPECT_TRUE(out.value == 9 || out.value == 10);
}
