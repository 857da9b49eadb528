// The Auto Align window against the simulated radio and the simulated test
// set, driven as a technician does: type the test set's address, press
// Start, watch the table, save the report, press Stop, restore the old values.
#include "shellTestSupport.h"

#include "../operations/radioSequenceSupport.h"

#include "align/procedureTable.h"
#include "model/radioStorage.h"
#include "sim/simulatedTestSet.h"
#include "workbench/TAutoAlignWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>

namespace {

// Fixture that puts a simulated portable radio on a simulated line, starts a simulated test set
// wired to that radio and writes a copy of the shipped instrument profile with a shorter settle
// time. It then opens the Auto Align window and types in the test set's address and the copied
// profile's path, so each test only has to pick procedures and press buttons.
class autoAlignWindowTest : public shelltest::shellFixture {
protected:
    void SetUp() override {
        shellFixture::SetUp();
        line = std::make_unique<simtest::simulatedLine>(simtest::profile("portable"));
        sim::testSetSettings settings;
        // A 1 ms reading time and no reset time keep the simulated instrument from slowing each
        // point of a run.
        settings.readingTime = std::chrono::milliseconds{1};
        settings.resetTime = std::chrono::milliseconds{0};
        testSet = std::make_unique<sim::simulatedTestSet>(line->radio, settings);
        testSet->start();
        std::string profile = shelltest::readFile(std::filesystem::path(VELTRA_SOURCE_DIR) /
                                                  "src/resources/instruments/plain.profile");
        // The 15 characters of "settle_ms = 150" become "settle_ms = 1". If the shipped profile
        // lacks that text, find returns npos and std::string::replace throws std::out_of_range, so
        // SetUp fails instead of running with the slow settle.
        profile.replace(profile.find("settle_ms = 150"), 15, "settle_ms = 1");
        // The temporary ofstream is flushed and closed at the end of the statement, so the whole
        // file is on disk before the window is given its path.
        std::ofstream(dir / "fast.profile") << profile;
        window = std::make_unique<TAutoAlignWindow>(image, connector, ui.services());
        window->show();
        // keyClicks types one character at a time into the field, as a technician would.
        QTest::keyClicks(window->addressField(), QString::fromStdString(testSet->address()));
        QTest::keyClicks(window->profileField(), QString::fromStdString((dir / "fast.profile").string()));
    }
    // The window goes first, so nothing is still driving the test set when it stops; the line goes
    // last because the test set was built on line->radio.
    void TearDown() override {
        window.reset();
        testSet->stop();
        line.reset();
        shellFixture::TearDown();
    }

    // Leaves only the procedures named checked, by click and space bar.
    void keepOnly(const std::set<std::string>& names) {
        // Items are matched by their Qt::UserRole data (the procedure name), not by the text they
        // show.
        QListWidget* list = window->procedureList();
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            const bool wanted = names.count(item->data(Qt::UserRole).toString().toStdString()) > 0;
            // An item whose check state already matches is left alone, so only the differing items
            // get a click (which selects the item) and a Space (which toggles its check).
            if (wanted == (item->checkState() == Qt::Checked))
                continue;
            // Scrolling first keeps visualItemRect inside the viewport; an item out of view would
            // not get the click.
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            QTest::keyClick(list, Qt::Key_Space);
        }
    }

    // The line owns the radio that the test set measures and that the assertions inspect through
    // line->radio.
    std::unique_ptr<simtest::simulatedLine> line;
    std::unique_ptr<sim::simulatedTestSet> testSet;
    seqtest::simulatedConnector connector;
    radioStorage image;
    std::unique_ptr<TAutoAlignWindow> window;
};

