// The help window: the HTML manual in a browser with the manual's contents
// beside it, back and forward, and find. It opens at the page (or section)
// of a help context, a command or the open screen.
#pragma once

#include "shell/helpTopics.h"

#include <QDialog>
#include <QUrl>

class QAction;
class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class THelpViewer : public QDialog {
    Q_OBJECT
public:
    // `manual`: the directory of the manual's HTML pages.
    THelpViewer(QWidget* parent, const QString& manual);

    // The contents, help on help, a screen's context or a command's number.
    void showContext(int context);
    // F1 with screen n open.
    void showScreen(int screen);
    void showTarget(const helpTarget& target);

    int context() const { return current; }
    // The title of the page shown.
    QString topicTitle() const;
    // The page shown, with its section as the fragment.
    QUrl source() const;

    QTextBrowser* browser() const { return view; }
    QTreeWidget* contents() const { return tree; }
    QLineEdit* findField() const { return findText; }
    QToolBar* toolBar() const { return tools; }
    QAction* backAction() const { return back; }
    QAction* forwardAction() const { return forward; }
    QAction* findNextAction() const { return findNext; }
    QAction* findPreviousAction() const { return findPrevious; }
    // "Not found" after a search that found nothing, else empty.
    QString findStatus() const;

private:
    void find(bool backwards);
    void markContents(const QUrl& url);
    void showMissingManual(const QString& page);

    QString manualDir;
    int current = 0;
    QTextBrowser* view = nullptr;
    QTreeWidget* tree = nullptr;
    QToolBar* tools = nullptr;
    QLineEdit* findText = nullptr;
    QLabel* findResult = nullptr;
    QAction* back = nullptr;
    QAction* forward = nullptr;
    QAction* home = nullptr;
    QAction* findNext = nullptr;
    QAction* findPrevious = nullptr;
};
