/*
 * Picks the history a subcommand records into or reads from, and records one event without ever
 * failing the subcommand. historyFromOptions reports a bad --history URL as a usage error, while a
 * bad options.ini value stays a historyError. recordInHistory builds its own recorder for each
 * event and reduces every exception to a note on err.
 */
#include "historyOption.h"

#include "history/historyError.h"
#include "history/historyRecorder.h"

#include <ostream>

const optionSpec HISTORY_OPTION = {"--history", true};
const char* const HISTORY_HELP =
    "  --history URL  the history to record in: postgresql://user@host[:port]/database,\n"
    "                 sqlite:FILE or FILE; default: the \"history\" key of options.ini,\n"
    "                 else $XDG_DATA_HOME/veltra/history.sqlite3\n";

historyLocation historyFromOptions(const cliOptions& options) {
    try {
        // With no --history, value() gives an empty optional, and chooseHistoryLocation falls back
        // to options.ini or the default file.
        return chooseHistoryLocation(options.value("--history"));
    } catch (const historyError& e) {
        // Only a URL the user typed becomes usageError (exit code 2); a historyError from
        // options.ini is rethrown unchanged.
        if (options.has("--history"))
            throw usageError(e.what());
        throw;
    }
}

void recordInHistory(const cliOptions& options, const historyEvent& event, std::ostream& err) {
    // Any std::exception, including one from choosing the location, ends as a note here, so the
    // caller's exit code never depends on recording.
    try {
        historyRecorder recorder(historyFromOptions(options), historyOutboxFile());
        if (const std::string note = recorder.record(event); !note.empty())
            err << "NOTE: " << note << "\n";
    } catch (const std::exception& e) {
        err << "NOTE: the event was not recorded: " << e.what() << "\n";
    }
}
