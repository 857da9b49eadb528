// The workbench on the main window, driven with the mouse as a technician
// does: the recent archives in the File menu (kept in Veltra.ini across
// runs), the automatic backup of every read and its switch, Open Backup.
#include "shellTestSupport.h"

#include "operations/fileModule.h"
#include "operations/radioBackup.h"
#include "workbench/TCompareWindow.h"
#include "workbench/TCurveChart.h"
#include "workbench/TSerialTraceWindow.h"
#include "workbench/TWorkbench.h"
#include "workbench/workbenchOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>

namespace {

using namespace shelltest;
namespace fs = std::filesystem;

class workbenchTest : public shellFixture {
protected:
    void SetUp() override {
        shellFixture::SetUp();
        dataHome = std::make_unique<scopedDataHome>(dir / "data");
    }
    void TearDown() override {
        shellFixture::TearDown();
        dataHome.reset();
    }

    // An archive of a portable radio with its own serial number.
    fs::path writeArchive(const std::string& name, const std::string& serial) {
        radioStorage image;
        image.setSerialNumber(serial);
        image.setModelNumber("T31S4NK1C7      ");
        image.setReadStatus(35);
        image.setRadioType(1);
        std::error_code reason;
        fileModule files;
        EXPECT_TRUE(files.write(dir / name, image, reason)) << reason.message();
        return dir / name;
    }

    // A portable radio with frequency points, transmit power and DTMF; the
    // power of F4 raised by `raise`.
    fs::path writeTunedArchive(const std::string& name, int raise, int dtmf) {
        radioStorage image;
        image.setSerialNumber("123ABC7890");
        image.setModelNumber("T31S4NK1C7      ");
        image.setReadStatus(35);
        image.setRadioType(1);
        image.setSoftpot(ROW_RADIO_INFO, 6000, COL_FREQUENCY_BASE); // 150 MHz
        for (int n = 0; n < 7; ++n) {
            image.setSoftpot(ROW_RADIO_INFO, 100 + 40 * n, COL_TX_POINT_F1 + n);
            image.setSoftpot(ROW_RADIO_INFO, 120 + 40 * n, COL_RX_POINT_F1 + n);
            image.setSoftpot(ROW_TX_POWER, 60 + 4 * n + (n == 3 ? raise : 0), n);
            image.setSoftpot(ROW_TX_POWER, 30 + n, 7 + n);
        }
        image.setSupported(FLAG_TX_POWER);
        image.setSupported(FLAG_DTMF);
        image.setSoftpot(ROW_DTMF, dtmf, 0);
        std::error_code reason;
        fileModule files;
        EXPECT_TRUE(files.write(dir / name, image, reason)) << reason.message();
        return dir / name;
    }

    void chooseFile(int id) { choose(MENU_FILE, window()->action(id)); }

    TWorkbench* workbench() const { return window()->findChild<TWorkbench*>(); }

    // The File menu from the separator after printing to Exit.
    std::vector<std::string> recentTexts() const {
        std::vector<std::string> texts;
        const auto items = window()->menu(MENU_FILE)->actions();
        bool afterPrint = false;
        for (QAction* a : items) {
            if (a == window()->action(CM_PRINT_PREVIEW)) {
                afterPrint = true;
                continue;
            }
            if (a == window()->action(CM_EXIT))
                break;
            if (afterPrint)
                texts.push_back(a->isSeparator() ? "---" : a->text().toStdString());
        }
        return texts;
    }
    std::string entry(int n, const std::string& name) const {
        return "&" + std::to_string(n) + " " + (dir / name).string();
    }

