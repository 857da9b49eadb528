/*
 * Maps the test set's command-line options onto a testSetConfig and starts the test set from it.
 * parseTestSetOption recognises each option by its exact name, takes its value through takeValue,
 * checks it, and throws std::invalid_argument naming the option. Only --test-set sets enabled, so
 * startTestSet returns null unless that option was given.
 */
#include "sim/testSetOptions.h"

#include "sim/textParsing.h"

#include <ostream>
#include <stdexcept>

namespace sim {

namespace {

// Accepts 0 to `most` after trimming. The error message quotes the value as it was given.
int number(const std::string& option, const std::string& text, std::int64_t most) {
    const auto n = parseNumber(trim(text));
    if (!n || *n < 0 || *n > most) {
        throw std::invalid_argument(option + ": \"" + text + "\" is not a number from 0 to " +
                                    std::to_string(most));
    }
    return static_cast<int>(*n);
}

} // namespace

bool parseTestSetOption(testSetConfig& config, const std::string& option,
                        const std::function<std::string()>& takeValue) {
    testSetSettings& s = config.settings;
    if (option == "--test-set") {
        const std::string value = takeValue();
        // The port is split at the last colon, so "localhost:5025" gives that host and port 5025.
        // A bare "5025" sets only the port and keeps the default host.
        const auto colon = value.rfind(':');
        if (colon != std::string::npos) {
            s.host = value.substr(0, colon);
        }
        s.port = number(option, colon == std::string::npos ? value : value.substr(colon + 1), 65535);
        config.enabled = true;
    } else if (option == "--test-set-dialect") {
        s.dialect = parseDialect(takeValue());
    } else if (option == "--test-set-fault") {
        const std::string rule = takeValue();
        try {
            s.faults.push_back(testSetFault::parse(rule));
        } catch (const std::invalid_argument& e) {
            // Adds the whole rule to parse's message, so the user sees which rule failed.
            throw std::invalid_argument("--test-set-fault " + rule + ": " + e.what());
        }
    } else if (option == "--test-set-reading-ms") {
        s.readingTime = std::chrono::milliseconds(number(option, takeValue(), 600000));
    } else if (option == "--test-set-seed") {
        // The limit keeps the seed within the int that number returns.
        s.noiseSeed = static_cast<std::uint32_t>(number(option, takeValue(), 0x7FFFFFFF));
    } else {
        return false;
    }
    return true;
}

std::string testSetUsage() {
    return "  --test-set [HOST:]PORT   also serve a SCPI test set that measures the radio (loopback\n"
           "                           127.0.0.1 unless HOST is given; port 0 takes a free one; its\n"
           "                           address is printed on the second line of the output)\n"
           "  --test-set-dialect NAME  plain (default), status or reliability\n"
           "  --test-set-fault RULE    KIND[:after=N,every=N,times=N|once|always,ms=N]\n"
           "                           KIND: drop, lost, silent, over-range, slow\n"
           "  --test-set-reading-ms N  time one reading takes (default 40)\n"
           "  --test-set-seed N        seed of the readings' noise (default 1)\n";
}

std::unique_ptr<simulatedTestSet> startTestSet(const testSetConfig& config, simulatedRadio& radio,
                                               const std::string& program, std::ostream& out,
                                               std::ostream& err) {
    if (!config.enabled) {
        return nullptr;
    }
    auto testSet = std::make_unique<simulatedTestSet>(radio, config.settings);
    testSet->start();
    // The address goes to `out` as a line of its own, while the note with the dialect name goes to
    // `err`.
    out << testSet->address() << std::endl;
    err << program << ": test set (" << dialectFor(testSet->dialect()).name << ") on " << testSet->address()
        << std::endl;
    return testSet;
}

} // namespace sim
