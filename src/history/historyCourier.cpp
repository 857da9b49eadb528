/*
 * Calls historyRecorder::send() on its own thread whenever poked, and also after the retry time
 * while events wait. Each result goes to the sink on that thread. The thread member is constructed
 * last, so every member run() uses exists before it starts. The destructor sets stopping and
 * joins.
 */
#include "history/historyCourier.h"

historyCourier::historyCourier(historyLocation target, std::filesystem::path outbox, resultSink resultSink,
                               std::chrono::milliseconds retryAfter)
    : recorder(std::move(target), std::move(outbox)), sink(std::move(resultSink)), retry(retryAfter),
      thread([this] { run(); }) {}

historyCourier::~historyCourier() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void historyCourier::poke() {
    {
        std::lock_guard lock(mutex);
        poked = true;
    }
    wake.notify_all();
}

void historyCourier::run() {
    bool waiting = false;
    for (;;) {
        {
            std::unique_lock lock(mutex);
            // While events wait, try again after a while even unpoked.
            if (waiting)
                wake.wait_for(lock, retry, [this] { return poked || stopping; });
            else
                wake.wait(lock, [this] { return poked || stopping; });
            if (stopping)
                return;
            poked = false;
        }
        const historySendResult result = recorder.send();
        // Events left over or a note keep the timed retry. A clean send waits for the next poke.
        waiting = result.waiting > 0 || !result.note.empty();
        if (sink)
            sink(result);
    }
}
