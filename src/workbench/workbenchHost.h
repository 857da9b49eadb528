// What the workbench needs of the main window, which the shell implements:
// the menus its items go into, the hints of the command table, Load Archive
// File and the radio image. The workbench thereby sits below the shell and
// includes nothing of it; the shell makes it and passes on the client's
// signals (TWorkbench::remember, TWorkbench::backUpRead).
#pragma once

#include <optional>
#include <string>
#include <string_view>

class QAction;
class QMenu;
class QWidget;
class radioConnector;
class radioStorage;

class workbenchHost {
public:
    virtual ~workbenchHost() = default;

    // The main window: the parent of the workbench and of its windows.
    virtual QWidget* window() const = 0;
    virtual QMenu* fileMenu() const = 0;
    virtual QMenu* optionsMenu() const = 0;
    // The File menu's items that the workbench's own items go in front of.
    virtual QAction* saveArchiveItem() const = 0;
    virtual QAction* exitItem() const = 0;
    // The status-bar hint of a menu item (the workbench's items have theirs
    // in the command table's string table, so the hint tests see them).
    virtual std::optional<std::string_view> hint(int command) const = 0;

    // Load Archive File's rule, as for the menu item.
    virtual bool archiveLoadAllowed() const = 0;
    // A command or a radio sequence is running.
    virtual bool busy() const = 0;
    // Load Archive File, its dialog opening in directory.
    virtual void loadArchive(const std::string& directory) = 0;
    // Load Archive File of this path, without the dialog.
    virtual void loadArchiveAt(const std::string& path) = 0;

    virtual const radioStorage& image() const = 0;
    // The image holds a read radio or a loaded archive.
    virtual bool imagePresent() const = 0;
    // Auto Align: its menu-bar item goes beside Tx Align; it tunes the radio
    // image and reaches the radio through the main window's connector.
    virtual void addBesideTxAlign(QAction* item) = 0;
    virtual radioStorage& alignImage() = 0;
    virtual radioConnector& connector() = 0;
    // A line on the main window's status bar.
    virtual void showStatus(const std::string& text) = 0;
    // The help window on the page of a help context or command number (F1).
    virtual void showHelp(int context) = 0;
};
