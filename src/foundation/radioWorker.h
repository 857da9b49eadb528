// The one thread on which the window application talks to the radio. Every
// exchange of a screen or a utility window, Read Radio and Program All, the
// test open of the port at start and the reset at shut-down run here, one
// job at a time in the order they were asked for, so that the window thread
// never waits on the serial line itself.
//
// A window action keeps its sequential shape: it hands each exchange to
// run() and goes on with the answer. While the job runs, the window thread
// paints and runs its timers, but user input stays queued and reaches the
// window, in order, when the job is done.
#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace radioWorker {

// Runs job on the radio thread and returns when it has run; an exception of
// the job is raised again here. Called on the radio thread (a job whose
// steps ask again), the job runs at once. Without a Qt application the
// caller simply blocks.
void run(const std::function<void()>& job);

// run() for a job with a result.
template <class F> auto call(F&& f) -> std::invoke_result_t<F&> {
    using Result = std::invoke_result_t<F&>;
    if constexpr (std::is_void_v<Result>) {
        run(f);
    } else {
        std::optional<Result> result;
        run([&] { result.emplace(f()); });
        return std::move(*result);
    }
}

// run() for the exchanges of a long sequence behind an application-modal
// window (Read Radio, Program All, radioTask.h): user input is processed
// meanwhile, and no waiting sign.
//
// No job may wait for the window thread: the window thread may be waiting in
// run() for a job queued behind it (a screen's timer fires inside any event
// loop), and neither would ever go on. A sequence asks its questions and
// shows its messages on the window thread, before and after its exchanges.
void runWithInput(const std::function<void()>& job);

bool onRadioThread();

// True while the window thread waits in run().
bool waiting();

// After about 300 ms in run() the window shows that it is waiting for the
// radio: the wait cursor, and sign(true) (the main window's status line)
// until the job is done (sign(false)).
void setWaitingSign(std::function<void(bool)> sign);

inline constexpr int WAITING_SIGN_MS = 300;
inline constexpr const char* WAITING_TEXT = "Waiting for the radio...";

} // namespace radioWorker