// Runs ref-osc and high power to a pass, checks the table and the dekeyed radio, saves the report
// three ways, then restores and compares every stored value with the run's old values.
TEST_F(autoAlignWindowTest, StartFillsTheTableSaveReportKeepsItAndRestorePutsTheOldValuesBack) {
    keepOnly({"tx-power-high", "ref-osc"});
    ASSERT_FALSE(window->restoreButton()->isEnabled());
    // The next assertion reads lastResult straight after the click, so the run has to end before
    // mouseClick returns; when there is no result, the status line is printed.
    QTest::mouseClick(window->startButton(), Qt::LeftButton);
    ASSERT_TRUE(window->lastResult().has_value()) << window->statusLabel()->text().toStdString();
    const align::alignResult result = *window->lastResult();
    EXPECT_EQ(result.outcome, align::runOutcome::PASSED) << result.message;
    // Every point of the run is in the table, ref-osc F7 and high power F1..F7.
    EXPECT_EQ(window->table()->rowCount(), 8);
    for (int row = 0; row < window->table()->rowCount(); ++row)
        EXPECT_EQ(window->table()->item(row, 10)->text().toStdString(), "PASS");
    EXPECT_FALSE(line->radio.keyed());
    // A finished run must leave the radio unkeyed and reset at least once.
    EXPECT_GE(line->radio.resetCount(), 1);
    shelltest::saveScreenshot(*window, "auto-align.png");

    // Save report: the extension decides between the table and the certificate.
    const struct {
        const char* name;
        std::filesystem::path file;
        std::string status;   // the whole status line on success, its start on failure
        const char* contents; // how the file starts; nullptr: no file
    } saves[] = {
        {"table", dir / "run.csv", "Report saved as " + (dir / "run.csv").string() + ".", "# radio model,"},
        // The cover, high power and ref-osc.
        {"certificate", dir / "run.PDF", "Certificate saved as " + (dir / "run.PDF").string() + " (3 pages).",
         "%PDF-"},
        {"no such folder", dir / "gone" / "run.pdf", "The PDF file " + (dir / "gone" / "run.pdf").string(),
         nullptr},
    };
    // Each pass puts a path in ui.files for the save click to pick up and clears ui.shown, so only
    // that save's messages are counted.
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        ui.files.push_back(save.file.string());
        ui.shown.clear();
        QTest::mouseClick(window->saveButton(), Qt::LeftButton);
        const std::string status = window->statusLabel()->text().toStdString();
        if (save.contents != nullptr) {
            EXPECT_EQ(status, save.status);
            // rfind(prefix, 0) == 0 is a starts-with test: "# radio model," begins the CSV and
            // "%PDF-" begins the certificate.
            EXPECT_EQ(shelltest::readFile(save.file).rfind(save.contents, 0), 0u);
            EXPECT_TRUE(ui.shown.empty());
        } else {
            // On failure only the start of the status is fixed, so the check is a prefix match and
            // the full text is printed when it fails.
            EXPECT_EQ(status.rfind(save.status, 0), 0u) << status;
            // The missing "gone" folder must still be missing afterwards: the save does not create
            // folders.
            EXPECT_FALSE(std::filesystem::exists(save.file.parent_path()));
            ASSERT_EQ(ui.shown.size(), 1u);
            // The error is also shown as an ERROR message box whose text is the same as the status
            // line.
            EXPECT_EQ(ui.shown[0].message.caption, "ERROR");
            EXPECT_EQ(ui.shown[0].message.text, status);
        }
    }
    ASSERT_FALSE(ui.fileRequests.empty());
    // The first file request offers CSV as its main filter and the PDF certificate as the only
    // other one.
    EXPECT_EQ(ui.fileRequests[0].filterName, "CSV files (*.csv)");
    ASSERT_EQ(ui.fileRequests[0].otherFilters.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].otherFilters[0].name, "PDF certificate (*.pdf)");

    // Restore was disabled before Start and is only enabled now that a run has old values to put
    // back.
    ASSERT_TRUE(window->restoreButton()->isEnabled());
    QTest::mouseClick(window->restoreButton(), Qt::LeftButton);
    EXPECT_EQ(window->statusLabel()->text().toStdString(), "The old values are back in the radio.");
    for (const align::pointResult& p : result.points) {
        const align::procedureRow& r = *align::findProcedure(p.procedure);
        // Only EVERY_TX procedures keep a value per transmit point; the others are stored at point
        // 0. High power at point 3 is read back at point 3, while ref-osc is read at 0 whatever
        // its point is.
        const int point = r.points == align::pointChoice::EVERY_TX ? p.point : 0;
        EXPECT_EQ(static_cast<int>(line->radio.storedValue(r.softpotType, point)), p.oldValue) << p.procedure;
    }
}

