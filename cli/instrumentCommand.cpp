// veltra-cli instrument: the test set on the LAN. identify, measure WHAT
// --freq HZ, profiles (the shipped instrument profiles), find (discovery).
// It does not key the radio: a reading is what the test set sees.
#include "cliSupport.h"
#include "testSetChoice.h"

#include "instrument/Discovery.h"
#include "instrument/InstrumentErrors.h"
#include "instrument/TestSet.h"

#include "link/ProgramDirectory.h"
#include "link/instrumentSettings.h"

#include <cstdio>
#include <iostream>

using namespace instrument;

namespace {

const char* const HELP =
    "Usage: veltra-cli instrument [--instrument ADDRESS] [--instrument-profile FILE] [--loss-db DB] "
    "identify\n"
    "       veltra-cli instrument [...] measure WHAT --freq HZ\n"
    "       veltra-cli instrument profiles\n"
    "       veltra-cli instrument find [--timeout MS]\n"
    "\n"
    "Talks to the radio test set over the LAN. identify prints the test set's\n"
    "identity and the profile used; measure prints one reading with its unit,\n"
    "WHAT being power (W), frequency_error (Hz), deviation (Hz) or audio_level (V).\n"
    "The radio is not keyed: a reading is what the test set sees now.\n"
    "profiles lists the shipped instrument profiles; find looks for test sets on\n"
    "the LAN (VXI-11 broadcast and mDNS).\n"
    "\n"
    "Options:\n"
    "  --instrument ADDRESS         HOST[:PORT] or tcp://HOST:PORT (raw SCPI, port 5025\n"
    "                               by default) or vxi11://HOST\n"
    "  --instrument-profile FILE    the instrument profile to use; without it the\n"
    "                               shipped profile that fits the identity is used\n"
    "  --loss-db DB                 cable and attenuator loss between radio and test\n"
    "                               set, added to power readings (0 to 60)\n"
    "  --freq HZ                    the frequency of the reading, in Hz (450.0125e6)\n"
    "  --timeout MS                 how long find listens (default 2000)\n"
    "  --help                       this text\n"
    "\n"
    "Without the options, the [Instrument] section of options.ini in the\n"
    "configuration directory gives them (Address=, Profile=, LossDb=); the\n"
    "environment variable VELTRA_INSTRUMENT, when set, gives the address.\n"
    "\n";

const optionSpec OPTIONS[] = {
    {"--instrument", true}, {"--instrument-profile", true}, {"--loss-db", true}, {"--freq", true},
    {"--timeout", true},
};

// Accepts any text strtod reads completely, so 450012500 and 450.0125e6 both give 450012500 Hz.
// Empty text, trailing characters, zero, negatives, NaN (which fails hz > 0) and anything above
// 1e11 Hz are usage errors.
double parseFrequency(const std::string& text) {
    double hz = 0;
    char* end = nullptr;
    hz = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !(hz > 0) || hz > 1e11)
        throw usageError("--freq needs a frequency in Hz, e.g. 450012500 or 450.0125e6, not \"" + text +
                         "\"");
    return hz;
}

