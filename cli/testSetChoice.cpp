/*
 * Works out which test set a subcommand uses, taking each command-line option first and the
 * [Instrument] settings after it. testSetOptions chooses one named profile or else every shipped
 * profile, then sets the cable loss. chosenAddress parses the address. Bad loss or address text
 * becomes a usageError. Errors from loading a profile are not caught here and reach the caller as
 * they are.
 */
#include "testSetChoice.h"

#include "instrument/InstrumentErrors.h"
#include "link/ProgramDirectory.h"

using namespace instrument;

std::filesystem::path shippedDirectory() {
    return instrumentProfileDirectory(dataDirectory());
}

TestSetOptions testSetOptions(const cliOptions& parsed, const instrumentSettings& settings) {
    TestSetOptions options;
    // The command-line profile overrides the settings. When both are empty, every profile in the
    // shipped directory is loaded instead of a single one.
    const std::string profile = parsed.value("--instrument-profile").value_or(settings.profile);
    if (!profile.empty())
        options.profile = loadInstrumentProfile(profile);
    else
        options.shipped = loadInstrumentProfiles(shippedDirectory());
    // The loss from the settings is the default. --loss-db replaces it, and text that parseLossDb
    // rejects becomes a usageError.
    options.lossDb = settings.lossDb;
    if (const auto loss = parsed.value("--loss-db")) {
        const auto value = parseLossDb(*loss);
        if (!value)
            throw usageError("--loss-db needs a loss from 0 to 60 dB, not \"" + *loss + "\"");
        options.lossDb = *value;
    }
    return options;
}

Address chosenAddress(const cliOptions& parsed, const instrumentSettings& settings) {
    // --instrument overrides the settings' address. An empty result from both sources is a usage
    // error.
    const std::string text = parsed.value("--instrument").value_or(settings.address);
    if (text.empty())
        throw usageError("no test set: give --instrument ADDRESS (or Address= in the [Instrument] section of "
                         "options.ini)");
    try {
        return parseAddress(text);
    } catch (const BadAddress& e) {
        throw usageError(e.what());
    }
}
