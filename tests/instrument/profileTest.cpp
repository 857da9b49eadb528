// Instrument profiles: the shipped ones load and are chosen by the identity
// the simulated test set gives in each dialect; a bad file names its line.
#include "instrument/InstrumentErrors.h"
#include "instrument/InstrumentProfile.h"

#include <gtest/gtest.h>

using namespace instrument;

namespace {

// The directory of shipped profiles is taken from the source-tree macro, not from an installed
// copy.
const std::filesystem::path SHIPPED = std::filesystem::path(VELTRA_SOURCE_DIR) / "src/resources/instruments";

TEST(InstrumentProfiles, EachDialectsIdentityChoosesItsShippedProfile) {
    const auto profiles = loadInstrumentProfiles(SHIPPED);
    // Exactly three shipped profiles are expected, one for each dialect below.
    ASSERT_EQ(profiles.size(), 3u);
    // Each dialect's identity string is paired with the file name of the profile it must select.
    const std::pair<const char*, const char*> cases[] = {
        {"Veltra,Simulated Test Set TS-1,SIM00001,1.0", "plain.profile"},
        {"VELTRA SIMULATION,RTS-2 STATUS,000002,2.00", "status.profile"},
        {"Veltra Sim,RT-3 Reliability,3,3.0", "reliability.profile"},
    };
    for (const auto& [identity, file] : cases) {
        SCOPED_TRACE(identity);
        const InstrumentProfile* chosen = profileForIdentity(profiles, identity);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(std::filesystem::path(chosen->origin).filename(), file);
        // Every shipped profile must define commands for every measurement, a generator setup, and
        // the SYST:ERR? error query.
        for (const Measurement what : ALL_MEASUREMENTS)
            EXPECT_NE(chosen->commands(what), nullptr) << measurementName(what);
        EXPECT_FALSE(chosen->generatorSetup.empty());
        EXPECT_EQ(chosen->errorQuery, "SYST:ERR?");
    }
    // An identity that no profile matches gives nullptr rather than a fallback profile.
    EXPECT_EQ(profileForIdentity(profiles, "Some Maker,Spectrum Analyser,1,1"), nullptr);
}

TEST(InstrumentProfiles, AllKeysAreRead) {
    // A '#' starts a comment except inside quotes. The other keys cover the top-level settings,
    // the per-measurement keys (setup, query, unit, field, valid_field, valid_value) and the
    // generator.
    const auto p = parseInstrumentProfile(R"(# comment line
name = "Bench set # 2"      # a '#' inside quotes stays
match = ^ACME
identify = *IDN?
init = *RST;*CLS
error_query = SYST:ERR?
timeout_ms = 250
settle_ms = 20
max_input_w = 50
power.setup = FREQ {freq_mhz}MHZ
power.query = POW?
power.unit = dBm
power.field = 2
power.valid_field = 1
power.valid_value = 0
frequency_error.query = FERR?
frequency_error.unit = ppm
generator.setup = GEN {freq_hz} {level_dbm}
generator.off = GEN OFF
)",
                                          "bench.profile");
    EXPECT_EQ(p.name, "Bench set # 2");
    // match works as a regular expression, and ^ anchors it to the start, so "Other,ACME" does not
    // match.
    EXPECT_TRUE(p.matches("ACME,TS,1"));
    EXPECT_FALSE(p.matches("Other,ACME"));
    EXPECT_EQ(p.init, "*RST;*CLS");
    EXPECT_EQ(p.timeoutMs, 250);
    EXPECT_EQ(p.settleMs, 20);
    EXPECT_EQ(p.maxInputW, 50.0);
    const auto* power = p.commands(Measurement::Power);
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->setup, "FREQ {freq_mhz}MHZ");
    EXPECT_EQ(power->unit, Unit::dBm);
    EXPECT_EQ(power->field, 2);
    EXPECT_EQ(power->validField, 1);
    EXPECT_EQ(p.commands(Measurement::FrequencyError)->unit, Unit::ppm);
    // A measurement with no keys in the file has no commands, so commands() returns nullptr for
    // it.
    EXPECT_EQ(p.commands(Measurement::Deviation), nullptr);
    EXPECT_EQ(p.generatorOff, "GEN OFF");
}

