// Each shipped profile against the simulated test set in its own dialect:
// chosen by the identity alone, readings in canonical units equal to what the
// simulated radio puts out, the generator, no carrier, and the test set's
// faults. Built once the simulated test set is part of sim/.
#if __has_include("sim/simulatedTestSet.h")

#include "instrument/InstrumentErrors.h"
#include "instrument/TestSet.h"

#include "../sim/testSetBench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace instrument;
using namespace std::chrono_literals;

namespace {

// Profiles are loaded from the source tree's instrument directory, so these tests run against the
// profile files as they are shipped.
const std::filesystem::path SHIPPED = std::filesystem::path(VELTRA_SOURCE_DIR) / "src/resources/instruments";

// The portable radio and its test set, readings exact and quick.
class bench : public simtest::testSetBench {
public:
    // The pad loss goes into the simulated test set's settings; a test that sets it passes the
    // same loss to connect() so the reading can be corrected back to the radio.
    explicit bench(sim::testSetDialect dialect, double padLossDb = 0)
        : testSetBench(settings(dialect, padLossDb)) {}

    // Only the shipped set is given and no explicit profile, so the TestSet has to pick a profile
    // itself for whatever identity the simulated test set reports.
    TestSet connect(double lossDb = 0) {
        TestSetOptions options;
        options.shipped = loadInstrumentProfiles(SHIPPED);
        options.lossDb = lossDb;
        return TestSet::connect(parseAddress(testSet->address()), options);
    }

private:
    // Starts from the quick settings for the dialect and sets the noise to zero, so readings can
    // be compared with the radio's emission within tight tolerances.
    static sim::testSetSettings settings(sim::testSetDialect dialect, double padLossDb) {
        sim::testSetSettings s = simtest::quickTestSet(dialect);
        s.noiseScale = 0;
        s.padLossDb = padLossDb;
        return s;
    }
};

// Each dialect is paired with the file stem of the shipped profile that is expected to be chosen
// for it.
const std::pair<sim::testSetDialect, const char*> DIALECTS[] = {
    {sim::testSetDialect::PLAIN, "plain"},
    {sim::testSetDialect::STATUS, "status"},
    {sim::testSetDialect::RELIABILITY, "reliability"},
};

TEST(SimulatedTestSet, EachShippedProfileMeasuresTheRadioInItsDialect) {
    for (const auto& [dialect, name] : DIALECTS) {
        SCOPED_TRACE(name);
        bench b(dialect);
        TestSet set = b.connect();
        // The chosen profile's origin is its file path, so for example the plain dialect must end
        // up with plain.profile.
        EXPECT_EQ(std::filesystem::path(set.profile().origin).stem(), name);

        // The radio is not keyed yet, so there is no carrier and the power reading must be refused
        // rather than returned as a number.
        EXPECT_THROW(set.measure(Measurement::Power, 150e6), InvalidReading) << "no carrier";

        b.key(true);
        const sim::radioEmission radio = b.emission();
        ASSERT_TRUE(radio.carrier);
        // Power must be within 0.5 % of what the radio puts out.
        EXPECT_NEAR(set.measure(Measurement::Power, radio.nominalHz).value, radio.powerW,
                    0.005 * radio.powerW);
        // Frequency error is the carrier's offset from the nominal frequency and must be within 2
        // Hz.
        EXPECT_NEAR(set.measure(Measurement::FrequencyError, radio.nominalHz).value,
                    radio.carrierHz - radio.nominalHz, 2.0);
        // The extra 2 Hz keeps some tolerance for a small deviation, where 0.5 % alone would be
        // almost nothing.
        EXPECT_NEAR(set.measure(Measurement::Deviation, radio.nominalHz).value, radio.deviationHz,
                    0.005 * radio.deviationHz + 2.0);

        // With the transmitter off, the generator is tuned to the radio's receive frequency, and
        // the audio level is compared with the audio the radio reports.
        b.key(false);
        const double rxHz = b.rxHz();
        set.generatorOn(rxHz, -50);
        EXPECT_TRUE(b.radio.snapshot().input.on);
        EXPECT_NEAR(b.radio.snapshot().input.frequencyHz, rxHz, 1);
        EXPECT_NEAR(set.measure(Measurement::AudioLevel, rxHz).value, b.emission().audioV,
                    0.01 * b.emission().audioV);
        set.generatorOff();
        EXPECT_FALSE(b.radio.snapshot().input.on);
        // The simulated test set's error queue must still be empty after every command this
        // dialect's profile sent.
        EXPECT_TRUE(b.testSet->errorQueue().empty());
    }
}

TEST(SimulatedTestSet, PadLossGivesThePowerAtTheRadio) {
    bench b(sim::testSetDialect::STATUS, 10.0);
    // With a 10 dB pad the test set sees a tenth of the power, and lossDb = 10 multiplies the
    // reading by 10^(10/10) = 10, so it again matches the radio's output.
    TestSet set = b.connect(10.0);
    b.key(true);
    const sim::radioEmission radio = b.emission();
    EXPECT_NEAR(set.measure(Measurement::Power, radio.nominalHz).value, radio.powerW, 0.005 * radio.powerW);
}

TEST(SimulatedTestSet, FaultsNeverGiveAWrongReading) {
    bench b(sim::testSetDialect::PLAIN);
    InstrumentProfile quick = loadInstrumentProfile(SHIPPED / "plain.profile");
    // The 200 ms time-out is shorter than the 400 ms delay injected below; the profile is given
    // directly instead of the shipped set.
    quick.timeoutMs = 200;
    TestSetOptions options;
    options.profile = quick;
    TestSet set = TestSet::connect(parseAddress(b.testSet->address()), options);
    b.key(true);
    const sim::radioEmission radio = b.emission();

    // A reading slower than the time-out: its late reply is not the next reading.
    b.testSet->injectFault(sim::testSetFault::parse("slow:times=1,ms=400"));
    // The power reply arrives after the time-out. The frequency-error query that follows must get
    // its own answer and not that stale power value.
    EXPECT_THROW(set.measure(Measurement::Power, radio.nominalHz), NoAnswer);
    EXPECT_NEAR(set.measure(Measurement::FrequencyError, radio.nominalHz).value,
                radio.carrierHz - radio.nominalHz, 2.0);

    // After the dropped connection fails one reading, the next reading succeeds, so the TestSet
    // recovers on the following call.
    b.testSet->injectFault(sim::testSetFault::parse("drop"));
    EXPECT_THROW(set.measure(Measurement::Power, radio.nominalHz), ConnectionLost);
    EXPECT_NEAR(set.measure(Measurement::Power, radio.nominalHz).value, radio.powerW, 0.005 * radio.powerW);

    // An over-range reply is reported as InvalidReading, not as a number.
    b.testSet->injectFault(sim::testSetFault::parse("over-range:times=1"));
    EXPECT_THROW(set.measure(Measurement::Power, radio.nominalHz), InvalidReading);

    // Once the test set is gone, the first reading sees the connection drop and the second cannot
    // connect at all.
    b.testSet->injectFault(sim::testSetFault::parse("lost"));
    EXPECT_THROW(set.measure(Measurement::Power, radio.nominalHz), ConnectionLost);
    EXPECT_THROW(set.measure(Measurement::Power, radio.nominalHz), ConnectFailed);
}

} // namespace

#endif
