// The test set a subcommand talks to: --instrument, --instrument-profile and
// --loss-db, else the [Instrument] section of options.ini.
#pragma once

#include "cliSupport.h"

#include "instrument/Address.h"
#include "instrument/TestSet.h"
#include "link/instrumentSettings.h"

#include <filesystem>

// The shipped instrument profiles beside the model catalogue.
std::filesystem::path shippedDirectory();
// Throws usageError for a bad --loss-db, ProfileError for a bad profile file.
instrument::TestSetOptions testSetOptions(const cliOptions& parsed, const instrumentSettings& settings);
// Throws usageError when there is no address or it cannot be understood.
instrument::Address chosenAddress(const cliOptions& parsed, const instrumentSettings& settings);
