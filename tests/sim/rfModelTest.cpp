// The simulated radio's RF model: what a test set measures of it, driven by
// the requests the tuning screens send.
#include "radioOnBench.h"
#include "sim/radioProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using sim::radioProfile;

namespace {

// The built-in profile names the tests loop over when a property must hold for every radio;
// radioOnBench loads each one by name.
const std::vector<std::string> PROFILES = {"portable", "portable-legacy", "mobile", "mobile-low-band"};

// Collects the 1-based numbers of the transmit points whose txPoints entry is non-zero, in
// ascending order; entries {5, 0, 7, ...} give {1, 3, ...}, so front() and back() are the lowest
// and highest present points.
std::vector<int> presentTxPoints(const radioProfile& p) {
    std::vector<int> points;
    for (int i = 0; i < sim::POINT_COUNT; ++i) {
        if (p.txPoints[static_cast<std::size_t>(i)] != 0) {
            // The array is 0-based, but channel() and the F labels in the messages count points
            // from 1.
            points.push_back(i + 1);
        }
    }
    return points;
}

// Keyed at `point` in the high-power test mode, power softpot written live.
double powerAt(radioOnBench& bench, int point, int value) {
    // Retuning on every call lets a test alternate between points and values freely, and the live
    // write then applies to the point just selected.
    bench.channel(point);
    bench.live(0, value);
    return bench.output().powerW;
}

} // namespace

// For each profile this sweeps the power softpot over its whole range at every present transmit
// point. Power must never fall, must flatten near the end, and the first and last points must
// saturate at different powers.
TEST(rfModel, PowerFollowsTheSoftpotAndSaturatesDifferentlyPerPoint) {
    for (const auto& name : PROFILES) {
        radioOnBench bench(name);
        const int top = static_cast<int>(bench.profile().limitFor(*sim::findSoftpotType(0)));
        // A power DAC that works the other way (negative scale) lowers the power as it rises.
        const double sign = bench.profile().rf.powerScale[0] < 0 ? -1 : 1;
        // low and high are the softpot ends that give the least and the most power, so with a
        // negative scale the sweep runs from top down to 0.
        const int low = sign > 0 ? 0 : top;
        const int high = sign > 0 ? top : 0;
        // Both test modes are set before keying, so powerAt finds the radio keyed in the
        // high-power test mode.
        bench.testMode(0, 0, 2);
        bench.testMode(129, 0, 2);
        bench.key(true);
        std::vector<double> saturation;
        for (int point : presentTxPoints(bench.profile())) {
            SCOPED_TRACE(name + " F" + std::to_string(point));
            double previous = -1;
            for (int step = 0; step <= 32; ++step) {
                // Multiplying before dividing makes step 32 land exactly on top. With top 255 and
                // a positive sign, step 16 gives 255 * 16 / 32 = 127, and with a negative sign it
                // gives 255 - 127 = 128.
                const int value = low + static_cast<int>(sign) * (top * step / 32);
                const double p = powerAt(bench, point, value);
                // The check is non-strict: flat stretches at saturation pass, but any drop fails,
                // and previous starts at -1 so the first reading always passes.
                EXPECT_GE(p, previous) << "value " << value;
                previous = p;
            }
            // Flattening towards the end: the last eighth of the range adds
            // clearly less than an eighth in the middle.
            const int eighth = top / 8;
            // The gain over the last eighth before the high end, measured in the direction of
            // rising power.
            const double endGain =
                powerAt(bench, point, high) - powerAt(bench, point, high - static_cast<int>(sign) * eighth);
            // The gain over an eighth of the same width that ends at the middle of the range.
            const double middleGain =
                powerAt(bench, point, low + static_cast<int>(sign) * top / 2) -
                powerAt(bench, point, low + static_cast<int>(sign) * (top / 2 - eighth));
            // The 0.75 factor demands a clear bend rather than rounding noise: if the middle
            // eighth adds 1.0 W, the last eighth must add under 0.75 W.
            EXPECT_LT(endGain, 0.75 * middleGain);
            saturation.push_back(powerAt(bench, point, high));
        }
        // Only the first and last present points are compared. Equal values would mean the model
        // saturates every point alike.
        EXPECT_NE(saturation.front(), saturation.back()) << name << ": every point saturates alike";
    }
}

