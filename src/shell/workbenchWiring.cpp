/*
 * Connects the technician's workbench to the main window. mainWindowHost implements workbenchHost
 * by forwarding each request either to the main window (menus, actions, menu bar) or to its MDI
 * client (archive loading, busy state, radio image, connector, status text, help). addWorkbench
 * creates the workbench with that host and routes the client's archiveUsed and radioReadComplete
 * signals to the workbench's remember and backUpRead slots.
 */
#include "shell/workbenchWiring.h"

#include "shell/TVeltraMDIClient.h"
#include "shell/TVeltraMainWindow.h"
#include "shell/commandTable.h"
#include "operations/radioOperations.h"
#include "workbench/TWorkbench.h"
#include "workbench/workbenchHost.h"

#include <QMenuBar>

namespace {

class mainWindowHost final : public workbenchHost {
public:
    // Keeps references to the window and to its client, taken once here, so both must outlive the
    // host, and window.client() must not be null.
    explicit mainWindowHost(TVeltraMainWindow& window) : main(window), client(*window.client()) {}

    QWidget* window() const override { return &main; }
    QMenu* fileMenu() const override { return main.menu(MENU_FILE); }
    QMenu* optionsMenu() const override { return main.menu(MENU_OPTIONS); }
    QAction* saveArchiveItem() const override { return main.action(CM_SAVE_ARCHIVE); }
    QAction* exitItem() const override { return main.action(CM_EXIT); }
    std::optional<std::string_view> hint(int command) const override { return hintFor(command); }

    // Loading an archive is allowed exactly when the client's Load Archive command is enabled.
    bool archiveLoadAllowed() const override { return client.isCommandEnabled(CM_LOAD_ARCHIVE); }
    bool busy() const override { return client.busy(); }
    void loadArchive(const std::string& directory) override { client.loadArchive(directory); }
    // After loading a given path, commandsChanged is emitted so its listeners see the client's new
    // state.
    void loadArchiveAt(const std::string& path) override {
        client.loadArchiveAt(path);
        emit client.commandsChanged();
    }

    const radioStorage& image() const override { return client.image(); }
    bool imagePresent() const override { return client.state().dataPresent(); }
    // Inserts item just after the Tx Align menu: with bar actions [File, Tx Align, Tools] it lands
    // before Tools; when Tx Align is missing or last, the null position appends it at the end.
    void addBesideTxAlign(QAction* item) override {
        const QList<QAction*> bar = main.menuBar()->actions();
        const qsizetype txAlign = bar.indexOf(main.menu(MENU_TX_ALIGN)->menuAction());
        main.menuBar()->insertAction(txAlign >= 0 && txAlign + 1 < bar.size() ? bar[txAlign + 1] : nullptr, item);
    }
    // The writable counterpart of image; both return the client's storage.
    radioStorage& alignImage() override { return client.image(); }
    radioConnector& connector() override { return client.operations().connector(); }
    void showStatus(const std::string& text) override { client.setStatusText(QString::fromStdString(text)); }
    void showHelp(int context) override { client.showHelp(context); }

private:
    TVeltraMainWindow& main;
    TVeltraMDIClient& client;
};

} // namespace

TWorkbench* addWorkbench(TVeltraMainWindow& window, recentFilesList& recent, const shellServices& services) {
    // The workbench takes ownership of the host through the unique_ptr.
    auto* workbench = new TWorkbench(std::make_unique<mainWindowHost>(window), recent, services);
    TVeltraMDIClient* client = window.client();
    // The workbench is the context object of both connections, so they end when it is destroyed.
    QObject::connect(client, &TVeltraMDIClient::archiveUsed, workbench, &TWorkbench::remember);
    QObject::connect(client, &TVeltraMDIClient::radioReadComplete, workbench, &TWorkbench::backUpRead);
    return workbench;
}
