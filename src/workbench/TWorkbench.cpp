#include "workbench/TWorkbench.h"

#include "link/ProgramDirectory.h"
#include "operations/radioBackup.h"
#include "shell/TVeltraMDIClient.h"
#include "shell/TVeltraMainWindow.h"
#include "shell/commandTable.h"
#include "shell/recentFiles.h"
#include "workbench/TAutoAlignWindow.h"
#include "workbench/TCompareWindow.h"
#include "workbench/TSerialTraceWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Its number and hint, as the main window gives its own items.
QAction* item(const QString& text, int id, QObject* parent) {
    auto* a = new QAction(text, parent);
    a->setData(id);
    if (const auto hint = hintFor(id))
        a->setStatusTip(QString::fromUtf8(hint->data(), static_cast<qsizetype>(hint->size())));
    return a;
}

} // namespace

TWorkbench::TWorkbench(TVeltraMainWindow& window, recentFilesList& recentFiles, const shellServices& services)
    : QObject(&window), client(*window.client()), recent(recentFiles), ui(services) {
    fileMenu = window.menu(MENU_FILE);
    exitAction = window.action(CM_EXIT);

    openBackup = item(QStringLiteral("Open &Backup..."), CM_OPEN_BACKUP, this);
    fileMenu->insertAction(window.action(CM_SAVE_ARCHIVE), openBackup);
    connect(openBackup, &QAction::triggered, this, [this] {
        if (client.isCommandEnabled(CM_LOAD_ARCHIVE))
            client.loadArchive(backupDirectory());
    });

    compareArchives = item(QStringLiteral("&Compare Archives..."), CM_COMPARE_ARCHIVES, this);
    fileMenu->insertAction(window.action(CM_SAVE_ARCHIVE), compareArchives);
    connect(compareArchives, &QAction::triggered, this, &TWorkbench::openCompareWindow);

    automaticBackups = item(QStringLiteral("&Automatic Backups"), CM_AUTOMATIC_BACKUPS, this);
    automaticBackups->setCheckable(true);
    automaticBackups->setChecked(options.automaticBackups());
    window.menu(MENU_OPTIONS)->addAction(automaticBackups);
    connect(automaticBackups, &QAction::triggered, this, &TWorkbench::setAutomaticBackups);

    traceWindowItem = item(QStringLiteral("Serial Trace &Window"), CM_TRACE_WINDOW, this);
    window.menu(MENU_OPTIONS)->addAction(traceWindowItem);
    connect(traceWindowItem, &QAction::triggered, this, &TWorkbench::openTraceWindow);

    // Beside Tx Align and Rx Align on the menu bar.
    autoAlignItem = item(QStringLiteral("A&uto Align"), CM_AUTO_ALIGN, this);
    const QList<QAction*> bar = window.menuBar()->actions();
    const qsizetype txAlign = bar.indexOf(window.menu(MENU_TX_ALIGN)->menuAction());
    window.menuBar()->insertAction(txAlign >= 0 && txAlign + 1 < bar.size() ? bar[txAlign + 1] : nullptr,
                                   autoAlignItem);
    connect(autoAlignItem, &QAction::triggered, this, &TWorkbench::openAutoAlignWindow);

    // Connected after the main window's own: its rules run first and leave
    // these items (which are not in the command table) to us.
    connect(fileMenu, &QMenu::aboutToShow, this, &TWorkbench::updateItems);
    connect(window.menu(MENU_OPTIONS), &QMenu::aboutToShow, this, &TWorkbench::updateItems);
    connect(&client, &TVeltraMDIClient::archiveUsed, this, &TWorkbench::remember);
    connect(&client, &TVeltraMDIClient::radioReadComplete, this, &TWorkbench::backUpRead);
    rebuildRecent();
}

void TWorkbench::updateItems() {
    const bool loadAllowed = client.isCommandEnabled(CM_LOAD_ARCHIVE);
    openBackup->setEnabled(loadAllowed);
    for (QAction* a : recentItems)
        a->setEnabled(loadAllowed);
    automaticBackups->setEnabled(!client.busy());
    compareArchives->setEnabled(!client.busy());
    traceWindowItem->setEnabled(true);
    automaticBackups->setChecked(options.automaticBackups());
}

void TWorkbench::rebuildRecent() {
    for (QAction* a : recentItems)
        delete a;
    recentItems.clear();
    delete recentSeparator;
    recentSeparator = nullptr;

    const auto entries = recent.entries();
    int number = 1;
    for (const auto& path : entries) {
        // "&%d %s"; an '&' of the path is doubled so that it shows as itself.
        auto* a = item(QStringLiteral("&%1 %2").arg(number).arg(qs(path).replace('&', QStringLiteral("&&"))),
                       FIRST_RECENT_COMMAND + number - 1, this);
        fileMenu->insertAction(exitAction, a);
        connect(a, &QAction::triggered, this, [this, p = qs(path)] { openRecent(p); });
        recentItems.push_back(a);
        ++number;
    }
    if (!recentItems.empty()) {
        recentSeparator = new QAction(this);
        recentSeparator->setSeparator(true);
        fileMenu->insertAction(exitAction, recentSeparator);
    }
    updateItems();
}

void TWorkbench::openRecent(const QString& path) {
    if (!client.isCommandEnabled(CM_LOAD_ARCHIVE))
        return;
    std::error_code error;
    const std::string p = path.toStdString();
    if (!std::filesystem::is_regular_file(p, error)) {
        recent.remove(p);
        rebuildRecent();
        ui.messages.show({"The archive file " + p + " no longer exists. It has been removed from the list.",
                          "NOTE", MessageIcon::Information});
        return;
    }
    client.loadArchiveAt(p);
    emit client.commandsChanged();
}

void TWorkbench::remember(const QString& path) {
    std::error_code error;
    auto full = std::filesystem::absolute(path.toStdString(), error);
    recent.add((error ? std::filesystem::path(path.toStdString()) : full).lexically_normal().string());
    rebuildRecent();
}

void TWorkbench::backUpRead() {
    if (!options.automaticBackups())
        return;
    fileModule files;
    const backupResult result = writeBackup(files, client.image(), backupDirectory());
    if (!result.written)
        ui.messages.show(backupFailedMessage(result));
}

void TWorkbench::setAutomaticBackups(bool on) {
    if (!options.setAutomaticBackups(on)) {
        ui.messages.show({"The setting could not be saved in " + options.file().string() + ".", " WARNING",
                          MessageIcon::Exclamation});
    }
    automaticBackups->setChecked(options.automaticBackups());
}

void TWorkbench::openCompareWindow() {
    if (client.busy())
        return;
    if (!compare)
        compare = new TCompareWindow(client.window(), client.image(), ui);
    compare->setImagePresent(client.state().dataPresent());
    compare->show();
    compare->raise();
    compare->activateWindow();
}

void TWorkbench::openAutoAlignWindow() {
    if (!autoAlign)
        autoAlign =
            new TAutoAlignWindow(client.image(), client.operations().connector(), ui, client.window());
    autoAlign->show();
    autoAlign->raise();
    autoAlign->activateWindow();
}

void TWorkbench::openTraceWindow() {
    if (!trace)
        trace = new TSerialTraceWindow(client.window(), ui);
    trace->show();
    trace->raise();
    trace->activateWindow();
}