// On the portable, this scans softpot values at each present point and checks which targets come
// within 0.15 W: 5 W and 1 W must be reached, and 6.5 W must not.
TEST(rfModel, PortablePowerTargetsAreReachableAndSomeAreNot) {
    radioOnBench bench("portable");
    bench.testMode(0, 0, 2);
    bench.key(true);
    struct Case {
        double targetW;
        bool reachable;
    };
    const Case cases[] = {{5.0, true}, {1.0, true}, {6.5, false}};
    for (int point : presentTxPoints(bench.profile())) {
        // The highest power the radio accepts at the point bounds the search.
        const int highest =
            static_cast<int>(bench.profile().softpots.at(28)[0][static_cast<std::size_t>(point - 1)]);
        for (const auto& c : cases) {
            bool reached = false;
            // The scan stops at the first value inside the 0.15 W window, which is needed because
            // integer softpot steps can jump over an exact target.
            for (int v = 0; v <= highest && !reached; ++v) {
                reached = std::abs(powerAt(bench, point, v) - c.targetW) <= 0.15;
            }
            EXPECT_EQ(reached, c.reachable) << c.targetW << " W at F" << point;
        }
    }
}

// For each present point, this reproduces the K and M screen's arithmetic from two power readings
// taken at the profile's two default DAC values, and checks that both results fit in a byte.
TEST(rfModel, MobileKAndMFromTheTwoDacReadingsFitTheirBytes) {
    // The K and M screen's computation (group F inverts the slope and uses
    // Mscale 6.25; others 25 and an offset of 128).
    struct Case {
        const char* profile;
        bool groupF;
    };
    for (const Case& c : {Case{"mobile", true}, Case{"mobile-low-band", false}}) {
        radioOnBench bench(c.profile);
        // d1 and d2 must differ, because their difference is the divisor of the slope below.
        const int d1 = bench.profile().dacDefaults[0];
        const int d2 = bench.profile().dacDefaults[1];
        bench.testMode(0, 2, 2);
        bench.key(true);
        for (int point : presentTxPoints(bench.profile())) {
            const double p1 = powerAt(bench, point, d1);
            const double p2 = powerAt(bench, point, d2);
            // The square root of power is proportional to voltage, so this is the slope of a
            // straight line in root-watts per DAC step. For example, 4 W at DAC 120 and 1 W at DAC
            // 60 give (2 - 1) / 60 ≈ 0.0167.
            double slope = (std::sqrt(p1) - std::sqrt(p2)) / (d1 - d2);
            double m = 0;
            if (c.groupF) {
                slope = -slope;
                // With the slope negated, this is the line's value at DAC 0, scaled by 6.25;
                // adding 0.5 rounds it when it is later taken as a byte.
                m = (std::sqrt(p1) + d1 * slope) * 6.25 + 0.5;
            } else {
                // The offset of 128 lets a negative intercept down to -128 / 25 = -5.12 still map
                // into 0..255.
                m = (std::sqrt(p1) - d1 * slope) * 25 + 128;
            }
            // With the example slope of 0.0167, K is 2500 * 0.0167 + 0.5 ≈ 42.2. A K of 256 or
            // more needs a slope of about 0.102 root-watts per step.
            const double k = 2500 * slope + 0.5;
            EXPECT_TRUE(k >= 0 && k < 256 && m >= 0 && m < 256)
                << c.profile << " F" << point << ": K " << k << ", M " << m << " from " << p1 << " W, " << p2
                << " W";
        }
    }
}

// For each profile, this sweeps the warp softpot (type 11) from 0 to 511 at the highest transmit
// point. The error must rise strictly from below -100 Hz to above +100 Hz and cross zero once, and
// after a reset the stored warp must still leave more than 5 Hz of error.
TEST(rfModel, ReferenceOscillatorErrorCrossesZeroInsideTheWarpRange) {
    for (const auto& name : PROFILES) {
        SCOPED_TRACE(name);
        radioOnBench bench(name);
        const int point = presentTxPoints(bench.profile()).back(); // where the screen tunes
        bench.testMode(0, 2, 2);
        bench.testMode(129, 2, 2);
        bench.channel(point);
        bench.key(true);
        // Writes the warp live and returns the carrier's offset from nominal in Hz, which is
        // positive when the carrier is above nominal.
        auto errorAt = [&](int warp) {
            bench.live(11, warp);
            const auto out = bench.output();
            return out.carrierHz - out.nominalHz;
        };
        int crossings = 0;
        double previous = errorAt(0);
        EXPECT_LT(previous, -100);
        for (int warp = 1; warp <= 511; ++warp) {
            const double e = errorAt(warp);
            EXPECT_GT(e, previous);
            // Counts the sign changes between neighbouring readings; a reading of exactly 0 counts
            // as non-negative.
            crossings += (previous < 0) != (e < 0) ? 1 : 0;
            previous = e;
        }
        EXPECT_GT(previous, 100);
        EXPECT_EQ(crossings, 1);
        // The stored warp is off by enough for the alignment to have work.
        bench.reset();
        // A reset dekeys the radio and drops the live warp, so the test mode, channel and key are
        // set again before the stored warp is read.
        bench.testMode(129, 2, 2);
        bench.channel(point);
        bench.key(true);
        const auto stored = bench.output();
        EXPECT_GT(std::abs(stored.carrierHz - stored.nominalHz), 5);
    }
}

