// Sends the outbox on a thread of its own, so that a history server that is
// slow or away never holds the window program: poke() after each event kept,
// and every few seconds it tries again while events wait. The result of each
// send goes to the callback, on the courier's thread.
#pragma once

#include "history/historyLocation.h"
#include "history/historyRecorder.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

class historyCourier {
public:
    using resultSink = std::function<void(const historySendResult&)>;

    historyCourier(historyLocation target, std::filesystem::path outbox, resultSink sink,
                   std::chrono::milliseconds retry = std::chrono::seconds(30));
    // Waits for a send under way (at most the connect time-out), sends nothing more.
    ~historyCourier();
    historyCourier(const historyCourier&) = delete;
    historyCourier& operator=(const historyCourier&) = delete;

    void poke();

private:
    void run();

    historyRecorder recorder;
    resultSink sink;
    std::chrono::milliseconds retry;
    std::mutex mutex;
    std::condition_variable wake;
    bool poked = true; // the outbox left by an earlier run goes first
    bool stopping = false;
    std::thread thread;
};
