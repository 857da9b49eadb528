// The COM port dialog, the progress window and the small dialogs.
#include "shellTestSupport.h"

#include "foundation/infoDialogs.h"
#include "link/SerialPortMap.h"
#include "screens/autoTuneDialog.h"
#include "shell/TCommSetupDialog.h"
#include "shell/TProgressWindow.h"
#include "shell/qtPresenter.h"
#include "shell/startFolder.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace shelltest;

namespace {

using dialogsTest = shellFixture;

} // namespace

// Each case replaces or removes com.ini, then builds a new dialog that reads it.
TEST_F(dialogsTest, ComDialogShowsThePortOfComIni) {
    struct Case {
        const char* comIni; // nullptr: no file
        const char* status;
        int checked; // 0: none
        // The port the dialog keeps: -1 without a file and 0 for an unreadable number, while an
        // out-of-range 7 is kept with no box ticked and an empty status.
        int kept;
    };
    const Case cases[] = {
        {nullptr, "COM Port profile is not currently configured", 0, -1},
        {"COM Port Id :4\n ", "COM Port 4 currently selected", 4, 4},
        {"COM Port Id :   2\n", "COM Port 2 currently selected", 2, 2}, // blanks after the colon
        {"COM Port Id :7\n ", "", 0, 7},
        {"COM Port Id :x\n ", "", 0, 0},
    };
    for (const auto& c : cases) {
        // Removing first means a nullptr case cannot see the file left by the previous case.
        std::filesystem::remove(dir / "com.ini");
        if (c.comIni)
            std::ofstream(dir / "com.ini") << c.comIni;
        TCommSetupDialog dialog;
        EXPECT_EQ(dialog.windowTitle(), "User COM Port Selection");
        EXPECT_EQ(dialog.statusText(), c.status) << c.status;
        EXPECT_EQ(dialog.selectedPort(), c.kept) << c.status;
        for (int n = 1; n <= 4; ++n) {
            // Every box is labelled "COM n" after four leading blanks, and only the box for the
            // file's port is ticked.
            EXPECT_EQ(dialog.portBox(n)->text(), QStringLiteral("    COM %1").arg(n));
            EXPECT_EQ(dialog.portBox(n)->isChecked(), n == c.checked) << c.status << " box " << n;
        }
    }
}

TEST_F(dialogsTest, TickingABoxSelectsItAndClearsTheOthers) {
    writeComIni(1);
    TCommSetupDialog dialog;
    dialog.portBox(3)->click();
    EXPECT_EQ(dialog.selectedPort(), 3);
    EXPECT_EQ(dialog.statusText(), "COM Port 3 currently selected");
    EXPECT_FALSE(dialog.portBox(1)->isChecked());
    // Clicking the ticked box clears it, but the port stays selected.
    dialog.portBox(3)->click();
    EXPECT_FALSE(dialog.portBox(3)->isChecked());
    EXPECT_EQ(dialog.selectedPort(), 3);

    dialog.cancelButton()->click();
    // The file still holds exactly what writeComIni(1) wrote, trailing newline and blank included.
    EXPECT_EQ(readFile(dir / "com.ini"), "COM Port Id :1\n "); // Cancel writes nothing
}

TEST_F(dialogsTest, DeviceOfEachComNumberIsKeptInTheMappingFile) {
    writeComIni(1);
    // COM7 has no box in the dialog (ports 1 to 4), so its line must survive the save untouched.
    std::ofstream(dir / "serialports.ini") << "COM7=/dev/ttyUSB7\n";
    // Clearing the overrides for COM0 to COM9 makes each box fall back to defaultComDevicePath.
    for (int n = 0; n <= 9; ++n) // the dialog as a technician sees it, without the test's devices
        clearComDeviceOverride(n);
    {
        TCommSetupDialog dialog;
        EXPECT_EQ(dialog.deviceBox(1)->devicePath().toStdString(), defaultComDevicePath(1));
        // The list always offers the default device; any other path may be typed.
        dialog.deviceBox(2)->rescan();
        EXPECT_GE(dialog.deviceBox(2)->count(), 1);
        EXPECT_EQ(dialog.deviceBox(2)->itemData(0).toString().toStdString(), defaultComDevicePath(2));
        dialog.deviceBox(2)->setDevicePath("/dev/serial/by-id/usb-cable-if00-port0");
        dialog.portBox(2)->click();
        saveScreenshot(dialog, "com-port-dialog.png");
        // Apply writes com.ini for the ticked port and adds COM2's typed path to the mapping file
        // next to the kept COM7 line.
        dialog.applyButton()->click();
    }
    EXPECT_EQ(readFile(dir / "com.ini"), "COM Port Id :2\n ");
    const auto map = readSerialPortMap((dir / "serialports.ini").string());
    EXPECT_EQ(map, (SerialPortMap{{2, "/dev/serial/by-id/usb-cable-if00-port0"}, {7, "/dev/ttyUSB7"}}));

    // Setting a port back to its default removes its line.
    {
        TCommSetupDialog dialog;
        EXPECT_EQ(dialog.deviceBox(2)->devicePath(), "/dev/serial/by-id/usb-cable-if00-port0");
        // A path equal to the default removes COM2's line from the map, and COM7 stays.
        dialog.deviceBox(2)->setDevicePath(QString::fromStdString(defaultComDevicePath(2)));
        dialog.applyButton()->click();
    }
    EXPECT_EQ(readSerialPortMap((dir / "serialports.ini").string()), (SerialPortMap{{7, "/dev/ttyUSB7"}}));
}

