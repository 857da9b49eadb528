// veltra-cli verify FILE.sfp [--port N | --device PATH] [--json]: reads the
// radio and compares it with an archive, the way Program All checks what it
// wrote. Nothing is stored: read requests, the test modes a read needs (the
// modulation balance one sets the VCO attenuation live) and the final reset
// are all that reach the radio.
#include "cliConnection.h"
#include "cliSupport.h"
#include "consoleLater.h"
#include "historyOption.h"

#include "history/historyEvents.h"

#include "link/LinkErrors.h"
#include "operations/fileModule.h"
#include "operations/radioOperations.h"
#include "operations/radioOperationsMessages.h"
#include "operations/softpotComparison.h"

#include <filesystem>
#include <iostream>
#include <vector>

namespace {

const char* const HELP_HEAD =
    "Usage: veltra-cli verify FILE.sfp [--port N | --device PATH] [--trace FILE] [--json]\n"
    "                         [--history URL]\n"
    "\n"
    "Reads the radio on the line and compares every softpot the archive carries\n"
    "with what the radio holds. Prints each group and point that differs with\n"
    "both values. Stores nothing in the radio: besides read requests it sends\n"
    "only the test modes a read needs and the final reset; one of those test\n"
    "modes (modulation balance) sets the VCO attenuation to 127 as a live value,\n"
    "as every read does, and the reset drops it. The result is recorded in the\n"
    "history.\n"
    "\n"
    "Options:\n";
const char* const HELP_TAIL = "  --json         print the comparison as one JSON object (progress goes to\n"
                              "                 standard error)\n"
                              "  --help         this text\n"
                              "\n";

std::vector<optionSpec> verifyOptions() {
    std::vector<optionSpec> options(std::begin(CONNECTION_OPTIONS), std::end(CONNECTION_OPTIONS));
    options.push_back({"--json", false});
    options.push_back(HISTORY_OPTION);
    return options;
}

// As diff --json, with the archive's and the radio's value of each point.
void printJson(const std::string& archive, const radioStorage& radio,
               const std::vector<softpotDifference>& differences) {
    // "equal" is true exactly when there are no differences. The serial written is the radio's,
    // which has already been checked against the archive's.
    std::cout << "{\"archive\": " << jsonString(archive)
              << ", \"serial\": " << jsonString(radio.getSerialNumber())
              << ", \"equal\": " << (differences.empty() ? "true" : "false") << ",\n \"softpots\": [";
    // The separator is empty before the first object and a comma after it, so the array never ends
    // with a trailing comma.
    const char* separator = "";
    for (const softpotDifference& d : differences) {
        std::cout << separator << "\n  {\"group\": " << jsonString(d.group)
                  << ", \"point\": " << jsonString(d.where) << ", \"archive\": " << d.expected
                  << ", \"radio\": " << (d.missing ? "null" : std::to_string(d.actual)) << "}";
        separator = ",";
    }
    std::cout << "]}\n";
}

} // namespace

int verifyCommand(std::span<const std::string> args) {
    const std::vector<optionSpec> options = verifyOptions();
    const cliOptions parsed(args, options);
    if (parsed.help()) {
        std::cout << HELP_HEAD << CONNECTION_HELP << HISTORY_HELP << HELP_TAIL << EXIT_CODE_HELP
                  << "Here 0 means the radio holds every value of the archive, 6 that it does not.\n";
        return EXIT_OK;
    }
    if (parsed.positionals().size() != 1)
        throw usageError("verify needs exactly one archive file");
    if (parsed.has("--history"))
        historyFromOptions(parsed); // a URL that cannot be used stops the command before the radio
    cliConnection line(parsed);
    // Under --json, standard output must hold only the JSON object, so the notes stream switches
    // to standard error.
    const bool json = parsed.has("--json");
    // JSON alone on standard output: the notes and the progress go to standard error.
    std::ostream& notes = json ? std::cerr : std::cout;

    radioStorage archive;
    ApplicationState state;
    // The third argument is always true here, where program passes --yes. Notes follow the notes
    // stream, and errors always go to standard error.
    consolePresenter messages(notes, std::cerr, true);
    fileModule files;
    // The archive is loaded before the line is opened. A bad file ends with EXIT_FILE and the port
    // is never touched.
    if (files.load(parsed.positionals()[0], archive, state, messages) != archiveLoadResult::Loaded)
        return EXIT_FILE;

    if (const int status = line.open(std::cerr); status != EXIT_OK)
        return status;

    comPortConnector connector;
    radioOperations operations(connector);
    // The bar is drawn only in text mode with a terminal on standard output. Otherwise progress is
    // the plain line on the notes stream.
    consoleProgress progress(notes, !json && stdoutIsTerminal());
    radioStorage radio;
    readRadioResult result;
    try {
        // readPurpose::VERIFY marks this as the verifying read, not a Read Radio. Any link
        // exception ends the progress display before the error is printed, so the error starts on
        // a line of its own.
        result = operations.readRadio(radio, progress, readPurpose::VERIFY);
    } catch (const Exception& error) { // every link error, "comm error" included
        progress.finish();
        std::cerr << "ERROR: the radio could not be read: " << error.what() << "\n";
        return EXIT_COMMUNICATION;
    }
    progress.finish();
    // A read that did not complete gives EXIT_FAILED and shows the reported code. Nothing is
    // compared or recorded.
    if (result.outcome != readRadioOutcome::COMPLETE) {
        std::cerr << "ERROR: the radio could not be read completely (code " << result.code << ")\n";
        return EXIT_FAILED;
    }
    // The serial numbers must match before any comparison. A mismatch returns before the history
    // is written.
    if (radio.getSerialNumber() != archive.getSerialNumber()) {
        std::cerr << "ERROR: the radio on the line (serial " << radio.getSerialNumber()
                  << ") is not the radio of the archive (serial " << archive.getSerialNumber() << ")\n";
        return EXIT_SERIAL_MISMATCH;
    }
    const std::vector<softpotDifference> differences = compareSoftpots(archive, radio);
    // The result is recorded before any output, in both JSON and text mode, with the archive's
    // path made absolute.
    recordInHistory(parsed,
                    verifyEvent(radio, std::filesystem::absolute(parsed.positionals()[0]), differences),
                    std::cerr);
    if (json) {
        printJson(parsed.positionals()[0], radio, differences);
        // A write failure on standard output turns even an equal result into EXIT_FILE.
        if (!std::cout.good())
            return EXIT_FILE;
        return differences.empty() ? EXIT_OK : EXIT_NOT_TAKEN;
    }
    for (const softpotDifference& d : differences)
        std::cout << describeDifference(d) << "\n";
    // The exit status follows the JSON branch: 0 for equal, EXIT_NOT_TAKEN when any value differs.
    if (!differences.empty()) {
        std::cout << differences.size() << " value(s) of the archive differ from the radio\n";
        return EXIT_NOT_TAKEN;
    }
    std::cout << "The radio holds every value of the archive\n";
    return EXIT_OK;
}