// Presses Stop as soon as the first point appears and checks that the run ends STOPPED, the radio
// is unkeyed and reset, and Start is usable again.
TEST_F(autoAlignWindowTest, StopEndsTheRunDekeyedAndTheWindowKeepsTakingInput) {
    keepOnly({"tx-power-high", "tx-power-low"});
    // Stop is pressed once the first point is in the table.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The check waits for a row and for an enabled Stop, so the click cannot land before the
        // window is ready for it.
        if (window->table()->rowCount() > 0 && window->stopButton()->isEnabled()) {
            poll.stop();
            QTest::mouseClick(window->stopButton(), Qt::LeftButton);
        }
    });
    poll.start();
    QTest::mouseClick(window->startButton(), Qt::LeftButton);
    ASSERT_TRUE(window->lastResult().has_value());
    EXPECT_EQ(window->lastResult()->outcome, align::runOutcome::STOPPED);
    // Fewer rows than a full run of both procedures shows that the run ended early; high power
    // alone has seven points in the first test.
    EXPECT_LT(window->table()->rowCount(), 14);
    EXPECT_FALSE(line->radio.keyed());
    EXPECT_GE(line->radio.resetCount(), 1);
    EXPECT_TRUE(window->startButton()->isEnabled());
    EXPECT_FALSE(window->stopButton()->isEnabled());
}

// One slow reading per case, ended by Stop in the first case and by a close event in the second;
// both must abandon the reading and leave the radio and generator off.
TEST_F(autoAlignWindowTest, StopOrClosingCutsASlowReadingShort) {
    // The third reading would take ten minutes, within the profile's time-out
    // and far beyond the test's: only a reading cut short ends the run.
    std::string profile = shelltest::readFile(dir / "fast.profile");
    // The 17 characters of "timeout_ms = 3000" become a ten-minute time-out, so the profile's
    // time-out cannot end the slow reading first.
    profile.replace(profile.find("timeout_ms = 3000"), 17, "timeout_ms = 600000");
    std::ofstream(dir / "patient.profile") << profile;
    window->profileField()->clear();
    QTest::keyClicks(window->profileField(), QString::fromStdString((dir / "patient.profile").string()));
    keepOnly({"tx-power-high"});
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"Stop", [&] { QTest::mouseClick(window->stopButton(), Qt::LeftButton); }},
        // What the window manager sends for the title bar's close button.
        {"closing the window",
         [&] {
             QCloseEvent close;
             QCoreApplication::sendEvent(window.get(), &close);
         }},
    };
    // Counts the readings cut short across all cases; each case must add exactly one, so the count
    // is 1 after Stop and 2 after closing.
    int abandoned = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Showing the window again matters for any case that follows one that closed it.
        window->show();
        const int readingsBefore = testSet->readingCount();
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Acts once this case's third reading has begun, which is the slow one.
            if (testSet->readingCount() >= readingsBefore + 3) {
                poll.stop();
                c.act();
            }
        });
        // Clearing first leaves exactly one slow fault for this case, whatever the previous case
        // left behind.
        testSet->clearFaults();
        testSet->injectFault(sim::testSetFault::parse("slow:after=2,ms=600000"));
        poll.start();
        QTest::mouseClick(window->startButton(), Qt::LeftButton);
        ASSERT_TRUE(window->lastResult().has_value()) << window->statusLabel()->text().toStdString();
        EXPECT_EQ(window->lastResult()->outcome, align::runOutcome::STOPPED) << window->lastResult()->message;
        // The pre-increment expects 1 after the first case and 2 after the second.
        EXPECT_EQ(testSet->abandonedReadings(), ++abandoned);
        EXPECT_FALSE(line->radio.keyed());
        EXPECT_GE(line->radio.resetCount(), 1);
        // The test set's signal generator must be switched off as well as the radio dekeyed.
        EXPECT_FALSE(testSet->generator().on);
    }
    // The window was hidden only by the last case's close event, and only after the run had ended.
    EXPECT_FALSE(window->isVisible()) << "the close waited for the run's end, then took place";
}

// An address where nothing answers: the Test button must report the refusal in the identity label,
// and Start must fail without a result and without ever keying the radio.
TEST_F(autoAlignWindowTest, ANonexistentTestSetIsNamedAndTheRadioIsNotKeyed) {
    window->addressField()->clear();
    QTest::keyClicks(window->addressField(), QStringLiteral("127.0.0.1:1"));
    QTest::mouseClick(window->testButton(), Qt::LeftButton);
    EXPECT_NE(window->identityLabel()->text().toStdString().find("Connection refused"), std::string::npos)
        << window->identityLabel()->text().toStdString();
    QTest::mouseClick(window->startButton(), Qt::LeftButton);
    EXPECT_FALSE(window->lastResult().has_value());
    EXPECT_NE(window->statusLabel()->text().toStdString().find("Connection refused"), std::string::npos);
    // keyUps counts every key-up, so zero means no key-up was attempted at all, not only that the
    // radio ended dekeyed.
    EXPECT_EQ(line->radio.snapshot().keyUps, 0);
}

} // namespace
