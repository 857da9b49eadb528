#include "history/historyRecorder.h"

#include "history/historyError.h"

namespace {
// Events per transaction when the outbox is emptied: a long backlog goes in
// pieces, so one failure costs little to repeat.
constexpr std::size_t SEND_BATCH = 200;
} // namespace

historyRecorder::historyRecorder(historyLocation target, std::filesystem::path outboxPath)
    : where(std::move(target)), outboxFile(std::move(outboxPath)) {}

historyRecorder::~historyRecorder() = default;

historyDatabase& historyRecorder::outboxDatabase() {
    if (!outbox) {
        const std::string file = outboxFile.string();
        outbox = std::make_unique<historyDatabase>(historyLocation{historyEngine::SQLITE, file, file});
    }
    return *outbox;
}

historyDatabase& historyRecorder::targetDatabase() {
    if (!history)
        history = std::make_unique<historyDatabase>(where);
    return *history;
}

std::string historyRecorder::keep(const historyEvent& event) {
    try {
        outboxDatabase().insert(std::span(&event, 1));
        return {};
    } catch (const std::exception& e) {
        outbox.reset();
        return std::string("The event could not be recorded: ") + e.what();
    }
}

std::string historyRecorder::record(const historyEvent& event) {
    if (std::string note = keep(event); !note.empty())
        return note;
    return send().note;
}

historySendResult historyRecorder::send() {
    historySendResult result;
    try {
        historyDatabase& box = outboxDatabase();
        for (;;) {
            const std::vector<historyEvent> batch = box.oldest(SEND_BATCH);
            if (batch.empty())
                break;
            try {
                targetDatabase().insert(batch);
            } catch (const std::exception& e) {
                // A connection that failed once is opened afresh next time.
                history.reset();
                result.waiting = box.count();
                result.note = std::to_string(result.waiting) + " event(s) wait in the history outbox " +
                              outboxFile.string() + ": " + e.what();
                return result;
            }
            // Only after the history has them: a failure in between sends
            // them again, and the history keeps one of each.
            std::vector<std::string> ids;
            for (const historyEvent& e : batch)
                ids.push_back(e.id);
            box.remove(ids);
            result.sent += batch.size();
        }
    } catch (const std::exception& e) {
        outbox.reset();
        result.note = std::string("The history outbox cannot be used: ") + e.what();
    }
    return result;
}

std::optional<std::size_t> historyRecorder::waiting() {
    try {
        return outboxDatabase().count();
    } catch (const std::exception&) {
        outbox.reset();
        return std::nullopt;
    }
}

historyDatabase& historyRecorder::store() {
    send(); // what still waits is told by waiting()
    return targetDatabase();
}
