/*
 * Shows serial trace lines as they arrive and saves them to a file. The window is registered as
 * SerialTrace's listener only while it is shown. traceBytes and traceNote format a line with the
 * decoder and queue it in pending, and takePending moves the queue into the text view on the GUI
 * thread.
 */
#include "workbench/TSerialTraceWindow.h"

#include "operations/replaceFile.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSerialTraceWindow::TSerialTraceWindow(QWidget* parent, const shellServices& services)
    : QWidget(parent, Qt::Window), ui(services) {
    setWindowTitle(QStringLiteral("Serial Trace"));
    setObjectName(QStringLiteral("TSerialTraceWindow"));
    lines = new QPlainTextEdit(this);
    lines->setReadOnly(true);
    lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    lines->setMaximumBlockCount(MAX_LINES); // the ring: the oldest line goes first
    lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    clear = new QPushButton(QStringLiteral("C&lear"), this);
    save = new QPushButton(QStringLiteral("&Save..."), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(clear);
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lines, 1);
    layout->addLayout(buttons);
    connect(clear, &QPushButton::clicked, lines, &QPlainTextEdit::clear);
    connect(save, &QPushButton::clicked, this, &TSerialTraceWindow::saveLines);
    resize(900, 420);
}

TSerialTraceWindow::~TSerialTraceWindow() {
    // The listener is unregistered before the window goes, so the trace does not call into a
    // destroyed window.
    SerialTrace::setListener(nullptr);
}

void TSerialTraceWindow::showEvent(QShowEvent* event) {
    SerialTrace::setListener(this);
    QWidget::showEvent(event);
}

void TSerialTraceWindow::hideEvent(QHideEvent* event) {
    SerialTrace::setListener(nullptr);
    // Taken after unregistering, so lines queued before the hide still reach the view.
    takePending();
    QWidget::hideEvent(event);
}

void TSerialTraceWindow::traceBytes(double seconds, SerialTrace::Direction direction,
                                    std::span<const std::uint8_t> data) {
    add(decoder.bytesLine(seconds, direction, data));
}

void TSerialTraceWindow::traceNote(double seconds, std::string_view text) {
    add(decoder.noteLine(seconds, text));
}

void TSerialTraceWindow::add(std::string line) {
    bool first = false;
    {
        std::lock_guard lock(pendingMutex);
        // Only the add that finds the queue empty posts takePending, and later adds ride on that
        // same posted call; once takePending swaps the queue out, the next add posts again.
        first = pending.empty();
        // Beyond the ring the oldest pending lines would be dropped anyway.
        if (pending.size() >= static_cast<std::size_t>(MAX_LINES))
            pending.pop_front();
        pending.push_back(std::move(line));
    }
    if (first)
        QMetaObject::invokeMethod(this, &TSerialTraceWindow::takePending, Qt::QueuedConnection);
}

void TSerialTraceWindow::takePending() {
    std::deque<std::string> taken;
    {
        std::lock_guard lock(pendingMutex);
        // Swapped under the lock, so the port's thread waits only for the swap and not for the
        // text work below.
        taken.swap(pending);
    }
    if (taken.empty())
        return;
    std::string text;
    // Joined with newlines and appended in one call instead of once per line.
    for (const auto& line : taken)
        text += (text.empty() ? "" : "\n") + line;
    lines->appendPlainText(QString::fromStdString(text));
}

void TSerialTraceWindow::saveLines() {
    const auto path = ui.files.saveFileName(fileDialogFor("Save Serial Trace", "Trace files (*.txt)", "txt"));
    if (!path)
        return;
    std::error_code reason;
    // A trailing newline ends the last line; on failure the message names the path and the error's
    // reason.
    if (!replaceFile(*path, lines->toPlainText().toStdString() + "\n", reason))
        ui.messages.show({"The trace could not be saved in " + *path + " (" + reason.message() + ").",
                          "ERROR", MessageIcon::Exclamation});
}
