// The simulated test set over a loopback socket, in each dialect: identity,
// readings of the radio beside it, the error queue, and its faults.
#include "sim/simulatedTestSet.h"
#include "scpiClient.h"
#include "sim/rfMeasurement.h"
#include "sim/simulatedRadio.h"
#include "sim/testSetInstrument.h"
#include "testSetBench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using sim::measurement;
using sim::testSetDialect;

namespace {

// Splits on every comma, including commas inside quotes. An empty reply gives {""} and a trailing
// comma gives an empty last field.
std::vector<std::string> fields(const std::string& reply) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto comma = reply.find(',', start);
        // When no comma is left, comma - start wraps around to a huge count, so substr takes the
        // rest of the reply.
        out.push_back(reply.substr(start, comma - start));
        if (comma == std::string::npos) {
            return out;
        }
        start = comma + 1;
    }
}

// Fills the placeholders from hz and dbm. For example, 150012500 Hz and -50 dBm give "150012500",
// "150.012500" and "-50.0".
std::string fill(std::string text, double hz, double dbm) {
    auto replace = [&](const std::string& key, const char* format, double value) {
        char number[32];
        std::snprintf(number, sizeof number, format, value);
        // The search restarts from the beginning each time. The loop ends because a formatted
        // number never contains a brace.
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key)) {
            text.replace(at, key.size(), number);
        }
    };
    replace("{freq_hz}", "%.0f", hz);
    replace("{freq_mhz}", "%.6f", hz / 1e6);
    replace("{level_dbm}", "%.1f", dbm);
    return text;
}

using simtest::quickTestSet;
using simtest::testSetBench;

// One dialect's replies and command texts, with where a reading's value sits and how to bring it
// to base units.
struct dialectCase {
    testSetDialect dialect;
    const char* identity;
    const char* noError;
    const char* overRange;
    const char* analyzer;
    const char* generatorOn;
    const char* generatorOff;
    int field;      // 1-based field of the value
    int validField; // 0: none
    // Query and conversion to W, Hz or V, by measurement.
    std::array<const char*, 4> queries;
    // toBase[i] converts the reply of queries[i]; the order is power, frequency error, deviation
    // and audio.
    std::array<std::function<double(double)>, 4> toBase;
};

double fromDbmPower(double dbm) {
    // dBm to W: 30 dBm gives 10^3 / 1000 = 1 W, and 37 dBm gives about 5 W.
    return std::pow(10, dbm / 10) / 1000;
}
double fromDbmAudio(double dbm) {
    // Audio dBm is taken relative to 0.7746 V, so 0 dBm gives 0.7746 V and -20 dBm gives 0.07746
    // V.
    return 0.7746 * std::pow(10, dbm / 20);
}
double same(double v) {
    return v;
}
double fromKilo(double v) {
    return v * 1000;
}
double fromMilli(double v) {
    return v / 1000;
}

// PLAIN reports the value alone, in base units. STATUS and RELIABILITY put a status field first (0
// when valid) and the value second, each in its own units; their over-range replies carry a
// non-zero status.
const dialectCase DIALECTS[] = {
    {testSetDialect::PLAIN,
     "Veltra,Simulated Test Set TS-1,SIM00001,1.0",
     "0,\"No error\"",
     "+9.91E+37",
     "SENS:FREQ {freq_hz}",
     "SOUR:FREQ {freq_hz};SOUR:POW {level_dbm};OUTP ON",
     "OUTP OFF",
     1,
     0,
     {"READ:POW?", "READ:FERR?", "READ:FM:DEV?", "READ:AUD?"},
     {same, same, same, same}},
    {testSetDialect::STATUS,
     "VELTRA SIMULATION,RTS-2 STATUS,000002,2.00",
     "+0,\"No error\"",
     "4,+9.91E+37",
     "RFAN:FREQ {freq_mhz}MHZ",
     "RFG:FREQ {freq_mhz}MHZ;RFG:LEV {level_dbm};RFG:STAT ON",
     "RFG:STAT OFF",
     2,
     1,
     {"FETC:RFAN:POW?", "FETC:RFAN:FERR?", "FETC:AFAN:FMD?", "FETC:AFAN:LEV?"},
     {fromDbmPower, fromKilo, fromKilo, fromMilli}},
    {testSetDialect::RELIABILITY,
     "Veltra Sim,RT-3 Reliability,3,3.0",
     "0,\"No error\"",
     "1,+9.91E+37,+9.91E+37",
     "CONF:RFAN:FREQ {freq_hz}",
     "CONF:GEN:FREQ {freq_hz};CONF:GEN:LEV {level_dbm};CONF:GEN:STAT ON",
     "CONF:GEN:STAT OFF",
     2,
     1,
     {"READ:RFAN:POW?", "READ:RFAN:FERR?", "READ:AFAN:FMD?", "READ:AFAN:LEV?"},
     {same, same, fromKilo, fromDbmAudio}},
};