    std::unique_ptr<scopedDataHome> dataHome;
};

TEST_F(workbenchTest, RecentArchivesAreListedKeptAcrossRunsAndAVanishedOneIsDropped) {
    for (const char* name : {"a.sfp", "b.sfp", "c.sfp", "d.sfp", "e.sfp"})
        writeArchive(name, "123ABC7890");
    writeComIni(1);
    ASSERT_EQ(startApp(), 0);
    EXPECT_EQ(recentTexts(), std::vector<std::string>{"---"}) << "an empty list adds nothing";

    for (const char* name : {"a.sfp", "b.sfp", "c.sfp", "d.sfp", "e.sfp"}) {
        ui.files.push_back((dir / name).string());
        chooseFile(CM_LOAD_ARCHIVE);
    }
    EXPECT_EQ(recentTexts(), (std::vector<std::string>{"---", entry(1, "e.sfp"), entry(2, "d.sfp"),
                                                       entry(3, "c.sfp"), entry(4, "b.sfp"), "---"}));
    EXPECT_EQ(workbench()->recentActions()[0]->data().toInt(), 31990);
    EXPECT_EQ(workbench()->recentActions()[3]->data().toInt(), 31993);

    // Choosing one loads it with the question and every check, and moves it up.
    ui.shown.clear();
    choose(MENU_FILE, workbench()->recentActions()[2]);
    EXPECT_EQ(ui.texts(),
              (std::vector<std::string>{"Initialize radio data?", "Tuning data has been loaded."}));
    EXPECT_EQ(recentTexts(), (std::vector<std::string>{"---", entry(1, "c.sfp"), entry(2, "e.sfp"),
                                                       entry(3, "d.sfp"), entry(4, "b.sfp"), "---"}));

    // The next run lists the same.
    app.reset();
    ASSERT_EQ(startApp(), 0);
    EXPECT_EQ(recentTexts(), (std::vector<std::string>{"---", entry(1, "c.sfp"), entry(2, "e.sfp"),
                                                       entry(3, "d.sfp"), entry(4, "b.sfp"), "---"}));

    // A file that has gone is dropped with a note; nothing is loaded.
    fs::remove(dir / "d.sfp");
    ui.shown.clear();
    choose(MENU_FILE, workbench()->recentActions()[2]);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].message.text, "The archive file " + (dir / "d.sfp").string() +
                                            " no longer exists. It has been removed from the list.");
    EXPECT_EQ(ui.shown[0].message.caption, "NOTE");
    EXPECT_EQ(recentTexts(), (std::vector<std::string>{"---", entry(1, "c.sfp"), entry(2, "e.sfp"),
                                                       entry(3, "b.sfp"), "---"}));

    // A saved archive joins the list too; a refused load does not.
    choose(MENU_FILE, workbench()->recentActions()[0]);
    ui.files.push_back((dir / "saved.sfp").string());
    chooseFile(CM_SAVE_ARCHIVE);
    std::ofstream(dir / "broken.sfp") << "not an archive";
    ui.files.push_back((dir / "broken.sfp").string());
    chooseFile(CM_LOAD_ARCHIVE);
    EXPECT_EQ(recentTexts(), (std::vector<std::string>{"---", entry(1, "saved.sfp"), entry(2, "c.sfp"),
                                                       entry(3, "e.sfp"), entry(4, "b.sfp"), "---"}));
    EXPECT_EQ(readFile(dir / "Veltra.ini").find("MRU0=" + (dir / "saved.sfp").string() + "\n") !=
                  std::string::npos,
              true)
        << readFile(dir / "Veltra.ini");
}

TEST_F(workbenchTest, EveryReadIsBackedUpUnlessSwitchedOffAndOpenBackupStartsThere) {
    ASSERT_EQ(startSimulated(), 0);
    QAction* automatic = workbench()->automaticBackupsAction();
    EXPECT_TRUE(automatic->isChecked());

    chooseFile(CM_READ_RADIO);
    ASSERT_TRUE(app->state().radioRead);
    const fs::path backups = dir / "data" / "veltra" / "backups";
    const fs::path folder = backups / backupFolderName(client()->image().getSerialNumber());
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    const auto count = [&] {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    };
    EXPECT_EQ(count(), 1);
    // The status line says where the backup went.
    EXPECT_EQ(window()->statusFieldText().toStdString(),
              "Automatic backup saved as " + fs::directory_iterator(folder)->path().string());

    choose(MENU_OPTIONS, automatic);
    EXPECT_FALSE(automatic->isChecked());
    EXPECT_FALSE(workbenchOptions(dir / "options.ini").automaticBackups());
    chooseFile(CM_READ_RADIO);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(window()->statusFieldText(), QString());

    // The switch is kept for the next run.
    app.reset();
    ASSERT_EQ(startSimulated(), 0);
    EXPECT_FALSE(workbench()->automaticBackupsAction()->isChecked());

    const fs::path backup = fs::directory_iterator(folder)->path();
    ui.files.push_back(backup.string());
    ui.shown.clear();
    choose(MENU_FILE, workbench()->openBackupAction());
    ASSERT_FALSE(ui.fileRequests.empty());
    EXPECT_EQ(ui.fileRequests.back().directory, backups.string());
    EXPECT_TRUE(shown("Tuning data has been loaded.")) << ::testing::PrintToString(ui.texts());
    EXPECT_TRUE(app->state().archiveLoaded);
}

