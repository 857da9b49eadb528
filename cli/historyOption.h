// --history URL on the subcommands that record (read, program, verify) and on
// history itself: the history to use instead of the one options.ini names
// (or the default SQLite file). Recording never changes a subcommand's
// outcome: an event the history cannot take waits in the outbox, and a note
// on stderr says why.
#pragma once

#include "cliSupport.h"

#include "history/historyEvent.h"
#include "history/historyLocation.h"

#include <iosfwd>

extern const optionSpec HISTORY_OPTION;
extern const char* const HISTORY_HELP;

// The chosen history. Throws usageError for a --history URL that cannot be
// used and historyError for a bad options.ini value.
historyLocation historyFromOptions(const cliOptions& options);

// Records the event; a note on err when it waits in the outbox or could not be kept.
void recordInHistory(const cliOptions& options, const historyEvent& event, std::ostream& err);
