// A reply becomes a reading: the field, its validity, over-range, and the
// canonical unit.
#include "instrument/InstrumentErrors.h"
#include "instrument/readingReply.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace instrument;

namespace {

// Only the query and unit are set, so the whole reply is expected to be the value; every other
// field keeps MeasurementCommands' defaults.
MeasurementCommands plain(Unit unit) {
    MeasurementCommands c;
    c.query = "READ?";
    c.unit = unit;
    return c;
}

// Fields count from 1: statusFirst(2, 1) takes validity from the first comma-separated field and
// the value from the second.
MeasurementCommands statusFirst(int field, int validField) {
    MeasurementCommands c = plain(Unit::W);
    c.field = field;
    c.validField = validField;
    return c;
}

TEST(InstrumentReading, ValuesFromEachReplyStyle) {
    struct valueCase {
        MeasurementCommands commands;
        const char* reply;
        double value;
    };
    // Surrounding spaces and a leading '+' are accepted. "0", "+0" and "0.0" all count as a valid
    // status. Fields after the chosen one are ignored, so field 3 picks 5.0101 from the same
    // reply.
    const valueCase cases[] = {
        {plain(Unit::W), "+5.01234E+00", 5.01234},
        {plain(Unit::W), " 4.5 ", 4.5},
        {plain(Unit::W), "-1.5e-3", -0.0015},
        {statusFirst(2, 1), "0,+37.000", 37.0},
        {statusFirst(2, 1), "+0,37", 37.0},
        {statusFirst(2, 1), "0.0, 12.5", 12.5},
        {statusFirst(2, 1), "0,+5.0123E+00,+5.0101E+00", 5.0123},
        {statusFirst(3, 1), "0,+5.0123E+00,+5.0101E+00", 5.0101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_DOUBLE_EQ(readingValue(Measurement::Power, c.commands, c.reply), c.value);
    }
}

TEST(InstrumentReading, ReadingsThatCannotBeTrusted) {
    enum class fault { Invalid, NotANumber };
    struct badCase {
        MeasurementCommands commands;
        const char* reply;
        fault expected;
    };
    // Invalid covers readings the set marks as unusable: a non-zero status, a value such as
    // ±9.91E+37 or 9.9E37, or nan. NotANumber covers text that cannot be parsed at all: an empty
    // reply, words, a unit suffix, an extra field in a plain reply, or a missing field.
    const badCase cases[] = {
        {plain(Unit::W), "+9.91E+37", fault::Invalid},
        {plain(Unit::W), "9.9E37", fault::Invalid},
        {plain(Unit::W), "-9.91E+37", fault::Invalid},
        {plain(Unit::W), "nan", fault::Invalid},
        {statusFirst(2, 1), "4,+9.91E+37", fault::Invalid},
        {statusFirst(2, 1), "4,+37.0", fault::Invalid}, // the status says no, whatever the value
        {statusFirst(2, 1), "1,+9.91E+37,+9.91E+37", fault::Invalid},
        {statusFirst(2, 1), "0,+9.91E+37", fault::Invalid}, // valid status, over-range value
        {plain(Unit::W), "", fault::NotANumber},
        {plain(Unit::W), "OVER", fault::NotANumber},
        {plain(Unit::W), "5.0 W", fault::NotANumber},
        {plain(Unit::W), "0,5.0", fault::NotANumber},
        {statusFirst(2, 1), "0", fault::NotANumber},
        {statusFirst(2, 1), "0,", fault::NotANumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        try {
            readingValue(Measurement::Power, c.commands, c.reply);
            ADD_FAILURE() << "taken as a reading";
        } catch (const InvalidReading& e) {
            EXPECT_EQ(c.expected, fault::Invalid) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reply), std::string::npos) << e.what();
        } catch (const NotANumber& e) {
            EXPECT_EQ(c.expected, fault::NotANumber) << e.what();
            EXPECT_NE(std::string(e.what()).find("READ?"), std::string::npos) << e.what();
        }
    }
}

TEST(InstrumentReading, CanonicalUnits) {
    struct unitCase {
        Measurement what;
        const char* unit;
        double value;
        double canonical;
    };
    // 37 dBm is 10^3.7 mW, or about 5.0118723 W, and 30 dBm is exactly 1 W. For ppm, 1 ppm of the
    // 450.0125 MHz carrier is 450.0125 Hz. For audio dBm, 0 dBm is 1 mW across 600 ohms, which is
    // sqrt(0.001 × 600) ≈ 0.7746 V.
    const unitCase cases[] = {
        {Measurement::Power, "W", 5.0, 5.0},
        {Measurement::Power, "mW", 250.0, 0.25},
        {Measurement::Power, "dBm", 37.0, 5.0118723},
        {Measurement::Power, "dBm", 30.0, 1.0},
        {Measurement::FrequencyError, "Hz", -120.0, -120.0},
        {Measurement::FrequencyError, "kHz", 0.12, 120.0},
        {Measurement::FrequencyError, "ppm", 1.0, 450.0125}, // at 450.0125 MHz
        {Measurement::Deviation, "kHz", 2.95, 2950.0},
        {Measurement::AudioLevel, "mV", 775.0, 0.775},
        {Measurement::AudioLevel, "dBm", 0.0, 0.7745967}, // across 600 ohms
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(measurementName(c.what)) + " " + c.unit);
        const auto unit = unitFromName(c.what, c.unit);
        ASSERT_TRUE(unit);
        // The carrier frequency passed in changes only the ppm case; the other conversions ignore
        // it.
        EXPECT_NEAR(toCanonical(c.what, *unit, c.value, 450.0125e6), c.canonical, 1e-6);
    }
    // A unit name that does not fit the measurement gives an empty optional rather than throwing.
    EXPECT_FALSE(unitFromName(Measurement::Deviation, "ppm"));
    EXPECT_FALSE(unitFromName(Measurement::FrequencyError, "dBm"));
    EXPECT_FALSE(unitFromName(Measurement::Power, "V"));
}

TEST(InstrumentReading, ErrorQueueReplies) {
    // A zero code, with or without a sign or surrounding spaces, counts as no error even when no
    // message follows. Non-zero codes, an empty reply, bare text and "01x" do not.
    for (const char* none : {"0,\"No error\"", "+0,\"No error\"", "0", " +0, \"No error\""})
        EXPECT_TRUE(isNoError(none)) << none;
    for (const char* error :
         {"-113,\"Undefined header\"", "-222,\"Data out of range\"", "", "No error", "01x"})
        EXPECT_FALSE(isNoError(error)) << error;
}

} // namespace
