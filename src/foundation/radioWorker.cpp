/*
 * Runs jobs one at a time, in order, on a single worker thread, and makes each caller wait for its
 * job to end. post() queues a job and starts the thread on the first call. runAndWait() posts the
 * job together with a shared jobState. While it waits, the window thread keeps processing events,
 * and any other thread sleeps on the condition variable. A job's exception travels back in
 * jobState and is raised again in the caller.
 */
#include "foundation/radioWorker.h"

#include "foundation/threadHandOff.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// The thread and its queue. Started with the first job; stopped when the
// process ends (no job is left then: every caller waits for its own).
class radioThread {
public:
    // Nothing to do when no job ever started the thread. Otherwise loop() first runs every job
    // still queued, and returns only when it finds stop_ set with an empty queue; then the join
    // ends.
    ~radioThread() {
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable())
                return;
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable())
                thread_ = std::thread([this] { loop(); });
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    // Until the thread runs, id_ holds the default id, which matches no running thread, so the
    // answer is false.
    bool current() const { return std::this_thread::get_id() == id_.load(); }

private:
    void loop() {
        // Set before the first job is taken, so current() is true inside every job.
        id_ = std::this_thread::get_id();
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (jobs_.empty())
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::atomic<std::thread::id> id_{};
    std::thread thread_;
};

radioThread& thread() {
    static radioThread t;
    return t;
}

std::function<void(bool)>& waitingSign() {
    static std::function<void(bool)> sign;
    return sign;
}

// Changed only on the window thread. A run() started from events processed inside another run()
// raises it to 2.
int waitDepth = 0;

// The wait cursor and the sign, once a job has taken WAITING_SIGN_MS.
class waitingIndicator {
public:
    // The timer lives on the window thread and fires only while runAndWait() processes events
    // there.
    waitingIndicator() {
        timer_.setSingleShot(true);
        timer_.setInterval(radioWorker::WAITING_SIGN_MS);
        QObject::connect(&timer_, &QTimer::timeout, [this] { show(); });
        timer_.start();
    }
    // Stopped first, so that no late timeout shows the sign. Cursor and sign are undone only when
    // they were shown. A plain QCoreApplication has no cursor to change.
    ~waitingIndicator() {
        timer_.stop();
        if (!shown_)
            return;
        if (waitingSign())
            waitingSign()(false);
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }

private:
    void show() {
        shown_ = true;
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        if (waitingSign())
            waitingSign()(true);
    }

    QTimer timer_;
    bool shown_ = false;
};

struct jobState {
    // Atomic because the window thread polls it without the lock. failure is written before done
    // is set, so a caller that sees done also sees the failure.
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable finished;
};

} // namespace

namespace radioWorker {

bool onRadioThread() {
    return thread().current();
}

bool waiting() {
    return waitDepth > 0;
}

void setWaitingSign(std::function<void(bool)> sign) {
    waitingSign() = std::move(sign);
}

namespace {

// On the radio thread the job runs inline: posted, it would queue behind the running job, which
// would then wait for it forever.
void runAndWait(const std::function<void()>& job, bool userInput) {
    if (onRadioThread()) {
        job();
        return;
    }
    QCoreApplication* application = QCoreApplication::instance();
    const bool windowThread = application && QThread::currentThread() == application->thread();
    auto state = std::make_shared<jobState>();
    // job is captured by reference: the caller does not return before done is set, so job outlives
    // the call.
    thread().post([&job, state, application, windowThread] {
        try {
            job();
        } catch (...) {
            state->failure = std::current_exception();
        }
        // Held until the window thread is woken: the caller, which takes the
        // lock once more before it returns, cannot go (and with it, at the end,
        // the application) while the wake is being posted.
        const std::lock_guard lock(state->mutex);
        state->done = true;
        if (windowThread) {
            handOff::posting();
            // The queued call does nothing but wake processEvents(). That call waits for more
            // events and would not notice done by itself.
            QMetaObject::invokeMethod(
                application, [] { handOff::arrived(); }, Qt::QueuedConnection);
        }
        state->finished.notify_one();
    });
    if (windowThread) {
        ++waitDepth;
        {
            std::optional<waitingIndicator> indicator;
            QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
            if (!userInput) {
                // Paint and timers go on; mouse and keyboard wait for the answer.
                flags |= QEventLoop::ExcludeUserInputEvents;
                indicator.emplace();
            }
            while (!state->done)
                QCoreApplication::processEvents(flags);
        }
        --waitDepth;
        const std::lock_guard lock(state->mutex);
    } else {
        std::unique_lock lock(state->mutex);
        state->finished.wait(lock, [&] { return state->done.load(); });
    }
    if (state->failure)
        std::rethrow_exception(state->failure);
}

} // namespace

void run(const std::function<void()>& job) {
    runAndWait(job, false);
}

void runWithInput(const std::function<void()>& job) {
    runAndWait(job, true);
}

} // namespace radioWorker
