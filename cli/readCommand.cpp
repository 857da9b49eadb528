// veltra-cli read [--port N | --device PATH] [--save FILE.sfp] [--no-backup]:
// Read Radio, and the automatic backup of what was read.
#include "archiveView.h"
#include "cliConnection.h"
#include "cliSupport.h"
#include "consoleLater.h"
#include "historyOption.h"

#include "history/historyEvents.h"

#include "operations/archiveMessages.h"
#include "operations/fileModule.h"
#include "operations/radioBackup.h"
#include "operations/radioCommands.h"

#include "link/ProgramDirectory.h"

#include <filesystem>
#include <iostream>
#include <vector>

namespace {

const char* const HELP_HEAD =
    "Usage: veltra-cli read [--port N | --device PATH] [--trace FILE] [--save FILE.sfp] [--no-backup]\n"
    "                       [--history URL]\n"
    "\n"
    "Reads the radio on the line as Read Radio does: identity, frequency points and\n"
    "every softpot it supports. Shows the progress (a bar on a terminal, one\n"
    "\"NN% Complete\" line otherwise), then the identity and the outcome.\n"
    "Every complete read is also kept as an archive in\n"
    "$XDG_DATA_HOME/veltra/backups/SERIAL/ (~/.local/share/veltra/backups/SERIAL/),\n"
    "named by the date and time; backups are never replaced or deleted.\n"
    "Every complete read is recorded in the history (veltra-cli history SERIAL).\n"
    "\n"
    "Options:\n";
const char* const HELP_TAIL = "  --save FILE    save what was read as a softpot archive (replacing FILE)\n"
                              "  --no-backup    keep no automatic backup of this read\n"
                              "  --help         this text\n"
                              "\n";

// Only --save carries a value (true). --no-backup is a bare switch.
std::vector<optionSpec> options() {
    std::vector<optionSpec> specs(std::begin(CONNECTION_OPTIONS), std::end(CONNECTION_OPTIONS));
    specs.push_back({"--save", true});
    specs.push_back({"--no-backup", false});
    specs.push_back(HISTORY_OPTION);
    return specs;
}

} // namespace

int readCommand(std::span<const std::string> args) {
    const auto specs = options();
    const cliOptions parsed(args, specs);
    if (parsed.help()) {
        std::cout << HELP_HEAD << CONNECTION_HELP << HISTORY_HELP << HELP_TAIL << EXIT_CODE_HELP;
        return EXIT_OK;
    }
    // The only way to name an output file is --save. A positional is refused so that it is never
    // mistaken for one.
    if (!parsed.positionals().empty())
        throw usageError("read takes no file argument (use --save FILE)");
    std::optional<std::filesystem::path> save;
    // "--save" given with an empty value is refused. A non-empty value is made absolute now,
    // against the current directory, so the save-failure message at the end prints the full path.
    if (const auto path = parsed.value("--save")) {
        if (path->empty())
            throw usageError("--save needs a file name");
        save = std::filesystem::absolute(*path);
    }

    // The call is made only for its check: a history URL that cannot be used throws here, before
    // the port is opened.
    if (parsed.has("--history"))
        historyFromOptions(parsed); // a URL that cannot be used stops the command before the radio
    cliConnection line(parsed);
    // With no archive to load first, the line is opened straight away. A failed open returns its
    // own exit status.
    if (const int status = line.open(std::cerr); status != EXIT_OK)
        return status;

    radioStorage image;
    ApplicationState state;
    comPortConnector connector;
    radioOperations operations(connector);
    consolePresenter console(std::cout, std::cerr);
    // Messages from the read are deferred behind progress.finish() and the identity printout, then
    // released together.
    deferredPresenter messages(console);
    consoleProgress progress(std::cout, stdoutIsTerminal());
    radioCommandContext context{image, state, operations, messages, progress, {}, {}, {}};

    const auto result = readRadioCommand(context);
    progress.finish();
    // The identity is printed only after a complete read. It comes before any deferred messages.
    if (result.outcome == readCommandOutcome::READ)
        printRadioIdentity(std::cout, image);
    messages.release();

    // Every outcome except READ returns here. A failed read therefore leaves no backup, no history
    // entry and no saved file.
    switch (result.outcome) {
    case readCommandOutcome::READ:
        break;
    case readCommandOutcome::FAILED:
        return EXIT_COMMUNICATION;
    case readCommandOutcome::INVALID_POINTS:
    case readCommandOutcome::POWER_UP_FAILURE:
        return EXIT_FAILED;
    }

    fileModule files;
    // backup stays default-constructed under --no-backup. Its written flag is then false, so the
    // history gets an empty path.
    backupResult backup;
    if (!parsed.has("--no-backup")) {
        // A backup that fails is a note: the read itself succeeded.
        backup = writeBackup(files, image, backupDirectory());
        if (backup.written)
            std::cout << "Backup saved as " << backup.path.string() << "\n";
        else
            console.show(backupFailedMessage(backup));
    }
    // The read is recorded whether the backup was written, failed or skipped. Only a written
    // backup contributes its path.
    recordInHistory(parsed, readEvent(image, backup.written ? backup.path : std::filesystem::path()),
                    std::cerr);
    // Saving comes last. If it fails, the command returns EXIT_FILE even though the backup and the
    // history entry already exist.
    if (save) {
        std::error_code reason;
        if (!files.write(*save, image, reason)) {
            std::cerr << archiveMessages::SAVE_FAILED.caption << ": " << archiveMessages::SAVE_FAILED.text
                      << " (" << save->string() << ": " << reason.message() << ")\n";
            return EXIT_FILE;
        }
        // console is used directly here, because messages has already been released.
        console.show(archiveMessages::SAVED);
    }
    return EXIT_OK;
}
