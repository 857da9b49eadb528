// The test set of this bench, kept in options.ini in the configuration
// directory (beside com.ini), section "Instrument":
//   Address=192.168.1.40:5025      the test set (see the instrument addresses)
//   Profile=/path/to/my.profile    optional: an instrument profile file
//   LossDb=0.6                     cable and attenuator loss, radio to test set
// The command line's --instrument, --instrument-profile and --loss-db win
// over these. Plain strings and numbers: the instrument library does not
// depend on this one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

struct instrumentSettings {
    static constexpr const char* FILE_NAME = "options.ini";

    std::string address; // empty: none set
    std::string profile; // empty: chosen by the test set's identity
    double lossDb = 0.0;

    // options.ini of the configuration directory, or the given file. A
    // missing file or key leaves the default; a LossDb that is no number
    // is reported in `problem` and taken as 0.
    static instrumentSettings load();
    static instrumentSettings load(const std::filesystem::path& file);
    std::string problem;

    // False when the file cannot be written.
    bool save(const std::filesystem::path& file) const;
};

// A loss in dB as the settings and the command line take it: a finite number
// from 0 to 60 (a pad more than that leaves nothing to measure).
std::optional<double> parseLossDb(const std::string& text);
