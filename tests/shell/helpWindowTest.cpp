// The manual and the help window: every help context of the command table
// and every screen's F1 opens a page (and section) that the built manual has,
// and the window is used as a technician uses it: F1, the contents, links,
// back and forward, find.
#include "shellTestSupport.h"

#include "link/ProgramDirectory.h"
#include "shell/THelpViewer.h"
#include "shell/commandTable.h"
#include "shell/helpTopics.h"
#include "workbench/TAutoAlignWindow.h"
#include "workbench/TWorkbench.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>

#include <filesystem>
#include <set>

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

// The manual as built under the binary folder; the tests read its pages straight from disk.
fs::path manual() {
    return fs::path(VELTRA_BINARY_DIR) / "share/veltra/manual";
}

// Empty when the page exists and holds the section; else what is wrong.
std::string problemWith(const helpTarget& target) {
    const fs::path page = manual() / target.page;
    if (!fs::exists(page))
        return "no page " + page.string();
    // An empty anchor needs only the page. Otherwise the page must contain the exact `<a
    // name="anchor"></a>` marker, quotes included.
    if (!target.anchor.empty() &&
        readFile(page).find("<a name=\"" + target.anchor + "\"></a>") == std::string::npos)
        return "no section " + target.anchor + " in " + target.page;
    return {};
}

// Every non-separator command must map to a help target whose page, and section if it has one,
// exists; the walked count guards against an empty table passing.
TEST(manualCoverage, EveryCommandOfTheTableOpensAnExistingPageOrSection) {
    int walked = 0;
    for (const commandRow& row : commandTable()) {
        if (row.kind == entryKind::SEPARATOR)
            continue;
        SCOPED_TRACE(std::to_string(row.id) + " " + row.text);
        const auto target = findHelpTarget(row.id);
        ASSERT_TRUE(target.has_value()) << "the manual has no page for this command";
        EXPECT_EQ(problemWith(*target), "");
        ++walked;
    }
    EXPECT_GT(walked, 0);
}

TEST(manualCoverage, EveryScreenAndItsHelpContextOpenAnExistingPage) {
    // First, each screen named by a command row must be in helpScreens. Then each help screen's
    // own target must exist and must not be the index page, and so must the target of its help
    // context if it has one.
    std::set<int> screens(helpScreens().begin(), helpScreens().end());
    for (const commandRow& row : commandTable()) {
        if (row.screen != 0) {
            EXPECT_TRUE(screens.count(row.screen)) << "screen " << row.screen << " of " << row.text;
        }
    }
    for (int screen : helpScreens()) {
        SCOPED_TRACE("screen " + std::to_string(screen));
        EXPECT_EQ(problemWith(helpTargetForScreen(screen)), "");
        EXPECT_NE(helpTargetForScreen(screen).page, "index.html");
        if (const auto context = helpContextForScreen(screen)) {
            const auto target = findHelpTarget(*context);
            ASSERT_TRUE(target.has_value()) << "context " << *context;
            EXPECT_EQ(problemWith(*target), "") << "context " << *context;
        }
    }
    // The contents page and help on help must also exist in the built manual.
    for (int context : {HELP_CONTENTS, HELP_ON_HELP})
        EXPECT_EQ(problemWith(helpTargetFor(context)), "");
}

TEST(manualCoverage, ContentsListEveryPageAndEveryPageIsBuilt) {
    std::set<std::string> listed;
    const std::string index = readFile(manual() / "index.html");
    for (const manualPage& page : manualPages()) {
        listed.insert(page.file);
        EXPECT_TRUE(fs::exists(manual() / page.file)) << page.file;
        if (std::string(page.file) != "index.html") {
            EXPECT_NE(index.find(std::string("href=\"") + page.file + "\""), std::string::npos)
                << "index.html does not link " << page.file;
        }
    }
    for (const auto& source : fs::directory_iterator(fs::path(VELTRA_SOURCE_DIR) / "docs/manual")) {
        if (source.path().extension() == ".md") {
            EXPECT_TRUE(listed.count(source.path().stem().string() + ".html"))
                << source.path().filename() << " is missing from the help window's contents";
        }
    }
}