TEST(InstrumentProfiles, EachErrorNamesFileAndLine) {
    struct badCase {
        const char* text;
        const char* where; // "file:line:" or "file:"
        const char* says;
    };
    // Errors in a measurement's keys as a whole, such as a missing query or unit, clashing fields,
    // or generator.setup without generator.off, are reported at the line of that measurement's
    // first key. A missing name has no single line, so only the file is named.
    const badCase cases[] = {
        {"name = x\npower.qurey = POW?\n", "my.profile:2:", "unknown key \"power.qurey\""},
        {"name = x\ntimeout = 10\n", "my.profile:2:", "unknown key \"timeout\""},
        {"name = x\nvoltage.query = V?\n", "my.profile:2:", "unknown key \"voltage.query\""},
        {"name = x\n\n\npower.query = P?\npower.unit = dBW\n", "my.profile:5:", "unknown unit \"dBW\""},
        {"name = x\nfrequency_error.query = F?\nfrequency_error.unit = W\n", "my.profile:3:", "unknown unit"},
        {"name = x\ntimeout_ms = soon\n", "my.profile:2:", "whole number"},
        {"name = x\ntimeout_ms = 0\n", "my.profile:2:", "whole number"},
        {"name = x\npower.field = 0\n", "my.profile:2:", "whole number"},
        {"name = x\nmax_input_w = -5\n", "my.profile:2:", "positive number"},
        {"name = x\nname = y\n", "my.profile:2:", "given twice"},
        {"name = x\njust words\n", "my.profile:2:", "key = value"},
        {"name = \"x\n", "my.profile:1:", "closing quote"},
        {"name = x\nmatch = ([a-z\n", "my.profile:2:", "regular expression"},
        {"name = x\n# c\npower.unit = W\npower.setup = S\n", "my.profile:3:", "no power.query"},
        {"name = x\ndeviation.query = D?\n", "my.profile:2:", "no deviation.unit"},
        {"name = x\npower.query = P?\npower.unit = W\npower.field = 1\npower.valid_field = 1\n",
         "my.profile:2:", "same field"},
        {"name = x\ngenerator.setup = GEN ON\n", "my.profile:2:", "go together"},
        {"# no name\nidentify = *IDN?\n", "my.profile:", "no name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseInstrumentProfile(c.text, "my.profile");
            ADD_FAILURE() << "accepted";
        } catch (const ProfileError& e) {
            const std::string what = e.what();
            // The message must begin with the location prefix and must also contain the specific
            // complaint.
            EXPECT_TRUE(what.starts_with(c.where)) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

TEST(InstrumentProfiles, UnreadableFileIsNamed) {
    try {
        // A single missing file throws and names its path, while a missing directory just gives an
        // empty list.
        loadInstrumentProfile("/nonexistent/x.profile");
        FAIL();
    } catch (const ProfileError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/x.profile"), std::string::npos);
    }
    EXPECT_TRUE(loadInstrumentProfiles("/nonexistent").empty());
}

TEST(InstrumentProfiles, CommandPlaceholders) {
    // {freq_hz} prints without trailing zeros but keeps a fraction such as .5. {freq_mhz} always
    // has six decimals, so 450012500 Hz becomes 450.012500. Every occurrence is replaced.
    // {level_dbm} prints -47.5 and -120 as written. Text without placeholders is left unchanged.
    EXPECT_EQ(expandCommand("SENS:FREQ {freq_hz}", 450012500.0), "SENS:FREQ 450012500");
    EXPECT_EQ(expandCommand("RFAN:FREQ {freq_mhz}MHZ", 450012500.0), "RFAN:FREQ 450.012500MHZ");
    EXPECT_EQ(expandCommand("F {freq_hz};F {freq_hz}", 136025000.5), "F 136025000.5;F 136025000.5");
    EXPECT_EQ(expandCommand("SOUR:POW {level_dbm};OUTP ON", 1e8, -47.5), "SOUR:POW -47.5;OUTP ON");
    EXPECT_EQ(expandCommand("SOUR:POW {level_dbm}", 1e8, -120.0), "SOUR:POW -120");
    EXPECT_EQ(expandCommand("*IDN?", 1e8), "*IDN?");
}

} // namespace
