/*
 * Holds the three SCPI dialects as a fixed table and turns readings into each dialect's units and
 * reply text. dialectFor and parseDialect look up a table by enum or by name; inUnit converts a
 * base reading into the unit the table gives for that measurement; readingReply then formats the
 * converted value, or the over-range marker when there is none.
 */
#include "sim/testSetDialect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace sim {

namespace {

// What a test set sends for a reading it cannot make (no carrier).
constexpr const char* OVER_RANGE = "+9.91E+37";
// 0 dBm of audio: 1 mW into 600 ohms.
constexpr double DBM_REFERENCE_V = 0.7746;
// Keeps the logarithm of a silent input finite.
constexpr double SMALLEST_V = 1e-6;

using enum measurement;
using enum readingUnit;

constexpr dialectTable TABLES[] = {
    {testSetDialect::PLAIN,
     "plain",
     "Veltra,Simulated Test Set TS-1,SIM00001,1.0",
     "0,\"No error\"",
     "SENS:FREQ",
     "SOUR:FREQ",
     "SOUR:POW",
     "OUTP",
     {"READ:POW?", "READ:FERR?", "READ:FM:DEV?", "READ:AUD?"},
     {W, HZ, HZ, V}},
    {testSetDialect::STATUS,
     "status",
     "VELTRA SIMULATION,RTS-2 STATUS,000002,2.00",
     "+0,\"No error\"",
     "RFAN:FREQ",
     "RFG:FREQ",
     "RFG:LEV",
     "RFG:STAT",
     {"FETC:RFAN:POW?", "FETC:RFAN:FERR?", "FETC:AFAN:FMD?", "FETC:AFAN:LEV?"},
     {DBM, KHZ, KHZ, MV}},
    {testSetDialect::RELIABILITY,
     "reliability",
     "Veltra Sim,RT-3 Reliability,3,3.0",
     "0,\"No error\"",
     "CONF:RFAN:FREQ",
     "CONF:GEN:FREQ",
     "CONF:GEN:LEV",
     "CONF:GEN:STAT",
     {"READ:RFAN:POW?", "READ:RFAN:FERR?", "READ:AFAN:FMD?", "READ:AFAN:LEV?"},
     {W, HZ, KHZ, DBM}},
};

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

} // namespace

// An enum value missing from the table falls back to the first table, the plain dialect.
const dialectTable& dialectFor(testSetDialect dialect) {
    for (const auto& t : TABLES) {
        if (t.dialect == dialect) {
            return t;
        }
    }
    return TABLES[0];
}

// The name must match exactly, with the same letter case.
testSetDialect parseDialect(std::string_view name) {
    for (const auto& t : TABLES) {
        if (name == t.name) {
            return t.dialect;
        }
    }
    throw std::invalid_argument("unknown test set dialect \"" + std::string(name) +
                                "\" (known: plain, status, reliability)");
}

std::vector<std::string> dialectNames() {
    std::vector<std::string> names;
    for (const auto& t : TABLES) {
        names.emplace_back(t.name);
    }
    return names;
}

double inUnit(readingUnit unit, measurement what, double v) {
    switch (unit) {
    case W:
    case HZ:
    case V:
        return v;
    case KHZ:
        // 2500 Hz reads as 2.5 kHz; for MV, 0.5 V reads as 500 mV.
        return v / 1000;
    case MV:
        return v * 1000;
    case DBM:
        if (what == AUDIO_LEVEL) {
            // Audio dBm is relative to 0.7746 V, so 0.7746 V reads 0 dBm; silence clamps to 1e-6 V
            // instead of reaching log10(0).
            return 20 * std::log10(std::max(v, SMALLEST_V) / DBM_REFERENCE_V);
        }
        // Power dBm is 10 log10 of milliwatts: 1 W reads 30 dBm, and 0 W clamps to 1e-6 W, or -30
        // dBm.
        return 10 * std::log10(std::max(v, SMALLEST_V) * 1000);
    }
    return v;
}

std::string readingReply(testSetDialect dialect, std::optional<double> value, double average) {
    switch (dialect) {
    case testSetDialect::PLAIN:
        // Plain sends the value alone, e.g. 2.5 as "+2.50000E+00", or the over-range marker.
        return value ? format("%+.5E", *value) : OVER_RANGE;
    case testSetDialect::STATUS:
        // Status prefixes a code: 0 with the value, 4 with over-range.
        return value ? "0," + format("%+.3f", *value) : std::string("4,") + OVER_RANGE;
    case testSetDialect::RELIABILITY:
        // Reliability adds the running average after the value; over-range has code 1 and the
        // marker in both fields.
        return value ? "0," + format("%+.4E", *value) + "," + format("%+.4E", average)
                     : std::string("1,") + OVER_RANGE + "," + OVER_RANGE;
    }
    return OVER_RANGE;
}

} // namespace sim
