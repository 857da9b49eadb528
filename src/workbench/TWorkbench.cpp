/*
 * Adds the workbench items to the main window's menus through a workbenchHost: open a backup,
 * compare archives, the automatic backup switch, the serial trace window, auto align, and the
 * numbered list of recent archives. Each item carries its command id and the host's hint.
 * updateItems refreshes the enabled state whenever the File or Options menu is about to show. The
 * compare, trace and auto align windows are made on first use and shown again afterwards.
 */
#include "workbench/TWorkbench.h"

#include "foundation/recentFiles.h"
#include "link/ProgramDirectory.h"
#include "operations/fileModule.h"
#include "operations/radioBackup.h"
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
QAction* item(const QString& text, int id, const workbenchHost& host, QObject* parent) {
    auto* a = new QAction(text, parent);
    a->setData(id);
    if (const auto hint = host.hint(id))
        a->setStatusTip(QString::fromUtf8(hint->data(), static_cast<qsizetype>(hint->size())));
    return a;
}

} // namespace

TWorkbench::TWorkbench(std::unique_ptr<workbenchHost> mainWindow, recentFilesList& recentFiles,
                       const shellServices& services)
    : QObject(mainWindow->window()), host(std::move(mainWindow)), recent(recentFiles), ui(services) {
    fileMenu = host->fileMenu();
    exitAction = host->exitItem();

    openBackup = item(QStringLiteral("Open &Backup..."), CM_OPEN_BACKUP, *host, this);
    fileMenu->insertAction(host->saveArchiveItem(), openBackup);
    connect(openBackup, &QAction::triggered, this, [this] {
        // Loading is checked again when the item is triggered, not only when the menu shows.
        if (host->archiveLoadAllowed())
            host->loadArchive(backupDirectory());
    });

    compareArchives = item(QStringLiteral("&Compare Archives..."), CM_COMPARE_ARCHIVES, *host, this);
    fileMenu->insertAction(host->saveArchiveItem(), compareArchives);
    connect(compareArchives, &QAction::triggered, this, &TWorkbench::openCompareWindow);

    automaticBackups = item(QStringLiteral("&Automatic Backups"), CM_AUTOMATIC_BACKUPS, *host, this);
    automaticBackups->setCheckable(true);
    // Starts from the stored option, and updateItems re-reads it each time a menu opens.
    automaticBackups->setChecked(options.automaticBackups());
    host->optionsMenu()->addAction(automaticBackups);
    connect(automaticBackups, &QAction::triggered, this, &TWorkbench::setAutomaticBackups);

    traceWindowItem = item(QStringLiteral("Serial Trace &Window"), CM_TRACE_WINDOW, *host, this);
    host->optionsMenu()->addAction(traceWindowItem);
    connect(traceWindowItem, &QAction::triggered, this, &TWorkbench::openTraceWindow);

    // Beside Tx Align and Rx Align on the menu bar.
    autoAlignItem = item(QStringLiteral("A&uto Align"), CM_AUTO_ALIGN, *host, this);
    host->addBesideTxAlign(autoAlignItem);
    connect(autoAlignItem, &QAction::triggered, this, &TWorkbench::openAutoAlignWindow);

    // Connected after the main window's own: its rules run first and leave
    // these items (which are not in the command table) to us.
    connect(fileMenu, &QMenu::aboutToShow, this, &TWorkbench::updateItems);
    connect(host->optionsMenu(), &QMenu::aboutToShow, this, &TWorkbench::updateItems);
    rebuildRecent();
}

void TWorkbench::updateItems() {
    const bool loadAllowed = host->archiveLoadAllowed();
    openBackup->setEnabled(loadAllowed);
    for (QAction* a : recentItems)
        a->setEnabled(loadAllowed);
    automaticBackups->setEnabled(!host->busy());
    compareArchives->setEnabled(!host->busy());
    traceWindowItem->setEnabled(true);
    automaticBackups->setChecked(options.automaticBackups());
}

