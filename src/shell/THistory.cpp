/*
 * Turns workbench reads, alignment runs, Program All results and stored tuning values into history
 * events. Every event goes through `record`, which keeps it in the outbox with `historyRecorder`,
 * updates the status bar label and pokes the courier. The courier sends from its own thread and
 * reports each result back through a queued call that runs `showWaiting` on the window thread. The
 * history location is fixed at construction and shared by the recorder, the courier and the
 * history window.
 */
#include "shell/THistory.h"

#include "align/alignResult.h"
#include "history/historyError.h"
#include "history/historyEvents.h"
#include "operations/ApplicationState.h"
#include "shell/TVeltraMDIClient.h"
#include "shell/TVeltraMainWindow.h"
#include "shell/commandTable.h"
#include "workbench/THistoryWindow.h"
#include "workbench/TWorkbench.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

namespace {

// A given location is used as it is. Otherwise the configured one is chosen, and if that throws
// `historyError` the default SQLite file fills both path fields and `note` explains why. The note
// later keeps the indicator visible with the reason as its tooltip.
historyLocation chosenLocation(const std::optional<historyLocation>& given, QString& note) {
    if (given)
        return *given;
    try {
        return chooseHistoryLocation(std::nullopt);
    } catch (const historyError& e) {
        // A history key that cannot be used: record on this bench until it is fixed.
        note = QString::fromUtf8(e.what()) + QStringLiteral(" The default history file is used.");
        const std::string file = defaultHistoryFile().string();
        return {historyEngine::SQLITE, file, file};
    }
}

} // namespace

THistory::THistory(TVeltraMainWindow& main, TWorkbench& workbench, const shellServices& services,
                   std::optional<historyLocation> given)
    : QObject(&main), mainWindow(main), client(*main.client()), clientAlive(main.client()), ui(services),
      where(chosenLocation(given, locationNote)) {
    // Both the recorder and the courier use the same outbox file and location.
    recorder = std::make_unique<historyRecorder>(where, historyOutboxFile());

    indicator = new QLabel(&mainWindow);
    indicator->setObjectName(QStringLiteral("historyOutboxIndicator"));
    indicator->hide();
    mainWindow.statusBar()->addPermanentWidget(indicator);

    openItem = new QAction(QStringLiteral("Radio &History..."), this);
    openItem->setData(CM_RADIO_HISTORY);
    openItem->setStatusTip(
        QStringLiteral("Show what was done to a radio: reads, programming, stored values"));
    mainWindow.menu(MENU_OPTIONS)->addAction(openItem);
    connect(openItem, &QAction::triggered, this, &THistory::openWindow);
    // After the main window's own rules, which leave items outside the
    // command table to their owners.
    connect(mainWindow.menu(MENU_OPTIONS), &QMenu::aboutToShow, this,
            [this] { openItem->setEnabled(!client.busy()); });

    connect(&workbench, &TWorkbench::readBackedUp, this, &THistory::recordRead);
    workbench.alignRunFinished = [this](const align::alignResult& result) { recordAlign(result); };
    connect(&client, &TVeltraMDIClient::programAllComplete, this, &THistory::recordProgram);
    // Through this hook the client calls `valueStored` for each value a tuning screen stores.
    client.setStoreRecorder(this);

    // Results come on the courier's thread; the label is the window thread's.
    courier =
        std::make_unique<historyCourier>(where, historyOutboxFile(), [this](const historySendResult& r) {
            // The waiting count and the note are copied into the queued call, because `r` does not
            // outlive the courier's callback.
            QMetaObject::invokeMethod(
                this,
                [this, waiting = r.waiting, note = QString::fromUtf8(r.note)] { showWaiting(waiting, note); },
                Qt::QueuedConnection);
        });
}

THistory::~THistory() {
    // `clientAlive` is null once the client has been destroyed, so the hook is only cleared on a
    // live client.
    if (clientAlive)
        clientAlive->setStoreRecorder(nullptr);
    courier.reset(); // before the label goes: its last result is dropped
}

// Keeps the event before poking, so the courier finds it in the outbox. An unknown waiting count
// is shown as 0.
void THistory::record(const historyEvent& event) {
    const std::string note = recorder->keep(event);
    showWaiting(recorder->waiting().value_or(0), QString::fromUtf8(note));
    courier->poke();
}

// An empty note falls back to the location note. For example, 3 waiting shows "History: 3
// waiting"; 0 waiting with a reason shows "History: not recorded" with the reason as tooltip; 0
// waiting and no reason hides the label.
void THistory::showWaiting(std::size_t waiting, const QString& note) {
    const QString reason = note.isEmpty() ? locationNote : note;
    indicator->setVisible(waiting > 0 || !reason.isEmpty());
    indicator->setText(waiting > 0 ? QStringLiteral("History: %1 waiting").arg(waiting)
                                   : QStringLiteral("History: not recorded"));
    indicator->setToolTip(reason);
}

void THistory::recordRead(const QString& backup) {
    record(readEvent(client.image(), backup.toStdString()));
}

void THistory::recordProgram() {
    // Any outcome other than these three records nothing.
    const programCommandOutcome outcome = client.lastProgramOutcome();
    // A radio that was written to, even in part, is recorded.
    if (outcome == programCommandOutcome::PROGRAMMED)
        record(programEvent(client.image(), programResult::PROGRAMMED, {}));
    else if (outcome == programCommandOutcome::NOT_TAKEN)
        record(programEvent(client.image(), programResult::NOT_TAKEN, client.lastNotTaken()));
    else if (outcome == programCommandOutcome::FAILED)
        record(programEvent(client.image(), programResult::FAILED, {}));
}

void THistory::recordAlign(const align::alignResult& result) {
    const align::resultTable table = align::pointTable(result);
    record(alignEvent(result.radioSerial, result.radioModel, {table.columns, table.rows}, result.instrument,
                      result.limitsHash));
}

void THistory::valueStored(const storedSoftpotValue& value) {
    record(storeEvent(value.serial, value.model,
                      {value.procedure, value.point, value.oldValue, value.newValue}));
}

// The window is created on first use and kept afterwards; later calls only refresh it and bring it
// forward.
void THistory::openWindow() {
    if (window == nullptr)
        window = new THistoryWindow(&mainWindow, where, client.image(), ui);
    // The radio on the bench, when there is one; the field keeps what was typed otherwise.
    if (client.state().radioRead)
        window->showSerial(QString::fromStdString(historyText(client.image().getSerialNumber())));
    window->show();
    window->raise();
}