TEST_F(dialogsTest, CommunicationSettingsCommandRunsTheDialog) {
    writeComIni(1);
    ASSERT_EQ(startApp(), 0);
    int runs = 0;
    // onDialog takes each modal dialog in place of the user and returns 0 as its result; only
    // TCommSetupDialog runs are counted.
    ui.onDialog = [&](QDialog& d) {
        runs += dynamic_cast<TCommSetupDialog*>(&d) != nullptr;
        return 0;
    };
    client()->runCommand(CM_COMM_SETTINGS);
    EXPECT_EQ(runs, 1);
}

TEST_F(dialogsTest, ProgressWindowClosesItselfAt96Percent) {
    TProgressWindow progress(nullptr, QString::fromStdString((dir / "title.bmp").string()),
                             "Reading Softpots from radio...");
    progress.show();
    // setProgress sets the line text and the gauge together; at 90 and 95 the window stays open.
    progress.setProgress(90, "90% Complete");
    EXPECT_EQ(progress.lineText(), "90% Complete");
    EXPECT_EQ(progress.gauge(), 90);
    EXPECT_EQ(progress.titleText(), "Reading Softpots from radio...");
    QApplication::processEvents();
    EXPECT_TRUE(progress.isVisible());
    saveScreenshot(progress, "progress-window.png");
    progress.setProgress(95, "95% Complete");
    QApplication::processEvents();
    EXPECT_TRUE(progress.isVisible());
    progress.setGauge(96);
    // Setting the gauge to 96 makes the window close through the event loop, so processUntil waits
    // for it instead of checking at once.
    EXPECT_TRUE(processUntil([&] { return !progress.isVisible(); }));
}

TEST_F(dialogsTest, InformationDialogsCarryTheirCaptions) {
    TVeltraAboutDlg about(nullptr);
    EXPECT_EQ(about.windowTitle(), "About Veltra for Kestrel Radios");
    EXPECT_TRUE(TVeltraAboutDlg::versionText().startsWith("Version R"));
    TVeltraNotifyDlg notify(nullptr);
    EXPECT_EQ(notify.windowTitle(), "Print Notifcation");
    autoTuneDialog wait(nullptr);
    EXPECT_EQ(wait.windowTitle(), "Please Wait.... Auto Tuning....");
    // The auto-tune wait box is not modal, so the rest of the application keeps taking input while
    // it shows.
    EXPECT_FALSE(wait.isModal());
    saveScreenshot(about, "about-box.png");
}

// Enter answers a question with its default button: No where Yes does harm.
TEST_F(dialogsTest, EnterTakesTheQuestionsDefaultButton) {
    struct Case {
        std::optional<MessageAnswer> defaultAnswer;
        MessageAnswer expected;
    };
    // No default answer makes Enter choose Yes; a No default makes Enter choose No.
    const Case cases[] = {{std::nullopt, MessageAnswer::Yes}, {MessageAnswer::No, MessageAnswer::No}};
    for (const Case& c : cases) {
        qtMessagePresenter presenter;
        bool pressed = false;
        // The zero-delay timer fires inside ask()'s modal loop and presses Return on whatever
        // modal box is active.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, Qt::Key_Return);
            pressed = true;
        });
        const UserMessage question{"Is Current Drawn of the Radio > 100mA?", "WARNING",
                                   MessageIcon::Information, c.defaultAnswer};
        EXPECT_EQ(presenter.ask(question, MessageButtons::YesNo), c.expected);
        EXPECT_TRUE(pressed);
    }
}

// A file dialog asked for no folder opens in the folder of the archive used
// last, never in the current directory.
TEST_F(dialogsTest, FileDialogOpensBesideTheLastArchive) {
    const std::filesystem::path kept = dir / "archives";
    std::filesystem::create_directories(kept);
    startFolder::rememberArchive((kept / "radio.sfp").string());
    // With "/" as the current folder, a dialog that fell back to the current directory would show
    // "/" and fail the check below.
    std::filesystem::current_path("/");
    qtFileDialogs files;
    QString shownFolder;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownFolder = dialog->directory().absolutePath();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Escape cancels the dialog, so saveFileName returns no name; only the folder it opened in is
    // of interest.
    EXPECT_FALSE(
        files.saveFileName(fileDialogFor("Save Table as CSV", "CSV files (*.csv)", "csv")).has_value());
    EXPECT_EQ(shownFolder.toStdString(), kept.string());
    std::filesystem::current_path(dir);
}