// The error at F7 divided by the error at F1 must equal the ratio of their nominal frequencies, as
// a fixed fractional error gives: 2e-6 is 300 Hz at 150 MHz and 340 Hz at 170 MHz.
TEST(rfModel, FrequencyErrorScalesWithTheKeyedFrequency) {
    radioOnBench bench("portable");
    bench.testMode(129, 2, 2);
    bench.key(true);
    // The live warp is written before the channel changes and stays in use for both readings. It
    // also keeps the error at F1 away from zero, since that error divides below.
    bench.live(11, 400);
    bench.channel(1);
    const auto low = bench.output();
    bench.channel(7);
    const auto high = bench.output();
    EXPECT_NEAR((high.carrierHz - high.nominalHz) / (low.carrierHz - low.nominalHz),
                high.nominalHz / low.nominalHz, 1e-9);
}

// Tracks which power value is in use across keying, live writes, stores and a reset.
TEST(rfModel, CarrierOnlyWhileKeyedLiveValueUntilStoredOrReset) {
    radioOnBench bench("portable");
    bench.testMode(0, 0, 2);
    bench.channel(1);
    EXPECT_FALSE(bench.output().carrier);
    bench.key(true);
    ASSERT_TRUE(bench.output().carrier);
    const double stored = bench.output().powerW;
    // The keyed power matches the model at F1 with softpot value 102, the value the test expects
    // stored there.
    EXPECT_NEAR(stored, bench.profile().rf.powerW(1, 102), 1e-12);

    bench.live(0, 60);
    const double live = bench.output().powerW;
    EXPECT_LT(live, stored);
    bench.key(false);
    EXPECT_FALSE(bench.output().carrier);
    bench.key(true);
    EXPECT_EQ(bench.output().powerW, live) << "the live value stays in use until a reset";

    // A store makes its value the one in use.
    bench.write(0, 1, 110);
    EXPECT_NEAR(bench.output().powerW, bench.profile().rf.powerW(1, 110), 1e-12);

    bench.live(0, 60);
    // A live value written just before the reset is discarded, so after rekeying the stored 110 is
    // in use again, not 60.
    bench.reset();
    EXPECT_FALSE(bench.output().carrier) << "a reset dekeys";
    // The test mode is sent again because the reset left the radio out of it.
    bench.testMode(0, 0, 2);
    bench.key(true);
    EXPECT_NEAR(bench.output().powerW, bench.profile().rf.powerW(1, 110), 1e-12);
}

TEST(rfModel, LowPowerBankInItsTestMode) {
    radioOnBench bench("portable");
    bench.testMode(0, 2, 2); // level 2: the low-power bank
    bench.channel(3);
    bench.key(true);
    // The model is checked at F3 with the low-power bank's stored value of 40.
    EXPECT_NEAR(bench.output().powerW, bench.profile().rf.powerW(3, 40), 1e-12);
    EXPECT_NEAR(bench.output().powerW, 0.75, 0.1) << "the stored low power is short of 1 W";
}