// The value of a valid reading in W, Hz or V.
double readingValue(const dialectCase& d, std::size_t what, const std::string& reply) {
    // For example, the STATUS reply "0,-3.21" to the power query gives the fields {"0", "-3.21"};
    // the status is 0, and -3.21 dBm converts to about 0.000477 W.
    const auto f = fields(reply);
    // A failed EXPECT does not stop the test, but at() below throws if the field is missing.
    EXPECT_GE(f.size(), static_cast<std::size_t>(d.field)) << reply;
    if (d.validField > 0) {
        EXPECT_EQ(f.at(static_cast<std::size_t>(d.validField - 1)), "0") << reply;
    }
    return d.toBase[what](std::stod(f.at(static_cast<std::size_t>(d.field - 1))));
}

} // namespace

TEST(simulatedTestSet, EachDialectIdentifiesAndMeasuresTheRadio) {
    for (const auto& d : DIALECTS) {
        SCOPED_TRACE(sim::dialectFor(d.dialect).name);
        testSetBench bench(quickTestSet(d.dialect));
        scpiClient client(bench.testSet->port());
        EXPECT_EQ(client.query("*IDN?"), d.identity);
        EXPECT_EQ(client.query("*OPC?"), "1");

        // No carrier: every transmit reading is over-range.
        for (std::size_t m = 0; m < 3; ++m) {
            // Only the three transmit readings are checked here; audio comes from the receiver and
            // is checked later.
            EXPECT_EQ(client.query(d.queries[m]), d.overRange) << d.queries[m];
        }

        bench.key(true);
        const sim::radioEmission radio = bench.emission();
        // The analyzer text has no level placeholder, so the 0 passed for the level is unused.
        client.send(fill(d.analyzer, radio.nominalHz, 0));
        // *OPC? answers only after the commands before it, which makes it a barrier before the
        // analyzer frequency is checked.
        EXPECT_EQ(client.query("*OPC?"), "1"); // the commands before it are done
        EXPECT_NEAR(bench.testSet->analyzerFrequencyHz(), radio.nominalHz, 1);
        // Power must be within 2%, frequency error within 10 Hz and deviation within 3%.
        EXPECT_NEAR(readingValue(d, 0, client.query(d.queries[0])), radio.powerW, 0.02 * radio.powerW);
        EXPECT_NEAR(readingValue(d, 1, client.query(d.queries[1])), radio.carrierHz - radio.nominalHz, 10);
        EXPECT_NEAR(readingValue(d, 2, client.query(d.queries[2])), radio.deviationHz,
                    0.03 * radio.deviationHz);

        // The generator feeds the receiver: the squelch opens and the audio rises.
        bench.key(false);
        const double hiss = readingValue(d, 3, client.query(d.queries[3]));
        client.send(fill(d.generatorOn, bench.rxHz(), -50));
        EXPECT_EQ(client.query("*OPC?"), "1");
        const sim::rfInput input = bench.radio.snapshot().input;
        EXPECT_TRUE(input.on);
        EXPECT_NEAR(input.frequencyHz, bench.rxHz(), 1);
        EXPECT_EQ(input.levelDbm, -50);
        const double audio = readingValue(d, 3, client.query(d.queries[3]));
        EXPECT_NEAR(audio, bench.emission().audioV, 0.03 * bench.emission().audioV);
        // A hundred times the hiss shows that the squelch opened.
        EXPECT_GT(audio, 100 * hiss);
        client.send(d.generatorOff);
        EXPECT_EQ(client.query("*OPC?"), "1");
        EXPECT_FALSE(bench.radio.snapshot().input.on);

        EXPECT_EQ(client.query("SYST:ERR?"), d.noError) << "every command above was the dialect's";
    }
}

