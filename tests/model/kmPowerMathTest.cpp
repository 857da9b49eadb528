// K and M from two power readings, their range check, and the powers stored
// values predict, for the scales of group F radios and of the others.
#include "model/kmPowerMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Quiet NaN, so the table can check that computeKM refuses a reading that is not a number instead
// of carrying it into K or M.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// Both groups share a slope scale of 2500 per DAC step; only the offset scale differs, so one K
// step moves the predicted root by 1/6.25 = 0.16 on group F and by 1/25 = 0.04 on the others.
TEST(kmPowerMath, ScalesByGroup) {
    EXPECT_EQ(kmScalesFor(true).slopeScale, 2500u);
    EXPECT_EQ(kmScalesFor(false).slopeScale, 2500u);
    EXPECT_FLOAT_EQ(kmScalesFor(true).offsetScale, 6.25f);
    EXPECT_FLOAT_EQ(kmScalesFor(false).offsetScale, 25.0f);
}

// Traced for other radios, 25 W at DAC 200 and 9 W at DAC 100 give roots 5 and 3, slope 2/100 =
// 0.02, M = 0.02 * 2500 = 50, offset 5 - 0.02 * 200 = 1 and K = 1 * 25 + 128 = 153. Group F
// subtracts the slope and has no 128 bias, so roots 3 and 5 give M = 50 and K = (3 + 4) * 6.25 =
// 43.75, rounded to 44.
TEST(kmPowerMath, KAndMFromTwoReadings) {
    struct Case {
        const char* name;
        bool groupF;
        double p1, p2;
        int d1, d2;
        bool accepted;
        int k, m; // K: offset byte (first on the wire), M: slope byte
    };
    // The M edge cases sit either side of 255: root 10.196 over 100 DAC steps gives M = 254.9,
    // taken as 255, while root 10.22 gives 255.5, above 255.
    const Case cases[] = {
        {"F, power falling with the DAC: negative slope refused", true, 25, 9, 200, 100, false, 0, 0},
        {"F, power rising with the DAC", true, 9, 25, 200, 100, true, 44, 50},
        {"other, power rising with the DAC", false, 25, 9, 200, 100, true, 153, 50},
        {"other, slope the wrong way: M below 0", false, 9, 25, 200, 100, false, 0, 0},
        {"F, blank fields (absent point)", true, 0, 0, 200, 100, true, 0, 0},
        {"other, blank fields (absent point)", false, 0, 0, 200, 100, true, 128, 0},
        {"other, K above 255", false, 400, 361, 200, 100, false, 0, 0},
        {"other, M above 255: a steep slope", false, 100, 1, 110, 100, false, 0, 0},
        {"F, M just inside 255", true, 0, 103.958416, 100, 0, true, 64, 255},
        {"F, M just above 255", true, 0, 104.4484, 100, 0, false, 0, 0},
        {"equal DACs measure nothing", false, 25, 9, 150, 150, false, 0, 0},
        {"a negative reading has no root", false, -4, 9, 200, 100, false, 0, 0},
        {"a reading that is not a number", true, 9, NaN, 200, 100, false, 0, 0},
        {"an enormous reading", false, 1e30, 9, 200, 100, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto km = computeKM(c.p1, c.p2, c.d1, c.d2, kmScalesFor(c.groupF));
        // Equal DACs, negative, NaN and enormous readings must all come back empty, never as
        // clamped bytes.
        ASSERT_EQ(km.has_value(), c.accepted);
        if (!km)
            continue;
        EXPECT_EQ(km->k, c.k);
        EXPECT_EQ(km->m, c.m);
        // K is the high byte of the wire value, so 44 and 50 give 44 * 256 + 50 = 11314.
        EXPECT_EQ(km->wireValue(), c.k * 256 + c.m);
    }
}

// What a stored pair predicts reproduces the readings it was computed from,
// within the rounding of the two bytes.
TEST(kmPowerMath, PredictionReproducesTheReadings) {
    struct Case {
        const char* name;
        bool groupF;
        double p1, p2;
        int d1, d2;
        // Group F needs a wider tolerance: its K of 44, rounded from 43.75, predicts 9.2416 and
        // 25.4016 W for readings of 9 and 25 W.
        float tolerance; // watts
    };
    const Case cases[] = {
        {"F", true, 9, 25, 200, 100, 0.5f},
        {"other", false, 25, 9, 200, 100, 0.001f},
        {"other, DAC 2 above DAC 1", false, 4, 16, 96, 148, 0.3f},
        {"F, DAC 2 above DAC 1", true, 20, 6, 96, 148, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kmScales scales = kmScalesFor(c.groupF);
        const auto km = computeKM(c.p1, c.p2, c.d1, c.d2, scales);
        ASSERT_TRUE(km.has_value());
        const kmPrediction p = predictPowers(km->k, km->m, c.d1, c.d2, scales);
        EXPECT_NEAR(p.power1, c.p1, c.tolerance);
        EXPECT_NEAR(p.power2, c.p2, c.tolerance);
    }
}

// With nothing stored, the 128 bias still applies on other radios: the root is (0 - 128) / 25 =
// -5.12, which squares to 26.2144 W at any DAC.
TEST(kmPowerMath, PredictionOfStoredValues) {
    struct Case {
        const char* name;
        bool groupF;
        int k, m, d1, d2;
        float power1, power2;
    };
    const Case cases[] = {
        // 153/50 at 200/100: sqrt P1 = 50/2500*200 + 25/25 = 5, sqrt P2 = 5 - 0.02*100 = 3.
        {"other", false, 153, 50, 200, 100, 25.0f, 9.0f},
        // 44/50 at 200/100: sqrt P1 = 44/6.25 - 0.02*200 = 3.04, sqrt P2 = 3.04 + 2 = 5.04.
        {"F: the slope is subtracted at DAC 1", true, 44, 50, 200, 100, 9.2416f, 25.4016f},
        {"nothing stored", false, 0, 0, 0, 0, 26.2144f, 26.2144f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kmPrediction p = predictPowers(c.k, c.m, c.d1, c.d2, kmScalesFor(c.groupF));
        EXPECT_NEAR(p.power1, c.power1, 1e-3f);
        EXPECT_NEAR(p.power2, c.power2, 1e-3f);
    }
}

// A reading is the leading number of the text: a leading space and a sign are accepted, trailing
// text or a second dot ends it, and empty or non-numeric text reads as 0.
TEST(kmPowerMath, ReadingsFromFieldTexts) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"25", 25.0}, {"9.5", 9.5}, {" 4.25", 4.25}, {".5", 0.5},  {"12W", 12.0},
                          {"", 0.0},    {"abc", 0.0}, {"1.2.3", 1.2},  {"-4", -4.0}, {"+3", 3.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(powerReading(c.text), c.value) << '"' << c.text << '"';
}
