/*
 * Maps measurements and units to and from their profile names through two lookup tables, and
 * converts a reply value to the measurement's canonical unit. Name lookups scan the tables and
 * fall back to "?" or nullopt, and unitFromName also turns down a unit that unitFits does not
 * allow for the measurement.
 */
#include "instrument/Measurement.h"

#include <cmath>

namespace instrument {

namespace {

struct measurementRow {
    Measurement what;
    std::string_view name;
    std::string_view unit;
};

// Gives each measurement its profile key name and canonical unit; measurementName,
// measurementFromName and canonicalUnit all read this table.
constexpr measurementRow MEASUREMENTS[] = {
    {Measurement::Power, "power", "W"},
    {Measurement::FrequencyError, "frequency_error", "Hz"},
    {Measurement::Deviation, "deviation", "Hz"},
    {Measurement::AudioLevel, "audio_level", "V"},
};

struct unitRow {
    Unit unit;
    std::string_view name;
    Measurement family; // frequency units serve frequency error and deviation
};

// Each unit name appears once, and unitFromName accepts it only for measurements that unitFits
// allows, so "dBm" serves both power and audio level.
constexpr unitRow UNITS[] = {
    {Unit::W, "W", Measurement::Power},     {Unit::mW, "mW", Measurement::Power},
    {Unit::dBm, "dBm", Measurement::Power}, {Unit::Hz, "Hz", Measurement::FrequencyError},
    {Unit::kHz, "kHz", Measurement::FrequencyError}, {Unit::ppm, "ppm", Measurement::FrequencyError},
    {Unit::V, "V", Measurement::AudioLevel}, {Unit::mV, "mV", Measurement::AudioLevel},
};

// 0 dBm across the usual 600 ohm audio line.
constexpr double AUDIO_REFERENCE_OHMS = 600.0;

// Example: 0 dBm gives 10^-3 W and 30 dBm gives 1 W.
double dbmToWatts(double dbm) { return std::pow(10.0, (dbm - 30.0) / 10.0); }

bool unitFits(Measurement what, Unit unit) {
    switch (what) {
    case Measurement::Power:
        return unit == Unit::W || unit == Unit::mW || unit == Unit::dBm;
    case Measurement::FrequencyError:
        return unit == Unit::Hz || unit == Unit::kHz || unit == Unit::ppm;
    case Measurement::Deviation:
        // Unlike frequency error, deviation accepts no ppm.
        return unit == Unit::Hz || unit == Unit::kHz;
    case Measurement::AudioLevel:
        return unit == Unit::V || unit == Unit::mV || unit == Unit::dBm;
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

} // namespace

std::string_view measurementName(Measurement what) {
    for (const auto& row : MEASUREMENTS)
        if (row.what == what)
            return row.name;
    return "?";
}

std::optional<Measurement> measurementFromName(std::string_view name) {
    for (const auto& row : MEASUREMENTS)
        if (row.name == name)
            return row.what;
    return std::nullopt;
}

std::string_view canonicalUnit(Measurement what) {
    for (const auto& row : MEASUREMENTS)
        if (row.what == what)
            return row.unit;
    return "?";
}

std::string_view unitName(Unit unit) {
    for (const auto& row : UNITS)
        if (row.unit == unit)
            return row.name;
    return "?";
}

std::optional<Unit> unitFromName(Measurement what, std::string_view name) {
    for (const auto& row : UNITS)
        if (row.name == name && unitFits(what, row.unit))
            return row.unit;
    return std::nullopt;
}

double toCanonical(Measurement what, Unit unit, double value, double freqHz) {
    switch (unit) {
    case Unit::W:
    case Unit::Hz:
    case Unit::V:
        return value;
    case Unit::mW:
    case Unit::mV:
        return value / 1000.0;
    case Unit::kHz:
        return value * 1000.0;
    case Unit::ppm:
        // Example: 2 ppm at 450 MHz is 2 * 450e6 / 1e6 = 900 Hz.
        return value * freqHz / 1e6;
    case Unit::dBm:
        if (what == Measurement::AudioLevel)
            return std::sqrt(dbmToWatts(value) * AUDIO_REFERENCE_OHMS);
        return dbmToWatts(value);
    }
    // Reached only for a Unit value outside the listed enumerators.
    return value;
}

} // namespace instrument
