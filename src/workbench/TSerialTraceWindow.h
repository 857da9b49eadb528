// Options / "Serial Trace Window": the serial trace as it happens, one line
// per event (time, direction, hex, a short decode), the last 5000 lines kept.
// Clear empties it, Save writes it to a text file. The trace-to-file switch
// works as before, beside it.
//
// The link is not slowed: the port's thread only formats the line and adds
// it to a list under a lock; the window takes the whole list at once on the
// GUI thread, posted when the list stops being empty.
#pragma once

#include "link/SerialTrace.h"
#include "foundation/shellServices.h"
#include "workbench/traceDecode.h"

#include <QWidget>

#include <deque>
#include <mutex>
#include <string>

class QPlainTextEdit;
class QPushButton;

class TSerialTraceWindow final : public QWidget, private SerialTraceListener {
    Q_OBJECT
public:
    static constexpr int MAX_LINES = 5000;

    TSerialTraceWindow(QWidget* parent, const shellServices& services);
    ~TSerialTraceWindow() override;

    QPlainTextEdit* view() const { return lines; }
    QPushButton* clearButton() const { return clear; }
    QPushButton* saveButton() const { return save; }
    // Takes what the port's thread has handed over (also posted by itself).
    void takePending();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void traceBytes(double seconds, SerialTrace::Direction direction,
                    std::span<const std::uint8_t> data) override;
    void traceNote(double seconds, std::string_view text) override;
    void add(std::string line);
    void saveLines();

    shellServices ui;
    QPlainTextEdit* lines = nullptr;
    QPushButton* clear = nullptr;
    QPushButton* save = nullptr;

    std::mutex pendingMutex;
    std::deque<std::string> pending;
    traceDecoder decoder; // used under the trace's lock only
};