TEST(simulatedTestSet, UnknownHeadersGoToTheErrorQueueAndUnknownQueriesGetNoReply) {
    for (const auto& d : DIALECTS) {
        SCOPED_TRACE(sim::dialectFor(d.dialect).name);
        testSetBench bench(quickTestSet(d.dialect));
        scpiClient client(bench.testSet->port());
        // Another dialect's query is unknown here: no reply, so the next
        // line is the identity.
        client.send(d.dialect == testSetDialect::PLAIN ? "FETC:RFAN:POW?" : "READ:POW?");
        // Neither unknown line gets a reply, but each adds one -113 entry, hence the two identical
        // errors before the queue reads empty.
        client.send("BOGUS:HEADER 5");
        EXPECT_EQ(client.query("*IDN?"), d.identity);
        EXPECT_EQ(client.query("SYST:ERR?"), "-113,\"Undefined header\"");
        EXPECT_EQ(client.query("SYST:ERR?"), "-113,\"Undefined header\"");
        EXPECT_EQ(client.query("SYST:ERR?"), d.noError);
        // *CLS empties the queue.
        client.send("NOPE");
        // NOPE queued an error, and *CLS removes it before the query.
        client.send("*CLS");
        EXPECT_EQ(client.query("SYST:ERR?"), d.noError);
    }
}

TEST(simulatedTestSet, ParameterErrorsAndCommandsJoinedOnOneLine) {
    testSetBench bench;
    scpiClient client(bench.testSet->port());
    struct Case {
        const char* command;
        const char* error;
    };
    // Each bad command queues exactly one error, which the following SYST:ERR? reads.
    const Case cases[] = {
        {"SENS:FREQ", "-109,\"Missing parameter\""},         {"SENS:FREQ fast", "-104,\"Data type error\""},
        {"SENS:FREQ 10 GHZ", "-222,\"Data out of range\""},  {"SOUR:POW 40", "-222,\"Data out of range\""},
        {"SENS:FREQ 150 PARSEC", "-131,\"Invalid suffix\""}, {"*IDN? 1", "-108,\"Parameter not allowed\""},
    };
    for (const auto& c : cases) {
        client.send(c.command);
        EXPECT_EQ(client.query("SYST:ERR?"), c.error) << c.command;
    }
    // Two queries on a line answer on one line; settings take suffixes.
    EXPECT_EQ(client.query(":sens:freq 150.5 MHz;*OPC?;*OPC?"), "1;1");
    // A lowercase command with a leading colon and an MHz suffix was accepted, and the two *OPC?
    // replies came joined by a semicolon.
    EXPECT_EQ(bench.testSet->analyzerFrequencyHz(), 150.5e6);
    EXPECT_EQ(client.query("SOUR:POW -118 DBM\r\n*OPC?"), "1") << "CR LF ends a line too";
    // The level was set from -118 DBM on the line ended by CR LF.
    EXPECT_EQ(bench.testSet->generator().levelDbm, -118);
}

