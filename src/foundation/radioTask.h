// A long radio sequence of the window (Read Radio, Program All). Its radio
// exchanges run on the radio thread (radioWorker.h) while the window keeps
// processing events, user input included (the progress window is
// application-modal), so the window repaints and the gauge moves while the
// serial line is waited on. Its question, its messages and every change of
// the image and the application state stay on the window thread, before and
// after the exchanges (operations/radioCommands.h).
//
// The radio thread thereby never waits for the window: a window that waits
// for the radio thread (a screen's exchange, fired by a timer inside a message
// box of the sequence) always gets its turn, and the box can be answered.
#pragma once

#include "operations/UserMessage.h"

#include <QObject>

#include <functional>

class radioTask {
public:
    // The sequence counts as running for the life of the object. Progress
    // steps of the exchanges go to windowProgress on the window thread.
    explicit radioTask(ProgressSink& windowProgress);
    ~radioTask();
    radioTask(const radioTask&) = delete;
    radioTask& operator=(const radioTask&) = delete;

    // Runs exchanges on the radio thread and returns when they have run and
    // every progress step they posted has reached the window; an exception of
    // theirs is raised again here. Called on the window thread.
    void exchange(const std::function<void(ProgressSink& progress)>& exchanges);

    // True while a sequence runs (the main window's commands are then disabled).
    static bool running();

private:
    ProgressSink& window;
    // Dies with the sequence: steps still queued then are dropped.
    QObject guard;
};
