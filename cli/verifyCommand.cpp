// veltra-cli verify FILE.sfp [--port N | --device PATH]: reads the radio and
// compares it with an archive, the way Program All checks what it wrote.
// Nothing is written: read requests, the test modes a read needs and the
// final reset are all that reach the radio.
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

const char* const HELP_HEAD = "Usage: veltra-cli verify FILE.sfp [--port N | --device PATH] [--trace FILE]\n"
                              "                         [--history URL]\n"
                              "\n"
                              "Reads the radio on the line and compares every softpot the archive carries\n"
                              "with what the radio holds. Prints each group and point that differs with\n"
                              "both values. Writes nothing to the radio. The result is recorded in the\n"
                              "history.\n"
                              "\n"
                              "Options:\n";
const char* const HELP_TAIL = "  --help         this text\n"
                              "\n";

} // namespace

int verifyCommand(std::span<const std::string> args) {
    std::vector<optionSpec> specs(std::begin(CONNECTION_OPTIONS), std::end(CONNECTION_OPTIONS));
    specs.push_back(HISTORY_OPTION);
    const cliOptions parsed(args, specs);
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

    radioStorage archive;
    ApplicationState state;
    consolePresenter messages(std::cout, std::cerr, true);
    fileModule files;
    if (files.load(parsed.positionals()[0], archive, state, messages) != archiveLoadResult::Loaded)
        return EXIT_FILE;

    if (const int status = line.open(std::cerr); status != EXIT_OK)
        return status;

    comPortConnector connector;
    radioOperations operations(connector);
    consoleProgress progress(std::cout, stdoutIsTerminal());
    radioStorage radio;
    readRadioResult result;
    try {
        result = operations.readRadio(radio, progress, readPurpose::VERIFY);
    } catch (const Exception& error) { // every link error, "comm error" included
        progress.finish();
        std::cerr << "ERROR: the radio could not be read: " << error.what() << "\n";
        return EXIT_COMMUNICATION;
    }
    progress.finish();
    if (result.outcome != readRadioOutcome::COMPLETE) {
        std::cerr << "ERROR: the radio could not be read completely (code " << result.code << ")\n";
        return EXIT_FAILED;
    }
    if (radio.getSerialNumber() != archive.getSerialNumber()) {
        std::cerr << "ERROR: the radio on the line (serial " << radio.getSerialNumber()
                  << ") is not the radio of the archive (serial " << archive.getSerialNumber() << ")\n";
        return EXIT_SERIAL_MISMATCH;
    }
    const std::vector<softpotDifference> differences = compareSoftpots(archive, radio);
    recordInHistory(parsed,
                    verifyEvent(radio, std::filesystem::absolute(parsed.positionals()[0]), differences),
                    std::cerr);
    for (const softpotDifference& d : differences)
        std::cout << describeDifference(d) << "\n";
    if (!differences.empty()) {
        std::cout << differences.size() << " value(s) of the archive differ from the radio\n";
        return EXIT_NOT_TAKEN;
    }
    std::cout << "The radio holds every value of the archive\n";
    return EXIT_OK;
}
