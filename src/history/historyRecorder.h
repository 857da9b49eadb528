// Recording: every event goes into the local outbox first (an SQLite file on
// this bench), then on to the history when it answers. An event waits in the
// outbox until the history has it; sending again never doubles it (its id).
// Recording never throws: an operation whose event cannot be sent goes on,
// and the note says why the event waits.
//
// One recorder per thread: its connections are its own. The window program
// records on the window thread and sends on a thread of its own.
#pragma once

#include "history/historyDatabase.h"
#include "history/historyLocation.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct historySendResult {
    std::size_t sent = 0;    // events the history now has that came from the outbox
    std::size_t waiting = 0; // events still in the outbox
    std::string note;        // why they wait; empty when all went
};

class historyRecorder {
public:
    // Events still in the outbox after a send are sent by whichever program
    // opens the history next.
    historyRecorder(historyLocation target, std::filesystem::path outbox);
    ~historyRecorder();

    const historyLocation& target() const { return where; }

    // Puts the event into the outbox and sends what waits there. The note is
    // empty when the history has it; otherwise it tells where it waits and why.
    std::string record(const historyEvent& event);
    // Only into the outbox (a thread of its own sends): empty, or why the
    // event could not even be kept.
    std::string keep(const historyEvent& event);
    historySendResult send();
    // Events in the outbox; nullopt when the outbox cannot be opened.
    std::optional<std::size_t> waiting();

    // The history for queries, after sending the outbox to it. Throws historyError.
    historyDatabase& store();

private:
    historyDatabase& outboxDatabase();
    historyDatabase& targetDatabase();

    historyLocation where;
    std::filesystem::path outboxFile;
    std::unique_ptr<historyDatabase> outbox;
    std::unique_ptr<historyDatabase> history;
};