void TWorkbench::rebuildRecent() {
    // Deleting an action takes it off the menu, so the old entries and the separator are gone
    // before the new ones are added.
    for (QAction* a : recentItems)
        delete a;
    recentItems.clear();
    delete recentSeparator;
    recentSeparator = nullptr;

    const auto entries = recent.entries();
    int number = 1;
    // The nth entry gets command FIRST_RECENT_COMMAND + n - 1, so the third is
    // FIRST_RECENT_COMMAND + 2.
    for (const auto& path : entries) {
        // "&%d %s"; an '&' of the path is doubled so that it shows as itself.
        auto* a = item(QStringLiteral("&%1 %2").arg(number).arg(qs(path).replace('&', QStringLiteral("&&"))),
                       FIRST_RECENT_COMMAND + number - 1, *host, this);
        fileMenu->insertAction(exitAction, a);
        connect(a, &QAction::triggered, this, [this, p = qs(path)] { openRecent(p); });
        recentItems.push_back(a);
        ++number;
    }
    // A separator is added only when there are entries, placed between them and Exit.
    if (!recentItems.empty()) {
        recentSeparator = new QAction(this);
        recentSeparator->setSeparator(true);
        fileMenu->insertAction(exitAction, recentSeparator);
    }
    // New actions start enabled, so they are brought into line with the current state at once.
    updateItems();
}

void TWorkbench::openRecent(const QString& path) {
    if (!host->archiveLoadAllowed())
        return;
    std::error_code error;
    const std::string p = path.toStdString();
    // With the error_code overload a failed check reads as false, so an unreadable path is removed
    // just like a missing one.
    if (!std::filesystem::is_regular_file(p, error)) {
        recent.remove(p);
        rebuildRecent();
        ui.messages.show({"The archive file " + p + " no longer exists. It has been removed from the list.",
                          "NOTE", MessageIcon::Information});
        return;
    }
    host->loadArchiveAt(p);
}

void TWorkbench::remember(const QString& path) {
    std::error_code error;
    auto full = std::filesystem::absolute(path.toStdString(), error);
    // The absolute, lexically normal path is stored, so one file named in two ways gives one
    // spelling; if absolute fails, the path as given is normalised instead.
    recent.add((error ? std::filesystem::path(path.toStdString()) : full).lexically_normal().string());
    rebuildRecent();
}

void TWorkbench::backUpRead() {
    if (!options.automaticBackups()) {
        // readBackedUp is emitted on every path, with an empty string when backups are off or the
        // write failed.
        emit readBackedUp({});
        return;
    }
    fileModule files;
    const backupResult result = writeBackup(files, host->image(), backupDirectory());
    if (!result.written)
        ui.messages.show(backupFailedMessage(result));
    else
        host->showStatus("Automatic backup saved as " + result.path.string());
    emit readBackedUp(result.written ? QString::fromStdString(result.path.string()) : QString());
}

void TWorkbench::setAutomaticBackups(bool on) {
    if (!options.setAutomaticBackups(on)) {
        ui.messages.show({"The setting could not be saved in " + options.file().string() + ".", " WARNING",
                          MessageIcon::Exclamation});
    }
    // The check mark follows what options reports after the attempt, not the click alone.
    automaticBackups->setChecked(options.automaticBackups());
}

void TWorkbench::openCompareWindow() {
    if (host->busy())
        return;
    if (!compare)
        compare = new TCompareWindow(host->window(), host->image(), ui);
    // Told on every open whether an image is loaded, since that can change between opens.
    compare->setImagePresent(host->imagePresent());
    compare->show();
    compare->raise();
    compare->activateWindow();
}

void TWorkbench::openAutoAlignWindow() {
    if (!autoAlign) {
        autoAlign = new TAutoAlignWindow(host->alignImage(), host->connector(), ui, host->window());
        // Forwarded through alignRunFinished as it stands when the run ends, so it may be assigned
        // after the window is made.
        autoAlign->runFinished = [this](const align::alignResult& result) {
            if (alignRunFinished)
                alignRunFinished(result);
        };
        autoAlign->helpRequested = [this] { host->showHelp(CM_AUTO_ALIGN); };
    }
    autoAlign->show();
    autoAlign->raise();
    autoAlign->activateWindow();
}

void TWorkbench::openTraceWindow() {
    if (!trace)
        trace = new TSerialTraceWindow(host->window(), ui);
    trace->show();
    trace->raise();
    trace->activateWindow();
}