// Each modulation or signalling test mode has its own deviation softpot. Sweeping that softpot
// from 0 to its highest value must raise the deviation at every step and end between 2 kHz and 6
// kHz.
TEST(rfModel, DeviationFollowsTheSoftpotOfTheTestMode) {
    struct Case {
        const char* name;
        int mode;    // first test-mode byte
        int type;    // the softpot that sets the deviation
        int highest; // its range
    };
    const Case cases[] = {
        {"VCO attenuation", 128, 2, 127},
        {"modulation balance", 14, 3, 63},
        {"DTMF", 3, 14, 31},
        {"Select 5", 4, 15, 31},
        {"VYS1200", 4, 24, 31},
        {"MPT1327", 5, 5, 31},
        {"HST", 7, 16, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        radioOnBench bench("portable");
        bench.testMode(c.mode, 2, 2);
        bench.channel(4);
        bench.key(true);
        double previous = -1;
        for (int v = 0; v <= c.highest; ++v) {
            bench.live(c.type, v);
            const double d = bench.output().deviationHz;
            // The check is strict: every softpot step must change the deviation, with no flat
            // stretch allowed.
            EXPECT_GT(d, previous);
            previous = d;
        }
        EXPECT_GT(previous, 2000);
        EXPECT_LT(previous, 6000) << "a few kHz at most";
    }
    // A carrier without modulation in the power test mode.
    radioOnBench bench("portable");
    // Test mode 129 keys a bare carrier, so the deviation is exactly zero rather than merely
    // small.
    bench.testMode(129, 0, 2);
    bench.key(true);
    EXPECT_EQ(bench.output().deviationHz, 0);
}

// The same DTMF test mode is sent with its last byte 2 and then 0; the second gives exactly half
// the deviation, so that byte carries the channel spacing.
TEST(rfModel, SignallingDeviationFollowsTheChannelSpacing) {
    radioOnBench bench("portable");
    bench.key(true);
    bench.testMode(3, 2, 2);
    const double wide = bench.output().deviationHz;
    bench.testMode(3, 2, 0);
    EXPECT_NEAR(bench.output().deviationHz, wide / 2, 1e-9);
}

// With the generator off, and then on at F3's receive frequency, this checks the RSSI reading, the
// auto-tuned squelch, the front-end filter loss, the RSSI calibration write and the audio level.
TEST(rfModel, ReceiverHearsTheGeneratorOnItsChannel) {
    radioOnBench bench("portable");
    // The bench's radio state is changed directly to play the signal generator.
    auto& state = bench.radio.state();
    const sim::rfModel& rf = bench.profile().rf;
    bench.testMode(0, 2, 2);
    bench.channel(3);
    // rxPoints[2] is F3's receive point, which matches channel(3).
    const double rxHz = sim::pointFrequencyHz(bench.profile(), bench.profile().rxPoints[2]);

    // Generator off: the profile's fixed answers, the speaker hisses.
    EXPECT_EQ(bench.readOne(26), bench.profile().rssiCalibration);
    // With no signal, the squelch auto-tune lands on 26, the value the hysteresis test uses to
    // open at -118 dBm.
    EXPECT_EQ(bench.autoTune(7), 26);
    EXPECT_EQ(bench.output().audioV, rf.audioHissVolts);

    state.input = {true, rxHz, -118};
    // The loss at F3 with front-end value 88, which is F3's stored type-13 value in the portable
    // (see AllPointsReadThroughTheLine).
    const double loss = rf.frontEndLossDb(3, 88);
    EXPECT_EQ(bench.readOne(26), rf.rssiDac(-118 - loss));
    EXPECT_EQ(bench.autoTune(7), rf.autoSquelchValue(-118 - loss));

    // The front end filter at its peak loses nothing; away from it the RSSI moves.
    bench.live(13, static_cast<int>(rf.frontEndPeak[2]));
    // Tuned to frontEndPeak[2], F3's peak, the front end loses nothing, so the RSSI is that of the
    // bare -118 dBm.
    EXPECT_EQ(bench.readOne(26), rf.rssiDac(-118));
    bench.live(13, static_cast<int>(rf.frontEndPeak[2]) + 30);
    EXPECT_NE(bench.readOne(26), rf.rssiDac(-118));
    // The softpot goes back to the peak so that the later checks see no loss.
    bench.live(13, static_cast<int>(rf.frontEndPeak[2]));

    // "Update" of RSSI point 2 calibrates it at the signal applied.
    state.input.levelDbm = -100;
    // The calibration value stored is the RSSI the DAC reads at the -100 dBm just applied, and it
    // lands in bank 0 at index 1.
    bench.write(26, 1, 1);
    EXPECT_EQ(bench.profile().softpots.at(26)[0][1], static_cast<std::uint32_t>(rf.rssiDac(-100)));

    // Rated volume: heard with the squelch open, louder with the softpot.
    state.input.levelDbm = -50;
    // The volume softpot is type 8; a strong -50 dBm signal keeps the squelch open for both
    // readings.
    bench.live(8, 100);
    const double quiet = bench.output().audioV;
    bench.live(8, 200);
    EXPECT_GT(bench.output().audioV, quiet);
    // Ten times the hiss is the line between audio heard and hiss only, and the hysteresis test
    // uses the same line.
    EXPECT_GT(quiet, 10 * rf.audioHissVolts);
    // Below the squelch, or off the channel, only hiss.
    state.input.levelDbm = -135;
    // -135 dBm is far below the squelch; the next case is 25 kHz off the receive frequency at a
    // strong level.
    EXPECT_EQ(bench.output().audioV, rf.audioHissVolts);
    state.input = {true, rxHz + 25000, -50};
    EXPECT_EQ(bench.output().audioV, rf.audioHissVolts);
}

// The squelch opens at -118 dBm, and with 3 dB of hysteresis it closes only below -121 dBm.
TEST(rfModel, AnOpenSquelchClosesOnlyBelowItsHysteresis) {
    radioOnBench bench("portable");
    auto& state = bench.radio.state();
    // The hysteresis is set in the running radio's model before any input is applied.
    state.radio.rf.squelchHysteresisDb = 3;
    const sim::rfModel& rf = bench.profile().rf;
    bench.testMode(0, 2, 2);
    bench.channel(4);
    bench.live(13, static_cast<int>(rf.frontEndPeak[3])); // nothing lost on the way in
    bench.live(7, 26);                                    // opens at -118 dBm
    const double rxHz = sim::pointFrequencyHz(bench.profile(), bench.profile().rxPoints[3]);
    // The rows are applied in order, and each expectation depends on the state left by the
    // previous row. -120.5 stays open inside the 3 dB band, -121.5 closes, -119 stays closed
    // because that is below the opening level, and switching the generator off closes an open
    // squelch.
    const struct {
        bool on;
        double dbm;
        bool open;
    } changes[] = {
        {true, -119, false},   {true, -118, true}, {true, -120.5, true}, {true, -121.5, false},
        {true, -119, false},   {true, -117, true}, {false, -117, false}, // off closes it
        {true, -119.5, false},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(testing::Message() << (c.on ? "on at " : "off at ") << c.dbm);
        sim::applyInput(state, {c.on, rxHz, c.dbm});
        // Audio above ten times the hiss means the squelch is open.
        EXPECT_EQ(bench.output().audioV > 10 * rf.audioHissVolts, c.open);
    }
}

TEST(rfModel, ProfileKeysAndTheirErrors) {
    // The profile extends the portable and overrides only the rf keys listed.
    const radioProfile p = radioProfile::parse("extends = portable\n"
                                               "rf_power_max = 9\n"
                                               "rf_ref_osc = 300 0.01 0\n"
                                               "rf_deviation_dtmf = 3000 10\n",
                                               "bench.profile");
    // A single rf_power_max value fills all seven points, so index 6 (F7) holds it too.
    EXPECT_EQ(p.rf.powerMaxW[6], 9);
    EXPECT_EQ(p.rf.refOscZero, 300);
    EXPECT_EQ(p.rf.dtmfDeviation.max, 3000);
    // Writing the profile out with toText and parsing it back must reproduce the same RF model.
    EXPECT_EQ(radioProfile::parse(p.toText(), "dump").rf, p.rf) << "a dump keeps the model";

    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"rf_power_max = 1 2 3", "bad.profile:2: rf_power_max needs 1 or 7 values, found 3"},
        {"rf_ref_osc = 1 x 3", "bad.profile:2: rf_ref_osc: \"x\" is not a number"},
        {"rf_power_scale = 0", "bad.profile:2: rf_power_scale: the scale must not be 0"},
        {"rf_deviation_vco = 100", "bad.profile:2: rf_deviation_vco needs 2 values, found 1"},
        {"rf_powr_max = 5", "bad.profile:2: unknown key \"rf_powr_max\""},
        {"rf_squelch_hysteresis = -1", "bad.profile:2: rf_squelch_hysteresis: the dB must not be below 0"},
    };
    for (const auto& c : cases) {
        try {
            radioProfile::parse(std::string("name = bad\n") + c.line + "\n", "bad.profile");
            // Reached only when parse accepted the bad line without throwing.
            ADD_FAILURE() << c.line << " was taken";
        } catch (const sim::profileError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}