// Starts the application with COM 1 configured and makes its main window active, so F1 and other
// keys reach it.
class helpWindowTest : public shellFixture {
protected:
    void SetUp() override {
        shellFixture::SetUp();
        writeComIni(1);
        ASSERT_EQ(startApp(), 0);
        QApplication::setActiveWindow(window());
    }

    // The help viewer is null until something opens it, which is why the tests assert it after
    // each F1.
    THelpViewer* help() const { return client()->helpViewer(); }

    // Clicks the action's toolbar button rather than triggering the action, so the toolbar wiring
    // is exercised too.
    void clickTool(QAction* action) {
        QWidget* button = help()->toolBar()->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void clickContentsItem(const QString& title) {
        QTreeWidget* tree = help()->contents();
        const auto found = tree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << title.toStdString();
        tree->scrollToItem(found.first());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
    }

    // Clicks the first link on the page whose text is `text`.
    void clickLink(const QString& text) {
        QTextBrowser* view = help()->browser();
        // find returns a cursor selecting the first match. Clicking at its middle position lands
        // inside the link, and ensureCursorVisible scrolls it into view before cursorRect gives
        // viewport coordinates.
        const QTextCursor link = view->document()->find(text);
        ASSERT_FALSE(link.isNull()) << text.toStdString();
        QTextCursor middle(view->document());
        middle.setPosition((link.selectionStart() + link.selectionEnd()) / 2);
        view->setTextCursor(middle);
        view->ensureCursorVisible();
        const QPoint at = view->cursorRect(middle).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    // The file name of the current source without its fragment, for example "read-radio.html".
    std::string page() const { return help()->source().fileName().toStdString(); }
};

TEST_F(helpWindowTest, F1InAScreenOpensItsSectionAndTheWindowNavigatesLikeABrowser) {
    // Setting openScreenId directly stands for an open screen; F1 on the main window must then
    // open that screen's page at its "low-power" section.
    app->state().openScreenId = 3; // Transmit Low Power
    QTest::keyClick(window(), Qt::Key_F1);
    ASSERT_NE(help(), nullptr);
    EXPECT_TRUE(help()->isVisible());
    EXPECT_EQ(page(), "transmit-power.html");
    EXPECT_EQ(help()->source().fragment().toStdString(), "low-power");
    EXPECT_EQ(help()->windowTitle().toStdString(), "Transmit power - Veltra Help");
    ASSERT_NE(help()->contents()->currentItem(), nullptr);
    EXPECT_EQ(help()->contents()->currentItem()->text(0), "Transmit power");
    saveScreenshot(*help(), "help-window-transmit-power.png");

    // Each navigation adds to the history, so Back becomes available after the first move.
    clickContentsItem("Read Radio");
    EXPECT_EQ(page(), "read-radio.html");
    EXPECT_TRUE(help()->backAction()->isEnabled());

    clickLink("serial trace");
    EXPECT_EQ(page(), "troubleshooting.html");
    EXPECT_EQ(help()->source().fragment().toStdString(), "serial-trace");

    // Two Backs return to the first page through read-radio.html; Forward then steps forward
    // again.
    clickTool(help()->backAction());
    EXPECT_EQ(page(), "read-radio.html");
    clickTool(help()->backAction());
    EXPECT_EQ(page(), "transmit-power.html");
    EXPECT_TRUE(help()->forwardAction()->isEnabled());
    clickTool(help()->forwardAction());
    EXPECT_EQ(page(), "read-radio.html");
}

TEST_F(helpWindowTest, FindSelectsTheWordGoesRoundAndSaysWhenItIsNotThere) {
    app->state().openScreenId = 1;
    QTest::keyClick(window(), Qt::Key_F1);
    ASSERT_NE(help(), nullptr);
    EXPECT_EQ(page(), "reference-oscillator.html");

    QLineEdit* find = help()->findField();
    QTest::mouseClick(find, Qt::LeftButton);
    QTest::keyClicks(find, "PTT Toggle");
    QTest::keyClick(find, Qt::Key_Return);
    const QTextCursor first = help()->browser()->textCursor();
    EXPECT_EQ(first.selectedText(), "PTT Toggle");
    EXPECT_EQ(help()->findStatus(), "");

    // The next place, and from the last one round to the first again.
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_GT(help()->browser()->textCursor().selectionStart(), first.selectionStart());
    // At most ten more presses, so a search that never wraps fails here instead of looping for
    // ever.
    for (int i = 0; i < 10 && help()->browser()->textCursor().selectionStart() != first.selectionStart(); ++i)
        QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(help()->browser()->textCursor().selectionStart(), first.selectionStart());
    saveScreenshot(*help(), "help-window-find.png");

    // Ctrl+A selects the field's text, so the new word replaces "PTT Toggle" instead of being
    // added to it.
    QTest::keyClick(find, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(find, "xylophone");
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(help()->findStatus(), "Not found");
}

TEST_F(helpWindowTest, HelpOnHelpFromTheMenuExplainsTheWindow) {
    QMenu* menu = window()->menu(MENU_HELP);
    // The menu is opened and its item chosen with Return, as from the keyboard; processEvents lets
    // the popup show and the chosen action run.
    menu->popup(window()->mapToGlobal(QPoint(10, 20)));
    QApplication::processEvents();
    menu->setActiveAction(window()->action(CM_HELP_USING));
    QTest::keyClick(menu, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_NE(help(), nullptr);
    EXPECT_EQ(page(), "using-help.html");
    const QString text = help()->browser()->toPlainText();
    for (const char* part : {"Back", "Forward", "Find", "Contents"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part;
    saveScreenshot(*help(), "help-window-using-help.png");

    clickContentsItem("Troubleshooting");
    EXPECT_EQ(page(), "troubleshooting.html");
    // F1 inside the help window opens the page on using help instead of the current page's
    // context.
    QTest::keyClick(help()->browser(), Qt::Key_F1); // F1 in the help window itself
    EXPECT_EQ(page(), "using-help.html");
}

// The Auto Align window is a window of its own, which the main window's F1
// does not reach: it has its own.
TEST_F(helpWindowTest, F1InTheAutoAlignWindowOpensItsPage) {
    TWorkbench* workbench = window()->findChild<TWorkbench*>();
    ASSERT_NE(workbench, nullptr);
    QMenuBar* bar = window()->menuBar();
    // The Auto Align entry is clicked at its place on the menu bar, which opens the separate
    // window.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(workbench->autoAlignAction()).center());
    TAutoAlignWindow* align = workbench->autoAlignWindow();
    ASSERT_NE(align, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(align));
    // Making the align window active sends the F1 to its own shortcut and not to the main
    // window's.
    QApplication::setActiveWindow(align);
    QTest::keyClick(align->table(), Qt::Key_F1);
    ASSERT_NE(help(), nullptr);
    EXPECT_TRUE(help()->isVisible());
    EXPECT_EQ(page(), "auto-align.html");
    // The help target for the Auto Align command must also exist, section included.
    EXPECT_EQ(problemWith(helpTargetFor(TWorkbench::CM_AUTO_ALIGN)), "");
}

TEST_F(helpWindowTest, MissingManualIsSaidInTheWindow) {
    // Points the help at a folder that does not exist; the window must still open and say that the
    // manual is not installed.
    setManualDirectory((dir / "no-manual").string());
    QTest::keyClick(window(), Qt::Key_F1);
    ASSERT_NE(help(), nullptr);
    EXPECT_TRUE(help()->browser()->toPlainText().contains("The manual is not installed"));
}

} // namespace
