// The radio history in the window program: records every Read Radio (with
// its automatic backup), every Program All and every value a tuning screen
// stores, shows in the status bar while events wait in the outbox, and opens
// Options / "Radio History...". Events are kept in the outbox on the window
// thread (a few milliseconds) and sent on a thread of their own, so a history
// server that is slow or away never holds the window.
#pragma once

#include "foundation/shellServices.h"
#include "foundation/softpotStoreRecorder.h"
#include "history/historyCourier.h"
#include "history/historyRecorder.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class THistoryWindow;
namespace align {
struct alignResult;
}
class TVeltraMainWindow;
class TVeltraMDIClient;
class TWorkbench;
struct historyEvent;

class THistory final : public QObject, public softpotStoreRecorder {
    Q_OBJECT
public:
    static constexpr int CM_RADIO_HISTORY = 11926;

    // where: the history to use; without it options.ini's, else the default file.
    THistory(TVeltraMainWindow& window, TWorkbench& workbench, const shellServices& services,
             std::optional<historyLocation> where = std::nullopt);
    ~THistory() override;

    void valueStored(const storedSoftpotValue& value) override;

    QAction* historyAction() const { return openItem; }
    // "History: N waiting" while events wait in the outbox; hidden otherwise.
    QLabel* outboxIndicator() const { return indicator; }
    THistoryWindow* historyWindow() const { return window; }
    const historyLocation& location() const { return where; }

private:
    void record(const historyEvent& event);
    void showWaiting(std::size_t waiting, const QString& note);
    void recordRead(const QString& backup);
    void recordProgram();
    void recordAlign(const align::alignResult& result);
    void openWindow();

    TVeltraMainWindow& mainWindow;
    TVeltraMDIClient& client;
    QPointer<TVeltraMDIClient> clientAlive; // the window's children go before us
    shellServices ui;
    historyLocation where;
    QString locationNote;
    std::unique_ptr<historyRecorder> recorder;
    std::unique_ptr<historyCourier> courier;
    QLabel* indicator = nullptr;
    QAction* openItem = nullptr;
    THistoryWindow* window = nullptr;
};