// Six significant digits, in exponent form for large or small values: 25 prints as 25, and 1234567
// as 1.23457e+06.
std::string formatValue(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Lists the profiles found in the shipped directory, each with its origin, name and match text,
// with a dash standing for an empty match. An empty list is reported, not treated as an error.
int listProfiles() {
    const auto profiles = loadInstrumentProfiles(shippedDirectory());
    if (profiles.empty())
        std::cout << "No instrument profiles in " << shippedDirectory().string() << '\n';
    for (const auto& p : profiles)
        std::cout << p.origin << "\n  " << p.name << "\n  match: " << (p.match.empty() ? "-" : p.match)
                  << '\n';
    return EXIT_OK;
}

// --timeout, when given, must be a whole number of milliseconds from 100 to 60000; without it
// discovery listens for 2000 ms. No answer still exits 0.
int find(const cliOptions& parsed) {
    const int ms =
        parsed.has("--timeout") ? parseNumber("--timeout", *parsed.value("--timeout"), 100, 60000) : 2000;
    const auto found = discoverInstruments(std::chrono::milliseconds(ms));
    if (found.empty())
        std::cout << "No test set answered.\n";
    for (const auto& d : found)
        std::cout << d.address << "  " << d.identity << '\n';
    return EXIT_OK;
}

int run(const cliOptions& parsed) {
    const auto& words = parsed.positionals();
    if (words.empty())
        throw usageError("say what to do: identify, measure WHAT --freq HZ, profiles or find");
    const std::string& action = words[0];
    // profiles and find are handled before any settings are loaded or any connection is made, and
    // each refuses extra words.
    if (action == "profiles" || action == "find") {
        if (words.size() > 1)
            throw usageError(action + " takes no argument");
        return action == "find" ? find(parsed) : listProfiles();
    }
    if (action != "identify" && action != "measure")
        throw usageError("unknown action \"" + action + "\" (identify, measure, profiles, find)");

    // what stays empty for identify, which is how the code below tells identify from measure;
    // freqHz is only read when measuring.
    std::optional<Measurement> what;
    double freqHz = 0;
    if (action == "measure") {
        if (words.size() != 2)
            throw usageError("measure needs one of power, frequency_error, deviation, audio_level");
        // The measurement name is checked before --freq, so a wrong name is reported even when
        // --freq is also missing.
        what = measurementFromName(words[1]);
        if (!what)
            throw usageError("unknown measurement \"" + words[1] +
                             "\" (power, frequency_error, deviation, audio_level)");
        if (!parsed.has("--freq"))
            throw usageError("measure needs --freq HZ");
        freqHz = parseFrequency(*parsed.value("--freq"));
    } else if (words.size() > 1) {
        throw usageError("identify takes no argument");
    }

    // A problem with the stored settings is printed but not fatal; chosenAddress and
    // testSetOptions then combine the options given with these settings.
    const auto settings = instrumentSettings::load();
    if (!settings.problem.empty())
        std::cerr << "veltra-cli instrument: " << settings.problem << '\n';
    const Address address = chosenAddress(parsed, settings);
    TestSetOptions options = testSetOptions(parsed, settings);

    TestSet set = TestSet::connect(address, std::move(options));
    if (!what) {
        std::cout << set.identity() << "\nProfile: " << set.profile().name << " (" << set.profile().origin
                  << ")\n";
        return EXIT_OK;
    }
    // The value is printed with the unit canonicalUnit gives for the measurement, after six-digit
    // formatting.
    const Reading reading = set.measure(*what, freqHz);
    std::cout << formatValue(reading.value) << ' ' << canonicalUnit(*what) << '\n';
    // The warning applies only to power readings, and only when the test set reports a limit. It
    // goes to stderr and leaves the exit code at 0.
    if (const auto limit = set.maxRadioPowerW();
        *what == Measurement::Power && limit && reading.value > *limit)
        std::cerr << "veltra-cli instrument: warning: " << formatValue(reading.value)
                  << " W is more than the " << formatValue(*set.maxInputW())
                  << " W the test set's input takes with " << formatValue(set.lossDb())
                  << " dB of pad: unkey the radio and add attenuation\n";
    return EXIT_OK;
}

} // namespace

int instrumentCommand(std::span<const std::string> args) {
    const cliOptions parsed(args, OPTIONS);
    if (parsed.help()) {
        std::cout << HELP << EXIT_CODE_HELP;
        return EXIT_OK;
    }
    // A profile problem is a file error (3) and any other instrument error is 7; usage errors pass
    // on to main, which gives 2.
    try {
        return run(parsed);
    } catch (const ProfileError& e) {
        std::cerr << "veltra-cli instrument: " << e.what() << '\n';
        return EXIT_FILE;
    } catch (const InstrumentError& e) {
        std::cerr << "veltra-cli instrument: " << e.what() << '\n';
        return EXIT_INSTRUMENT;
    }
}
