/*
 * Turns the command line into a simConfig and runs the simulated radio from it. parseSimOptions
 * accepts "--opt=value" or "--opt value", offers any option it does not know to
 * parseTestSetOption, and reports every problem as optionError. runSimulator handles help and
 * profile listing, or else blocks SIGINT and SIGTERM, builds and starts the radio with makeRadio,
 * and prints its device path first. It then starts the test set and waits for a stop signal.
 * Shutdown releases the test set, stops the radio, optionally dumps its state, and restores the
 * caller's signal mask.
 */
#include "sim/simOptions.h"

#include <csignal>
#include <fstream>
#include <ostream>
#include <pthread.h>

namespace sim {

simConfig parseSimOptions(std::span<const std::string> args) {
    simConfig config;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string option = args[i];
        std::string value;
        bool inlineValue = false;
        // Only "--" options are split at '=', e.g. "--profile=portable" becomes "--profile" and
        // "portable"; "--link=" gives an empty inline value.
        if (option.rfind("--", 0) == 0) {
            const auto eq = option.find('=');
            if (eq != std::string::npos) {
                value = option.substr(eq + 1);
                option = option.substr(0, eq);
                inlineValue = true;
            }
        }
        // Without an inline value, this consumes the next argument and advances i so the loop
        // skips it.
        auto takeValue = [&]() -> std::string {
            if (inlineValue) {
                return value;
            }
            if (i + 1 >= args.size()) {
                throw optionError(option + " needs a value");
            }
            return args[++i];
        };
        // Flags reject an inline value, e.g. "--help=x".
        auto noValue = [&] {
            if (inlineValue) {
                throw optionError(option + " takes no value");
            }
        };
        if (option == "--help" || option == "-h") {
            noValue();
            config.help = true;
        } else if (option == "--list-profiles") {
            noValue();
            config.listProfiles = true;
        } else if (option == "--profile") {
            config.profile = takeValue();
        } else if (option == "--link") {
            config.linkPath = takeValue();
        } else if (option == "--line-time") {
            noValue();
            config.lineTime = true;
        } else if (option == "--fault") {
            // Rule parse errors are reported with the option and the rule as typed.
            const std::string rule = takeValue();
            try {
                config.faults.push_back(faultRule::parse(rule));
            } catch (const std::invalid_argument& e) {
                throw optionError("--fault " + rule + ": " + e.what());
            }
        } else if (option == "--dump-on-exit") {
            config.dumpOnExit = takeValue();
        } else {
            try {
                // takeValue is passed along so the test-set parser consumes a value only for
                // options it recognizes.
                if (!parseTestSetOption(config.testSet, option, takeValue)) {
                    throw optionError("unknown option " + args[i]);
                }
            } catch (const std::invalid_argument& e) {
                throw optionError(e.what());
            }
        }
    }
    // Checked after all arguments, so "--help" or "--list-profiles" anywhere lifts the
    // requirement.
    if (config.profile.empty() && !config.help && !config.listProfiles) {
        throw optionError("--profile NAME|FILE is required");
    }
    return config;
}

// argv[0] is the program name and is skipped.
simConfig parseSimOptions(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return parseSimOptions(args);
}

std::string simUsage(const std::string& program) {
    std::string names;
    // Built-in names are joined with commas for the usage text.
    for (const auto& n : radioProfile::builtInNames()) {
        names += (names.empty() ? "" : ", ") + n;
    }
    return "Usage: " + program +
           " --profile NAME|FILE [--link PATH] [--line-time] [--fault RULE]... [--dump-on-exit FILE]\n"
           "       [--test-set [HOST:]PORT [--test-set-dialect NAME] [--test-set-fault RULE]...]\n"
           "\n"
           "Runs a simulated radio on a pseudo-terminal until interrupted (Ctrl-C or SIGTERM).\n"
           "The device path is printed on the first line of the output.\n"
           "\n"
           "  --profile NAME|FILE  built-in profile (" +
           names +
           ") or a profile file\n"
           "  --link PATH          also make a symbolic link PATH to the device\n"
           "  --line-time          answer at the pace of a 9600-baud line\n"
           "  --fault RULE         misbehave: KIND[:after=N,times=N|once|always,opcode=N,types=A+B,ms=N]\n"
           "                       KIND: nak, silence, bad-checksum, wrong-length, unsupported,\n"
           "                       lost-echo, delay, pull, unplug\n"
           "  --dump-on-exit FILE  write the radio's state at exit (FILE.json: JSON, else profile text)\n"
           "  --list-profiles      print the built-in profile names\n" +
           testSetUsage() + "  --help               this text\n";
}

std::unique_ptr<simulatedRadio> makeRadio(const simConfig& config) {
    radioProfile profile = radioProfile::load(config.profile);
    // Command-line faults are appended after the profile's own.
    profile.faults.insert(profile.faults.end(), config.faults.begin(), config.faults.end());
    simSettings settings;
    settings.lineTime = config.lineTime;
    settings.linkPath = config.linkPath;
    return std::make_unique<simulatedRadio>(std::move(profile), settings);
}

int runSimulator(const simConfig& config, const std::string& program, std::ostream& out, std::ostream& err) {
    // Help wins over listing; both return 0 without building a radio or touching the signal mask.
    if (config.help) {
        out << simUsage(program);
        return 0;
    }
    if (config.listProfiles) {
        for (const auto& n : radioProfile::builtInNames()) {
            out << n << "\n";
        }
        return 0;
    }
    // Signals are blocked before the radio's thread starts, so that only
    // sigwait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigset_t previous;
    // The previous mask is kept so it can be restored after both a normal exit and a caught
    // exception.
    pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);
    int status = 0;
    try {
        auto radio = makeRadio(config);
        radio->start();
        // The device path goes alone on the first line and std::endl flushes it, so a reader of
        // out gets it at once.
        out << radio->devicePath() << std::endl;
        err << program << ": profile " << radio->snapshot().radio.name << " on " << radio->devicePath();
        if (!config.linkPath.empty()) {
            err << " (link " << config.linkPath << ")";
        }
        err << (config.lineTime ? ", 9600-baud line time" : "") << "; Ctrl-C stops" << std::endl;
        auto testSet = startTestSet(config.testSet, *radio, program, out, err);
        int signal = 0;
        // Blocks until SIGINT or SIGTERM arrives.
        sigwait(&stopSignals, &signal);
        // The test set was given the radio, so it is released before the radio stops.
        testSet.reset();
        radio->stop();
        if (!config.dumpOnExit.empty()) {
            // Only a case-sensitive ".json" suffix selects JSON, so "state.JSON" gets profile
            // text.
            const bool json = config.dumpOnExit.size() >= 5 &&
                              config.dumpOnExit.compare(config.dumpOnExit.size() - 5, 5, ".json") == 0;
            std::ofstream file(config.dumpOnExit, std::ios::binary | std::ios::trunc);
            file << (json ? radio->dumpJson() : radio->dumpText());
            // A failed write sets status 1; the radio has already stopped.
            if (!file) {
                err << program << ": cannot write " << config.dumpOnExit << std::endl;
                status = 1;
            }
        }
    } catch (const std::exception& e) {
        // Errors from loading, starting, the test set or the dump all end here with status 1.
        err << program << ": " << e.what() << std::endl;
        status = 1;
    }
    // Restores the mask that was in force before the stop signals were blocked.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return status;
}

} // namespace sim