TEST(simulatedTestSet, ReadingsTakeTheirTimeAndCarrySeededNoise) {
    sim::testSetSettings settings = quickTestSet();
    settings.readingTime = 60ms;
    testSetBench bench(settings);
    bench.key(true);
    scpiClient client(bench.testSet->port());
    const auto start = std::chrono::steady_clock::now();
    const std::string first = client.query("READ:POW?");
    // With a reading time of 60 ms, the query cannot answer sooner.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 60ms);
    EXPECT_NE(client.query("READ:POW?"), first) << "noise on every reading";
    EXPECT_EQ(bench.testSet->readingCount(), 2);

    // The same seed gives the same readings; scale 0 gives none.
    const sim::radioEmission radio = bench.emission();
    // Builds an instrument directly with the given noise seed and scale and no reading time, and
    // joins five power readings with spaces.
    auto readings = [&](std::uint32_t seed, double scale) {
        sim::testSetInstrument instrument(testSetDialect::PLAIN, {seed, scale}, 0ms);
        std::string all;
        for (int i = 0; i < 5; ++i) {
            all += instrument.read(measurement::POWER, radio, false) + " ";
        }
        return all;
    };
    EXPECT_EQ(readings(7, 1), readings(7, 1));
    EXPECT_NE(readings(7, 1), readings(8, 1));
    char exact[32];
    // With scale 0, the first reading is the exact power in this format; 4.5 W prints as
    // "+4.50000E+00".
    std::snprintf(exact, sizeof exact, "%+.5E", radio.powerW);
    EXPECT_EQ(readings(7, 0).substr(0, readings(7, 0).find(' ')), exact);
}

TEST(simulatedTestSet, PadLossLowersThePowerItReads) {
    sim::testSetSettings settings = quickTestSet();
    // A 3 dB pad divides the power by 10^0.3 ≈ 1.995, so 5 W reads about 2.506 W; zero noise keeps
    // the 1e-4 tolerance meaningful.
    settings.padLossDb = 3;
    settings.noiseScale = 0;
    testSetBench bench(settings);
    bench.key(true);
    scpiClient client(bench.testSet->port());
    EXPECT_NEAR(std::stod(client.query("READ:POW?")), bench.emission().powerW / std::pow(10, 0.3), 1e-4);
}

TEST(simulatedTestSet, ResetTakesTimeAndClearsTheSettings) {
    sim::testSetSettings settings = quickTestSet();
    settings.resetTime = 50ms;
    testSetBench bench(settings);
    scpiClient client(bench.testSet->port());
    // The generator is switched on first, so the reset has a setting to clear.
    EXPECT_EQ(client.query("SOUR:FREQ 150000000;SOUR:POW -60;OUTP ON;*OPC?"), "1");
    EXPECT_TRUE(bench.radio.snapshot().input.on);
    const auto start = std::chrono::steady_clock::now();
    // *RST switches the generator off and zeroes the analyzer frequency, and the query cannot
    // answer before the 50 ms reset time.
    EXPECT_EQ(client.query("*RST;*CLS;*OPC?"), "1");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    EXPECT_FALSE(bench.radio.snapshot().input.on);
    EXPECT_EQ(bench.testSet->analyzerFrequencyHz(), 0);
}

TEST(simulatedTestSet, DropClosesTheConnectionAtTheReadingAndServesTheNext) {
    sim::testSetSettings settings = quickTestSet();
    // With after=2, the first two readings are answered and the third closes the connection.
    settings.faults.push_back(sim::testSetFault::parse("drop:after=2"));
    testSetBench bench(settings);
    bench.key(true);
    {
        scpiClient client(bench.testSet->port());
        EXPECT_NE(client.query("READ:POW?"), "(no reply)");
        EXPECT_NE(client.query("READ:POW?"), "(no reply)");
        client.send("READ:POW?");
        // readLine returns nothing here, and closed() tells the drop apart from a timeout.
        EXPECT_FALSE(client.readLine());
        EXPECT_TRUE(client.closed());
    }
    scpiClient again(bench.testSet->port());
    EXPECT_NE(again.query("READ:POW?"), "(no reply)") << "the drop fires once";
    // The fault fired once; the second connection is served normally and counted.
    EXPECT_EQ(bench.testSet->connectionCount(), 2);
}