// The compare window for a known pair: the table names each difference with
// both values, the chart draws the seven-point groups, and both are saved.
TEST_F(workbenchTest, CompareWindowTablesAndChartsAKnownPair) {
    const auto a = writeTunedArchive("before.sfp", 0, 40);
    const auto b = writeTunedArchive("after.sfp", 7, 43);
    writeComIni(1);
    ASSERT_EQ(startApp(), 0);
    choose(MENU_FILE, workbench()->compareAction());
    TCompareWindow* compare = workbench()->compareWindow();
    ASSERT_NE(compare, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(compare));
    EXPECT_FALSE(compare->imageBox()->isEnabled()) << "no image in memory yet";

    QTest::mouseClick(compare->pathA(), Qt::LeftButton);
    QTest::keyClicks(compare->pathA(), QString::fromStdString(a.string()));
    ui.files.push_back(b.string());
    QTest::mouseClick(compare->browseB(), Qt::LeftButton);
    EXPECT_EQ(compare->pathB()->text().toStdString(), b.string());
    QTest::mouseClick(compare->compareButton(), Qt::LeftButton);

    const auto tableRows = [&] {
        std::vector<std::string> rows;
        QTableWidget* t = compare->table();
        for (int r = 0; r < t->rowCount(); ++r)
            rows.push_back(t->item(r, 0)->text().toStdString() + " | " + t->item(r, 1)->text().toStdString() +
                           " | " + t->item(r, 2)->text().toStdString() + " | " +
                           t->item(r, 3)->text().toStdString());
        return rows;
    };
    EXPECT_EQ(tableRows(), (std::vector<std::string>{"TRANSMIT HIGH POWER | F4 (151.100000 MHz) | 72 | 79",
                                                     "DTMF SIGNALLING |  | 40 | 43"}));
    EXPECT_EQ(compare->summary()->text(), "2 softpot value(s) differ");
    // Every seven-point group has a chart (an archive carries every group
    // whose first field is not 4095); the window opens on the first that
    // differs, and the keyboard walks them.
    QComboBox* chooser = compare->groupChooser();
    EXPECT_EQ(chooser->itemText(0), "FRONT END FILTER");
    EXPECT_EQ(chooser->currentText(), "TRANSMIT HIGH POWER");
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Down);
    EXPECT_EQ(chooser->currentText(), "TRANSMIT LOW POWER");
    QTest::keyClick(chooser, Qt::Key_Up);
    EXPECT_EQ(chooser->currentText(), "TRANSMIT HIGH POWER");
    // The value axis is labelled at whole numbers that take in every point
    // (A 60..84, B with F4 at 79).
    const std::vector<int> ticks = compare->findChild<TCurveChart*>()->valueTicks();
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_LE(ticks.front(), 60);
    EXPECT_GE(ticks.back(), 84);
    saveScreenshot(*compare, "compare-window.png");

    ui.files.push_back((dir / "table.csv").string());
    QTest::mouseClick(compare->saveCsvButton(), Qt::LeftButton);
    EXPECT_EQ(readFile(dir / "table.csv"), "Group,Point,A: before.sfp,B: after.sfp\n"
                                           "TRANSMIT HIGH POWER,F4 (151.100000 MHz),72,79\n"
                                           "DTMF SIGNALLING,,40,43\n");
    ui.files.push_back((dir / "chart.png").string());
    QTest::mouseClick(compare->savePngButton(), Qt::LeftButton);
    QImage saved(QString::fromStdString((dir / "chart.png").string()));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(900, 520));
    saved.save(QString::fromStdString(screenshotDir() + "/compare-chart.png"));

    // With an archive loaded, the image in memory can stand as A.
    ui.files.push_back(b.string());
    chooseFile(CM_LOAD_ARCHIVE);
    choose(MENU_FILE, workbench()->compareAction());
    ASSERT_TRUE(compare->imageBox()->isEnabled());
    QTest::mouseClick(compare->imageBox(), Qt::LeftButton, {}, QPoint(8, compare->imageBox()->height() / 2));
    EXPECT_TRUE(compare->imageBox()->isChecked());
    EXPECT_FALSE(compare->pathA()->isEnabled());
    QTest::mouseClick(compare->compareButton(), Qt::LeftButton);
    EXPECT_EQ(compare->table()->rowCount(), 0) << "the loaded image is B itself";
    EXPECT_EQ(compare->summary()->text(), "The softpots are equal");
}

