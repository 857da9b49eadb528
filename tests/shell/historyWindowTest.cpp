// The radio history in the window program, driven as a technician does: a
// Read Radio and a Program All are recorded (on the SQLite file and on the
// PostgreSQL server, named in options.ini), Options / "Radio History..."
// lists them for the radio on the bench, two are compared, a value's course
// is charted, and a history that cannot take events shows in the status bar.
#include "shellTestSupport.h"

#include "history/historyDatabase.h"
#include "tests/history/historyTestSupport.h"
#include "workbench/TCompareWindow.h"
#include "shell/THistory.h"
#include "workbench/THistoryWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>

namespace {

using namespace shelltest;
namespace fs = std::filesystem;
using historytest::engine;

// Parameterised on the store engine, so the recording and listing test runs once against the
// SQLite file and once against the PostgreSQL server. The status-bar test uses the same fixture
// through TEST_F and so gets no parameter.
class historyWindowTest : public shellFixture, public testing::WithParamInterface<engine> {
protected:
    void SetUp() override {
        shellFixture::SetUp();
        // The data home sits inside the fixture's directory, so it is built only after the base
        // SetUp has run.
        dataHome = std::make_unique<scopedDataHome>(dir / "data");
    }
    void TearDown() override {
        shellFixture::TearDown();
        // The data home is released only after the shell fixture has torn down, so the program
        // shuts down while its data home still exists.
        dataHome.reset();
    }
    void useHistory(const std::string& url) {
        // Replaces options.ini with a single [Options] section whose history key is the given
        // store URL, for example "sqlite:" followed by the file path. Each test calls this before
        // it starts the program.
        std::ofstream(dir / "options.ini") << "[Options]\nhistory = " << url << "\n";
    }
    // Searches the main window's children for the history component and returns null if there is
    // none, which the first test asserts against.
    THistory* history() const { return window()->findChild<THistory*>(); }
    // Clicks the centre of the row's first cell on the viewport, which is where the table takes
    // mouse input. Passing Control adds the row to the selection instead of replacing it.
    void clickRow(QTableWidget* table, int row, Qt::KeyboardModifiers modifiers = {}) {
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    std::unique_ptr<scopedDataHome> dataHome;
};

TEST_P(historyWindowTest, ReadAndProgramAllAreRecordedListedComparedAndCharted) {
    // When no PostgreSQL test server is configured, the store reports itself skipped and the
    // PostgreSQL instance ends here.
    historytest::freshStore store(GetParam());
    if (store.skipped())
        GTEST_SKIP() << "no PostgreSQL test server (VELTRA_TEST_PG_URL)";
    useHistory(store.url());
    ASSERT_EQ(startSimulated(), 0);
    ASSERT_NE(history(), nullptr);

    choose(MENU_FILE, window()->action(CM_READ_RADIO));
    ASSERT_TRUE(app->state().radioRead);
    choose(MENU_FILE, window()->action(CM_PROGRAM_ALL));
    historyDatabase db(store.location());
    // Events reach the store asynchronously, so the count is polled from the store itself rather
    // than read through the window.
    ASSERT_TRUE(processUntil([&] { return db.count() == 2; })) << "sent by the window program's courier";
    EXPECT_TRUE(processUntil([&] { return history()->outboxIndicator()->isHidden(); }));

    choose(MENU_OPTIONS, history()->historyAction());
    THistoryWindow* w = history()->historyWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const std::string serial = historyText(client()->image().getSerialNumber());
    EXPECT_EQ(w->serialField()->text().toStdString(), serial) << "the radio on the bench";
    ASSERT_EQ(w->table()->rowCount(), 2);
    EXPECT_EQ(w->table()->item(0, 1)->text(), "read");
    EXPECT_EQ(w->table()->item(1, 1)->text(), "program");

    // Compare stays disabled until two rows are selected: a plain click on row 0, then a
    // Control-click on row 1.
    EXPECT_FALSE(w->compareButton()->isEnabled());
    clickRow(w->table(), 0);
    clickRow(w->table(), 1, Qt::ControlModifier);
    ASSERT_TRUE(w->compareButton()->isEnabled());
    QTest::mouseClick(w->compareButton(), Qt::LeftButton);
    ASSERT_NE(w->compareWindow(), nullptr);
    EXPECT_TRUE(w->compareWindow()->isVisible());
    EXPECT_EQ(w->compareWindow()->summary()->text(), "The softpots are equal")
        << "Program All wrote what was read";

    // At least two softpots are needed for Key_Down to move the chooser to a different entry.
    ASSERT_GT(w->softpotChooser()->count(), 1);
    const QString first = w->softpotChooser()->currentText();
    QTest::keyClick(w->softpotChooser(), Qt::Key_Down);
    EXPECT_NE(w->softpotChooser()->currentText(), first);
    saveScreenshot(*w, "radio-history.png");

    QTest::mouseClick(w->serialField(), Qt::LeftButton);
    // Control+A selects the prefilled serial so the typed text replaces it, and Return reloads the
    // table.
    QTest::keyClick(w->serialField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->serialField(), "NOSUCH1");
    QTest::keyClick(w->serialField(), Qt::Key_Return);
    EXPECT_EQ(w->table()->rowCount(), 0);
    EXPECT_EQ(w->summary()->text(), "No events recorded for NOSUCH1");
}

// Each instance is named after its engine, so the test names read by store.
INSTANTIATE_TEST_SUITE_P(engines, historyWindowTest, testing::Values(engine::SQLITE, engine::POSTGRESQL),
                         [](const auto& info) { return std::string(historytest::engineName(info.param)); });

// A history file that is not a database: the read succeeds, the event waits,
// and the status bar says so.
TEST_F(historyWindowTest, AnUnusableHistoryShowsTheWaitingEventsInTheStatusBar) {
    // The plain text is not a database but is long enough to be examined as one, which lets the
    // history reach the "damaged" report.
    std::ofstream(dir / "broken.sqlite3") << "not a database, but long enough to be looked at\n";
    useHistory("sqlite:" + (dir / "broken.sqlite3").string());
    ASSERT_EQ(startSimulated(), 0);
    choose(MENU_FILE, window()->action(CM_READ_RADIO));
    ASSERT_TRUE(app->state().radioRead) << "the read is not held up";
    QLabel* indicator = history()->outboxIndicator();
    ASSERT_TRUE(processUntil([&] {
        return indicator->isVisible() && indicator->toolTip().contains("damaged");
    })) << indicator->toolTip().toStdString();
    // The single Read Radio event is the one waiting in the outbox.
    EXPECT_EQ(indicator->text(), "History: 1 waiting");
}

} // namespace
