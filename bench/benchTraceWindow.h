// Runs a bench's measured work with the live serial trace window open when
// VELTRA_BENCH_TRACE_WINDOW=1 is set (and the window application is built):
// the window on the main thread, the work on another, as the window
// application runs a read. Otherwise the work runs alone.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>

#ifdef VELTRA_BENCH_GUI
#include "foundation/scriptedPresenter.h"
#include "workbench/TSerialTraceWindow.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <thread>
#endif

inline int runBench(int argc, char** argv, const std::function<int()>& work) {
#ifdef VELTRA_BENCH_GUI
    if (const char* on = std::getenv("VELTRA_BENCH_TRACE_WINDOW"); on != nullptr && *on == '1') {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        scriptedPresenter ui;
        TSerialTraceWindow window(nullptr, ui.services());
        window.show();
        int status = 0;
        std::thread worker([&] {
            status = work();
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        });
        app.exec();
        worker.join();
        window.takePending();
        std::printf("trace window:        open, %d lines shown\n", window.view()->blockCount());
        return status;
    }
#else
    (void)argc;
    (void)argv;
#endif
    return work();
}
