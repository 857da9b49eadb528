/*
 * Shows the HTML manual beside a contents tree built from `manualPages()`. Every request goes
 * through `showTarget`: a click in the tree, the Contents action, a context or a screen.
 * `showTarget` resolves the page in the manual directory, adds the section as the URL fragment and
 * brings the window forward. When the file is absent it shows a notice page instead. The view's
 * `sourceChanged` keeps the tree's selection, the find result and the window title in step with
 * the page shown.
 */
#include "shell/THelpViewer.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Holds a page's file name. Group items carry none, which is how the click handler tells them
// apart.
constexpr int PAGE_ROLE = Qt::UserRole;
}

THelpViewer::THelpViewer(QWidget* parent, const QString& manual) : QDialog(parent), manualDir(manual) {
    setWindowTitle(tr("Veltra Help"));
    setModal(false);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 640);

    view = new QTextBrowser(this);
    view->setOpenLinks(true);
    // Links out of the manual (web addresses) go to the desktop's browser.
    view->setOpenExternalLinks(true);
    view->setSearchPaths({manualDir});

    tree = new QTreeWidget(this);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(true);
    QTreeWidgetItem* group = nullptr;
    // A new group item starts whenever the group name differs from the previous page's. Pages of
    // one group must therefore be adjacent; a group name that comes back later gets a second
    // top-level item.
    for (const manualPage& page : manualPages()) {
        const QString groupName = QString::fromUtf8(page.group);
        if (!group || group->text(0) != groupName) {
            group = new QTreeWidgetItem(tree, {groupName});
            // Enabled but not selectable, so only pages can become the current item.
            group->setFlags(Qt::ItemIsEnabled);
            group->setExpanded(true);
        }
        auto* item = new QTreeWidgetItem(group, {QString::fromUtf8(page.title)});
        item->setData(0, PAGE_ROLE, QString::fromUtf8(page.file));
    }
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const QString page = item->data(0, PAGE_ROLE).toString();
        if (!page.isEmpty())
            showTarget({page.toStdString(), {}});
    });

    tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Back and Forward start disabled and follow the view's `backwardAvailable` and
    // `forwardAvailable`.
    back = tools->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Back"), view,
                            &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    back->setEnabled(false);
    forward = tools->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("Forward"), view,
                               &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    home = tools->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("Contents"), this,
                            [this] { showTarget(helpTargetFor(HELP_CONTENTS)); });
    tools->addSeparator();
    tools->addWidget(new QLabel(tr("Find: "), this));
    findText = new QLineEdit(this);
    findText->setClearButtonEnabled(true);
    findText->setPlaceholderText(tr("text on this page"));
    findText->setMaximumWidth(220);
    tools->addWidget(findText);
    findPrevious = tools->addAction(tr("Previous"), this, [this] { find(true); });
    findPrevious->setShortcut(QKeySequence::FindPrevious);
    findNext = tools->addAction(tr("Next"), this, [this] { find(false); });
    findNext->setShortcut(QKeySequence::FindNext);
    findResult = new QLabel(this);
    tools->addWidget(findResult);
    auto* focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    connect(focusFind, &QAction::triggered, this, [this] {
        findText->setFocus();
        findText->selectAll();
    });
    addAction(focusFind);
    // F1 in the help window: how the help window works.
    auto* helpOnHelp = new QAction(this);
    helpOnHelp->setShortcut(QKeySequence::HelpContents);
    connect(helpOnHelp, &QAction::triggered, this, [this] { showContext(HELP_ON_HELP); });
    addAction(helpOnHelp);
    connect(findText, &QLineEdit::returnPressed, this, [this] { find(false); });
    connect(findText, &QLineEdit::textEdited, this, [this] { findResult->clear(); });

    connect(view, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(view, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // Runs for every page change, including links followed inside the view, so the tree and title
    // follow navigation that did not start here.
    connect(view, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        markContents(url);
        findResult->clear();
        const QString title = view->documentTitle();
        setWindowTitle(title.isEmpty() ? tr("Veltra Help") : tr("%1 - Veltra Help").arg(title));
    });

    auto* splitter = new QSplitter(this);
    splitter->addWidget(tree);
    splitter->addWidget(view);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tools);
    layout->addWidget(splitter, 1);
}

void THelpViewer::showContext(int context) {
    current = context;
    showTarget(helpTargetFor(context));
}

void THelpViewer::showScreen(int screen) {
    // A screen without its own context records HELP_CONTENTS, while the page shown still comes
    // from `helpTargetForScreen`.
    current = helpContextForScreen(screen).value_or(HELP_CONTENTS);
    showTarget(helpTargetForScreen(screen));
}

void THelpViewer::showTarget(const helpTarget& target) {
    const QString page = QString::fromStdString(target.page);
    const QString path = QDir(manualDir).filePath(page);
    if (QFileInfo::exists(path)) {
        QUrl url = QUrl::fromLocalFile(path);
        if (!target.anchor.empty())
            url.setFragment(QString::fromStdString(target.anchor));
        view->setSource(url);
    } else {
        showMissingManual(path);
    }
    // The window is shown, raised and activated for every request, even when the manual is
    // missing, so a hidden or covered help window comes to the front.
    show();
    raise();
    activateWindow();
}

void THelpViewer::showMissingManual(const QString& path) {
    // A broken or partial installation; the program works on without the manual.
    view->setHtml(tr("<h1>The manual is not installed</h1><p>Veltra looked for <code>%1</code>.</p>"
                     "<p>Reinstall the package (the manual lies in <code>share/veltra/manual</code>) or read "
                     "the Markdown pages in <code>docs/manual</code> of the source.</p>")
                      .arg(path.toHtmlEscaped()));
    // Clears any page title that an earlier page set on the window.
    setWindowTitle(tr("Veltra Help"));
}

QString THelpViewer::topicTitle() const {
    return view->documentTitle();
}

QUrl THelpViewer::source() const {
    return view->source();
}

QString THelpViewer::findStatus() const {
    return findResult->text();
}

// An empty search text only clears the result. A failed search moves to the start of the page (or
// to its end when searching backwards) and tries once more. If that also fails, it puts the cursor
// and selection back where they were and shows "Not found".
void THelpViewer::find(bool backwards) {
    const QString text = findText->text();
    findResult->clear();
    if (text.isEmpty())
        return;
    const QTextDocument::FindFlags flags =
        backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (view->find(text, flags))
        return;
    // Go round once from the other end of the page.
    const QTextCursor kept = view->textCursor();
    view->moveCursor(backwards ? QTextCursor::End : QTextCursor::Start);
    if (!view->find(text, flags)) {
        view->setTextCursor(kept);
        findResult->setText(tr("Not found"));
    }
}

// Matches on the file name alone, ignoring directory and fragment, and selects the first page item
// that matches. A page absent from the contents clears the selection.
void THelpViewer::markContents(const QUrl& url) {
    const QString page = url.fileName();
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = tree->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            if (group->child(i)->data(0, PAGE_ROLE).toString() == page) {
                tree->setCurrentItem(group->child(i));
                return;
            }
        }
    }
    tree->clearSelection();
}