TEST(compareModelTest, ValueAxisTicksAreEvenlySpacedWholeNumbersAroundTheValues) {
    struct Case {
        double low;
        double high;
        std::vector<int> ticks;
    };
    const Case cases[] = {
        {58.5, 91.5, {50, 60, 70, 80, 90, 100}},
        {-0.08, 1.08, {-1, 0, 1, 2}}, // a flat curve at 0 or 1:
                                      // steps of one, never 0.25
        {99.0, 101.0, {99, 100, 101}},
        {0, 255, {0, 100, 200, 300}},
        {7.0, 7.0, {7, 8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(integerTicks(c.low, c.high, 4), c.ticks) << c.low << ".." << c.high;
}

TEST(compareModelTest, ChartOpensOnTheFirstGroupThatDiffers) {
    const groupCurves same{"A", {{150.0, 10}}, {{150.0, 10}}};
    const groupCurves differ{"B", {{150.0, 10}}, {{150.0, 11}}};
    const groupCurves onlyA{"C", {{150.0, 10}}, {}};
    EXPECT_EQ(firstDifferingGroup({same, differ, onlyA}), 1u);
    EXPECT_EQ(firstDifferingGroup({same, onlyA, differ}), 1u);
    EXPECT_EQ(firstDifferingGroup({same, same}), 0u);
    EXPECT_EQ(firstDifferingGroup({}), 0u);
}

// The live trace of a read: each request named, each answer split into
// echo, acknowledgement and reply, the radio's 0x86 called what it is; the
// last 5000 lines kept; Clear and Save.
TEST_F(workbenchTest, TraceWindowDecodesARead) {
    ASSERT_EQ(startSimulated(), 0);
    choose(MENU_OPTIONS, workbench()->traceWindowAction());
    TSerialTraceWindow* trace = workbench()->traceWindow();
    ASSERT_NE(trace, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(trace));
    chooseFile(CM_READ_RADIO);
    ASSERT_TRUE(app->state().radioRead);
    // The read ends with the reset and the port's close; lines still on their
    // way to the window would otherwise be saved below the text compared.
    ASSERT_TRUE(processUntil([&] {
        const QString shown = trace->view()->toPlainText();
        return shown.contains("[reset]") && shown.section('\n', -1).contains("-- close COM");
    }));
    const std::string text = trace->view()->toPlainText().toStdString();
    for (const char* expected :
         {" -- open COM", " TX F2 23 01 E9   [read serial number]", " RX F2 23 01 E9 50 FC 83 01 ",
          "[echo, ACK, reply 0x83, 14 bytes]", "[echo, ACK, not supported (0x86)]", " TX F4 20 "})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n---\n" << text.substr(0, 3000);
    EXPECT_FALSE(SerialTrace::fileEnabled()) << "the window does not switch on the trace file";
    trace->view()->verticalScrollBar()->setValue(0);
    saveScreenshot(*trace, "trace-window.png");

    ui.files.push_back((dir / "trace.txt").string());
    QTest::mouseClick(trace->saveButton(), Qt::LeftButton);
    EXPECT_EQ(readFile(dir / "trace.txt"), text + "\n");
    QTest::mouseClick(trace->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(trace->view()->toPlainText().isEmpty());

    for (int i = 1; i <= TSerialTraceWindow::MAX_LINES + 100; ++i)
        SerialTrace::note("line " + std::to_string(i));
    trace->takePending();
    EXPECT_EQ(trace->view()->blockCount(), TSerialTraceWindow::MAX_LINES);
    EXPECT_TRUE(trace->view()->toPlainText().endsWith(QStringLiteral(" -- line 5100")));
    EXPECT_TRUE(trace->view()->toPlainText().contains(QStringLiteral(" -- line 101\n")));

    trace->close();
    SerialTrace::note("after closing");
    EXPECT_FALSE(SerialTrace::enabled()) << "a closed window takes nothing from the link";
}

// Read Radio makes the program directory current; the list stays the one
// of Veltra.ini in the directory that was current at start.
TEST_F(workbenchTest, TheRecentListStaysInTheStartDirectoryAfterARead) {
    writeArchive("a.sfp", "123ABC7890");
    fs::create_directories(dir / "work");
    fs::current_path(dir / "work");
    ASSERT_EQ(startSimulated(), 0);
    ui.files.push_back((dir / "a.sfp").string());
    chooseFile(CM_LOAD_ARCHIVE);
    ASSERT_EQ(workbench()->recentActions().size(), 1u);
    chooseFile(CM_READ_RADIO);
    ASSERT_EQ(fs::current_path(), dir);
    ui.files.push_back((dir / "saved.sfp").string());
    chooseFile(CM_SAVE_ARCHIVE);
    EXPECT_EQ(recentTexts(),
              (std::vector<std::string>{"---", entry(1, "saved.sfp"), entry(2, "a.sfp"), "---"}));
    EXPECT_NE(readFile(dir / "work" / "Veltra.ini").find("MRU1=" + (dir / "a.sfp").string()),
              std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "Veltra.ini"));
}

} // namespace
