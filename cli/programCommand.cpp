// veltra-cli program FILE.sfp [--port N | --device PATH] [--yes]: Program
// All from an archive.
#include "cliConnection.h"
#include "cliSupport.h"
#include "consoleLater.h"
#include "historyOption.h"

#include "history/historyEvents.h"

#include "operations/fileModule.h"
#include "operations/radioCommands.h"

#include <iostream>
#include <vector>

namespace {

const char* const HELP_HEAD =
    "Usage: veltra-cli program FILE.sfp [--port N | --device PATH] [--trace FILE] [--yes]\n"
    "                          [--history URL]\n"
    "\n"
    "Loads the softpot archive with every check of Load Archive File, asks\n"
    "\"Program Radio?\" and writes every softpot the archive carries into the radio\n"
    "as Program All does. The radio's serial number is checked first: another\n"
    "radio on the line is left untouched (exit status 5). Everything written is\n"
    "read back; values the radio did not take are listed (exit status 6).\n"
    "What was written and what the read-back found are recorded in the history.\n"
    "\n"
    "Options:\n";
const char* const HELP_TAIL = "  --yes          do not ask; needed when there is no terminal to ask on\n"
                              "  --help         this text\n"
                              "\n";

// The connection options come first, then --yes and the history option. --yes is listed with
// false, like --no-backup in read, because it carries no value and is only tested with has().
std::vector<optionSpec> options() {
    std::vector<optionSpec> specs(std::begin(CONNECTION_OPTIONS), std::end(CONNECTION_OPTIONS));
    specs.push_back({"--yes", false});
    specs.push_back(HISTORY_OPTION);
    return specs;
}

} // namespace

int programCommand(std::span<const std::string> args) {
    const auto specs = options();
    const cliOptions parsed(args, specs);
    if (parsed.help()) {
        std::cout << HELP_HEAD << CONNECTION_HELP << HISTORY_HELP << HELP_TAIL << EXIT_CODE_HELP;
        return EXIT_OK;
    }
    if (parsed.positionals().size() != 1)
        throw usageError("program needs exactly one archive file");
    // The return value is not used: the call is made only so that a history URL that cannot be
    // used throws before the archive is loaded or the port is opened.
    if (parsed.has("--history"))
        historyFromOptions(parsed); // a URL that cannot be used stops the command before the radio
    // The line is built here but opened only after the archive loads. An archive that cannot be
    // loaded therefore ends with EXIT_FILE without the port ever being opened.
    cliConnection line(parsed);

    radioStorage image;
    ApplicationState state;
    // The third argument carries --yes into the presenter, which the "Program Radio?" question
    // goes through. Without a terminal, --yes is how the command is allowed to go ahead.
    consolePresenter messages(std::cout, std::cerr, parsed.has("--yes"));
    fileModule files;
    // load reports its own problems through messages. Any result other than Loaded ends the
    // command here, before the radio is touched.
    if (files.load(parsed.positionals()[0], image, state, messages) != archiveLoadResult::Loaded)
        return EXIT_FILE;

    // open returns an exit status, and any status other than EXIT_OK is passed on to the caller
    // unchanged.
    if (const int status = line.open(std::cerr); status != EXIT_OK)
        return status;

    comPortConnector connector;
    radioOperations operations(connector);
    consoleProgress progress(std::cout, stdoutIsTerminal());
    // Messages raised during programming are held back and released only after progress.finish(),
    // so they never interrupt the progress bar.
    deferredPresenter later(messages);
    radioCommandContext context{image, state, operations, later, progress, {}, {}, {}};
    std::vector<softpotDifference> notTaken;
    // notTaken is filled with the softpots the read-back found different. It is passed to the
    // history event for both NOT_TAKEN and FAILED.
    const auto outcome = programRadioCommand(context, &notTaken);
    progress.finish();
    later.release();
    // A radio that was written to, even in part, is recorded.
    if (outcome == programCommandOutcome::PROGRAMMED || outcome == programCommandOutcome::NOT_TAKEN ||
        outcome == programCommandOutcome::FAILED)
        recordInHistory(parsed,
                        programEvent(image,
                                     outcome == programCommandOutcome::PROGRAMMED  ? programResult::PROGRAMMED
                                     : outcome == programCommandOutcome::NOT_TAKEN ? programResult::NOT_TAKEN
                                                                                   : programResult::FAILED,
                                     notTaken),
                        std::cerr);
    // SERIAL_MISMATCH and CANCELLED are the two outcomes that are never recorded in the history.
    switch (outcome) {
    case programCommandOutcome::PROGRAMMED:
        return EXIT_OK;
    case programCommandOutcome::CANCELLED:
        return EXIT_FAILED;
    case programCommandOutcome::SERIAL_MISMATCH:
        return EXIT_SERIAL_MISMATCH;
    case programCommandOutcome::FAILED:
        return EXIT_COMMUNICATION;
    case programCommandOutcome::NOT_TAKEN:
        return EXIT_NOT_TAKEN;
    }
    // This is reached only for a value outside the enumerators, since every listed case returns.
    return EXIT_FAILED;
}
