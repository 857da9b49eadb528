// The technician's workbench on the main window: automatic backups of every
// read (Options / "Automatic Backups", File / "Open Backup..."), File /
// "Compare Archives...", Options / "Serial Trace Window", and the
// recent archives in the File menu above Exit ("&1 path", command numbers
// from 31990, kept in Veltra.ini's "MRU" section). It adds its items to the
// menus the command table built and reaches the main window only through
// workbenchHost, so the shell's own commands are unchanged and the workbench
// includes nothing of the shell.
#pragma once

#include "foundation/shellServices.h"
#include "workbench/workbenchHost.h"
#include "workbench/workbenchOptions.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class TAutoAlignWindow;
namespace align {
struct alignResult;
}
class TCompareWindow;
class TSerialTraceWindow;
class recentFilesList;

class TWorkbench final : public QObject {
    Q_OBJECT
public:
    // Command numbers of the workbench's items (hints in the command table's
    // string table; the items themselves are not table rows).
    static constexpr int CM_OPEN_BACKUP = 11922;
    static constexpr int CM_AUTOMATIC_BACKUPS = 11923;
    static constexpr int CM_COMPARE_ARCHIVES = 11924;
    static constexpr int CM_TRACE_WINDOW = 11925;
    static constexpr int CM_AUTO_ALIGN = 11927;
    static constexpr int FIRST_RECENT_COMMAND = 31990;

    // A child of the host's window; recent must outlive it.
    TWorkbench(std::unique_ptr<workbenchHost> host, recentFilesList& recent, const shellServices& services);

    QAction* openBackupAction() const { return openBackup; }
    QAction* automaticBackupsAction() const { return automaticBackups; }
    const std::vector<QAction*>& recentActions() const { return recentItems; }
    QAction* compareAction() const { return compareArchives; }
    // The compare window once it has been opened.
    TCompareWindow* compareWindow() const { return compare; }
    QAction* traceWindowAction() const { return traceWindowItem; }
    TSerialTraceWindow* traceWindow() const { return trace; }
    QAction* autoAlignAction() const { return autoAlignItem; }
    TAutoAlignWindow* autoAlignWindow() const { return autoAlign; }
    // Every Auto Align run that got as far as a result (the radio history keeps it).
    std::function<void(const align::alignResult&)> alignRunFinished;

    // An archive has been loaded or saved under this path: it goes to the
    // top of the recent archives.
    void remember(const QString& path);
    // Read Radio has ended with its success note: the automatic backup.
    void backUpRead();

signals:
    // After a successful read, once its automatic backup is written: the
    // backup's path, or empty when none was kept.
    void readBackedUp(const QString& path);

private:
    void updateItems();
    void rebuildRecent();
    void openRecent(const QString& path);
    void setAutomaticBackups(bool on);
    void openCompareWindow();
    void openTraceWindow();
    void openAutoAlignWindow();

    std::unique_ptr<workbenchHost> host;
    recentFilesList& recent;
    shellServices ui;
    workbenchOptions options;
    QMenu* fileMenu = nullptr;
    QAction* exitAction = nullptr;
    QAction* openBackup = nullptr;
    QAction* automaticBackups = nullptr;
    QAction* compareArchives = nullptr;
    TCompareWindow* compare = nullptr;
    QAction* traceWindowItem = nullptr;
    TSerialTraceWindow* trace = nullptr;
    QAction* autoAlignItem = nullptr;
    TAutoAlignWindow* autoAlign = nullptr;
    std::vector<QAction*> recentItems;
    QAction* recentSeparator = nullptr;
};