TEST(simulatedTestSet, LostTakesNoConnectionAnyMore) {
    testSetBench bench;
    // lost closes the current connection and takes no new ones, so a later connect is refused.
    bench.testSet->injectFault(sim::testSetFault::parse("lost"));
    scpiClient client(bench.testSet->port());
    client.send("READ:AUD?");
    EXPECT_FALSE(client.readLine());
    EXPECT_TRUE(client.closed());
    EXPECT_EQ(scpiClient::connectError(bench.testSet->port()), ECONNREFUSED);
}

TEST(simulatedTestSet, SilentAnswersNothingUntilTheFaultsAreCleared) {
    testSetBench bench;
    // With after=1, the first reading is answered and every line after it gets nothing, while the
    // connection stays open.
    bench.testSet->injectFault(sim::testSetFault::parse("silent:after=1"));
    scpiClient client(bench.testSet->port());
    EXPECT_NE(client.query("READ:AUD?"), "(no reply)");
    client.send("READ:AUD?");
    client.send("*IDN?");
    EXPECT_FALSE(client.readLine(100ms));
    EXPECT_FALSE(client.closed()) << "the connection stays open";
    bench.testSet->clearFaults();
    // Lines sent while silent never get a reply later, so the next line read is the fresh *IDN?
    // answer.
    EXPECT_EQ(client.query("*IDN?"), "Veltra,Simulated Test Set TS-1,SIM00001,1.0");
}

TEST(simulatedTestSet, OverRangeEveryKthReading) {
    testSetBench bench(quickTestSet(testSetDialect::STATUS));
    // With every=3, readings 3 and 6 of the seven are over-range and the others are normal.
    bench.testSet->injectFault(sim::testSetFault::parse("over-range:every=3"));
    bench.key(true);
    scpiClient client(bench.testSet->port());
    for (int reading = 1; reading <= 7; ++reading) {
        const std::string reply = client.query("FETC:RFAN:POW?");
        EXPECT_EQ(reply == "4,+9.91E+37", reading % 3 == 0) << "reading " << reading << ": " << reply;
    }
}

TEST(simulatedTestSet, SlowReadingArrivesAfterTheClientGaveUp) {
    testSetBench bench;
    // Only the second reading is delayed, by 300 ms: a 50 ms wait misses it, and the default 3000
    // ms wait catches it.
    bench.testSet->injectFault(sim::testSetFault::parse("slow:after=1,times=1,ms=300"));
    bench.key(true);
    scpiClient client(bench.testSet->port());
    EXPECT_NE(client.query("READ:FERR?"), "(no reply)");
    client.send("READ:FERR?");
    EXPECT_FALSE(client.readLine(50ms)) << "a client with a short time-out sees nothing";
    const auto late = client.readLine();
    ASSERT_TRUE(late);
    // The late reply is a real reading, not the PLAIN over-range text.
    EXPECT_NE(*late, "+9.91E+37");
    EXPECT_NE(client.query("READ:FERR?"), "(no reply)") << "later readings are quick again";
}

// Parsing fills in the defaults in a fixed order: after=0 and every=1; times=1 for drop and silent
// (once means 1), and always for slow and over-range.
TEST(simulatedTestSet, FaultTexts) {
    struct Case {
        const char* text;
        const char* canonical; // empty: refused
    };
    const Case cases[] = {
        {"drop", "drop:after=0,every=1,times=1"},
        {"slow:ms=500", "slow:after=0,every=1,times=always,ms=500"},
        {"over-range:every=4,after=2", "over-range:after=2,every=4,times=always"},
        {"silent:times=once", "silent:after=0,every=1,times=1"},
        {"late", ""},
        {"drop:every=0", ""},
        {"slow:speed=2", ""},
    };
    for (const auto& c : cases) {
        // An empty canonical text marks a refused fault: an unknown kind, every=0 or an unknown
        // option must throw std::invalid_argument.
        if (*c.canonical == '\0') {
            EXPECT_THROW(sim::testSetFault::parse(c.text), std::invalid_argument) << c.text;
        } else {
            EXPECT_EQ(sim::testSetFault::parse(c.text).toText(), c.canonical);
        }
    }
}
