// An instrument family described by data: which commands set up and read each
// measurement, in which unit and which field of the reply. A shop adds its test
// set by writing one of these files; Veltra ships one per reply style in
// <data directory>/instruments/*.profile.
//
// Format: "key = value" lines, '#' starts a comment outside double quotes,
// values may be quoted. Keys (see the manual for the whole description):
//   name, match, identify, init, error_query, timeout_ms, settle_ms,
//   <measurement>.setup / .query / .unit / .field / .valid_field / .valid_value
//   generator.setup, generator.off, max_input_w
// with <measurement> one of power, frequency_error, deviation, audio_level.
// In commands, {freq_hz}, {freq_mhz} (6 decimals) and {level_dbm} are replaced.
#pragma once

#include "instrument/Measurement.h"

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace instrument {

struct MeasurementCommands {
    std::string setup; // may be empty
    std::string query;
    Unit unit = Unit::W;
    int field = 1;                  // 1-based comma-separated field holding the value
    std::optional<int> validField;  // 1-based field that says whether the reading is valid
    std::string validValue = "0";   // the text that field holds when it is
};

struct InstrumentProfile {
    std::string name;   // shown in results and reports
    std::string origin; // the file it was read from
    std::string match;  // ECMAScript regex searched in the identity; empty: never chosen automatically
    std::string identify = "*IDN?";
    std::string init;       // sent once after connecting
    std::string errorQuery; // asked after each reading when set
    int timeoutMs = 3000;
    int settleMs = 150;
    std::array<std::optional<MeasurementCommands>, ALL_MEASUREMENTS.size()> measurements;
    std::string generatorSetup; // {freq_hz} {freq_mhz} {level_dbm}
    std::string generatorOff;
    std::optional<double> maxInputW;

    const MeasurementCommands* commands(Measurement what) const;
    // True when match is set and found in identity.
    bool matches(std::string_view identity) const;
};

// Throws ProfileError naming origin and line: unknown keys, bad numbers,
// unknown units, a measurement with a unit but no query, a bad regex, a
// missing name, a duplicated key.
InstrumentProfile parseInstrumentProfile(std::string_view text, const std::string& origin);
InstrumentProfile loadInstrumentProfile(const std::filesystem::path& path);

// Every *.profile in directory, sorted by file name. A damaged shipped profile
// is an installation fault: throws ProfileError. A missing directory: empty.
std::vector<InstrumentProfile> loadInstrumentProfiles(const std::filesystem::path& directory);
// The shipped profiles' directory below the data directory ("instruments").
std::filesystem::path instrumentProfileDirectory(const std::filesystem::path& dataDirectory);

// The first profile whose match fits the identity, or nullptr.
const InstrumentProfile* profileForIdentity(std::span<const InstrumentProfile> profiles,
                                            std::string_view identity);

// Replaces {freq_hz}, {freq_mhz} and {level_dbm} in a command.
std::string expandCommand(std::string_view command, double freqHz, double levelDbm = 0.0);

} // namespace instrument
