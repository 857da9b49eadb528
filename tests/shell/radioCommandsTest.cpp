// Read Radio, Program All and the archive commands through the main window,
// against the simulated radio.
#include "shellTestSupport.h"

#include "link/SerialPortMap.h"
#include "screens/tuningScreens.h"
#include "sim/simulatedRadio.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>

using namespace shelltest;

namespace {

class radioCommandsTest : public shellFixture {
protected:
    std::string status() const { return shownStatus(); }
    std::string imageStatus() const {
        return statusFor(client()->image().getSerialNumber(), client()->image().getModelNumber());
    }
};

} // namespace

TEST_F(radioCommandsTest, ReadRadioFillsTheStatusBarAndOpensTheMenus) {
    ASSERT_EQ(startSimulated("portable"), 0);
    // While the read runs, no command can start and the window keeps working.
    bool checkedDuringRead = false;
    ui.onMessage = [&](const UserMessage& m) {
        if (m.text != "Radio has been successfully read !!")
            return;
        checkedDuringRead = true;
        EXPECT_TRUE(client()->busy());
        for (int id : {CM_LOAD_ARCHIVE, CM_READ_RADIO, CM_COMM_SETTINGS, CM_EXIT})
            EXPECT_FALSE(client()->isCommandEnabled(id)) << id;
    };
    EXPECT_FALSE(client()->isCommandEnabled(CM_SAVE_ARCHIVE));
    window()->action(CM_READ_RADIO)->trigger();
    EXPECT_TRUE(checkedDuringRead);
    EXPECT_FALSE(client()->busy());

    EXPECT_TRUE(shown("Radio has been successfully read !!"));
    const auto& image = client()->image();
    EXPECT_EQ(image.getSerialNumber().size(), 10u);
    EXPECT_NE(image.getSerialNumber(), "Invalid");
    EXPECT_EQ(status(), imageStatus());
    EXPECT_TRUE(app->state().radioRead);

    window()->updateCommands();
    for (int id : {CM_SAVE_ARCHIVE, CM_PROGRAM_ALL, CM_LOAD_ARCHIVE, CM_READ_RADIO})
        EXPECT_TRUE(window()->action(id)->isEnabled()) << id;
    EXPECT_TRUE(window()->menu(CM_TX_POWER_MENU)->menuAction()->isEnabled());
    EXPECT_TRUE(window()->menu(CM_VCO_MENU)->menuAction()->isEnabled());
    EXPECT_FALSE(window()->action(CM_KM_TUNING)->isEnabled()); // portable
    EXPECT_FALSE(window()->menu(CM_WINDOW_MENU)->menuAction()->isEnabled());

    saveScreenshot(*window(), "main-window-after-read.png");
    QMenu* tx = window()->menu(MENU_TX_ALIGN);
    tx->popup(window()->mapToGlobal(QPoint(110, 20)));
    QApplication::processEvents();
    saveScreenshot(*tx, "tx-align-menu-after-read.png");
    tx->hide();
}

TEST_F(radioCommandsTest, MobileReadOpensTheMobileProcedures) {
    ASSERT_EQ(startSimulated("mobile"), 0);
    client()->runCommand(CM_READ_RADIO);
    ASSERT_TRUE(shown("Radio has been successfully read !!"));
    EXPECT_EQ(client()->image().getRadioType(), 2);
    EXPECT_FALSE(client()->image().isSupported(FLAG_PA_BIAS_LOW));
    EXPECT_FALSE(client()->isCommandEnabled(CM_TX_POWER_MENU));
    EXPECT_FALSE(client()->isCommandEnabled(CM_BBO_UPDATE));
    for (int id : {CM_KM_TUNING, CM_BATTERY, CM_RSSI})
        EXPECT_TRUE(client()->isCommandEnabled(id)) << id;

    // The K and M screen through the registry, on the values the read left.
    client()->runCommand(CM_KM_TUNING);
    ASSERT_EQ(client()->subWindowList().size(), 1);
    EXPECT_EQ(client()->subWindowList().front()->windowTitle(), "Transmit Power Tuning (Mobile)");
    EXPECT_EQ(app->state().openScreenId, 4);
    client()->subWindowList().front()->close();
    EXPECT_TRUE(processUntil([&] { return app->state().openScreenId == 0; }));
}

TEST_F(radioCommandsTest, FailedReadShowsInvalidAndClearsTheFlags) {
    writeComIni(1); // the fixture maps every port to a device that is not there
    ASSERT_EQ(startApp(), 0);
    app->state().archiveLoaded = true;
    client()->runCommand(CM_READ_RADIO);
    // The port's device is not there: the message says so instead of only "Read Radio Failed".
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].message.text.rfind("The serial device of COM1 is not there\n\n", 0), 0u)
        << ui.shown[0].message.text;
    EXPECT_EQ(client()->image().getSerialNumber(), "Invalid");
    EXPECT_EQ(status(), statusFor("Invalid", client()->image().getModelNumber()));
    EXPECT_FALSE(app->state().radioRead);
    EXPECT_FALSE(app->state().archiveLoaded);
    EXPECT_FALSE(client()->isCommandEnabled(CM_SAVE_ARCHIVE));
}

// Serial and model number have fields of their own: in a narrow window both
// stay whole and in view, and no blanks push them away.
TEST_F(radioCommandsTest, SerialAndModelNumberStayInViewInANarrowWindow) {
    ASSERT_EQ(startSimulated("portable"), 0);
    window()->resize(800, 600);
    client()->runCommand(CM_READ_RADIO);
    ASSERT_TRUE(app->state().radioRead);
    QApplication::processEvents();
    const std::string serial(client()->image().getSerialNumber());
    EXPECT_EQ(window()->serialFieldText().toStdString(), "Radio Serial No :" + serial);
    EXPECT_EQ(window()->modelFieldText().toStdString().rfind("Radio Model No: T", 0), 0u);
    QStatusBar* bar = window()->statusBar();
    for (const QString& text : {window()->serialFieldText(), window()->modelFieldText()}) {
        SCOPED_TRACE(text.toStdString());
        QLabel* field = nullptr;
        for (QLabel* label : bar->findChildren<QLabel*>())
            if (label->text() == text)
                field = label;
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->isVisible());
        EXPECT_FALSE(text.endsWith(QLatin1Char(' ')));
        EXPECT_LE(field->geometry().right(), bar->width());
        EXPECT_GE(field->width(), field->sizeHint().width()) << "the field shows its whole text";
    }
    EXPECT_EQ(window()->statusFieldText().indexOf(QStringLiteral("Radio Serial No")), -1);
}

// Read Radio makes the program's directory current; the archive dialogs open
// in the technician's folders instead: documents (else home), then the
// folder of the archive used last while it is there.
TEST_F(radioCommandsTest, ArchiveDialogsOpenWhereTheTechnicianKeepsArchives) {
    struct homeGuard {
        QByteArray previous = qgetenv("HOME");
        ~homeGuard() { qputenv("HOME", previous); }
    } keepHome;
    const std::filesystem::path home = dir / "home";
    std::filesystem::create_directories(home);
    qputenv("HOME", QByteArray::fromStdString(home.string()));
    ASSERT_EQ(startSimulated("portable"), 0);
    client()->runCommand(CM_READ_RADIO);
    ASSERT_TRUE(app->state().radioRead);

    const auto lastFolder = [&] { return ui.fileRequests.back().directory; };
    client()->runCommand(CM_SAVE_ARCHIVE); // cancelled: no file queued
    EXPECT_EQ(lastFolder(), home.string());
    std::filesystem::create_directories(home / "Documents");
    client()->runCommand(CM_LOAD_ARCHIVE);
    EXPECT_EQ(lastFolder(), (home / "Documents").string());

    const std::filesystem::path kept = dir / "kept";
    std::filesystem::create_directories(kept);
    ui.files.push_back((kept / "radio.sfp").string());
    client()->runCommand(CM_SAVE_ARCHIVE);
    ASSERT_TRUE(shown("Tuning data has been saved."));
    for (int id : {CM_SAVE_ARCHIVE, CM_LOAD_ARCHIVE}) {
        client()->runCommand(id);
        EXPECT_EQ(lastFolder(), kept.string()) << id;
    }
    // A folder that has gone is no place to start.
    std::filesystem::remove_all(kept);
    client()->runCommand(CM_LOAD_ARCHIVE);
    EXPECT_EQ(lastFolder(), (home / "Documents").string());
}

TEST_F(radioCommandsTest, SaveThenLoadArchiveWithTheFileDialogs) {
    ASSERT_EQ(startSimulated("portable"), 0);
    client()->runCommand(CM_READ_RADIO);
    ASSERT_TRUE(app->state().radioRead);
    const std::string serial(client()->image().getSerialNumber());

    const auto archive = (dir / "radio.sfp").string();
    ui.files.push_back(archive);
    client()->runCommand(CM_SAVE_ARCHIVE);
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].filterName, "Veltra files (*.sfp)");
    EXPECT_EQ(ui.fileRequests[0].defaultExtension, "sfp");
    EXPECT_TRUE(shown("Tuning data has been saved."));

    // A cancelled dialog does nothing; a Cancel of the question leaves the image.
    ui.shown.clear();
    client()->runCommand(CM_LOAD_ARCHIVE);
    EXPECT_TRUE(ui.shown.empty());
    ui.files.push_back(archive);
    ui.answers.push_back(MessageAnswer::Cancel);
    client()->runCommand(CM_LOAD_ARCHIVE);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].message.text, "Initialize radio data?");
    EXPECT_FALSE(app->state().archiveLoaded);

    ui.files.push_back(archive);
    client()->runCommand(CM_LOAD_ARCHIVE);
    EXPECT_TRUE(shown("Tuning data has been loaded."));
    EXPECT_TRUE(app->state().archiveLoaded);
    EXPECT_EQ(client()->image().getSerialNumber(), serial);
    EXPECT_EQ(status(), imageStatus());
    const auto uuid = client()->image().getUUID();
    EXPECT_EQ(std::string(uuid.begin(), uuid.end()), "NULL            ");
}

TEST_F(radioCommandsTest, LoadOfAFileThatIsNoArchiveResetsTheIdentity) {
    writeComIni(1);
    ASSERT_EQ(startApp(), 0);
    std::ofstream(dir / "notes.sfp") << "just some text\n";
    ui.files.push_back((dir / "notes.sfp").string());
    client()->runCommand(CM_LOAD_ARCHIVE);
    EXPECT_TRUE(shown("Invalid file format!! File is not an *.SFP file"));
    EXPECT_FALSE(app->state().archiveLoaded);
    EXPECT_EQ(client()->image().getSerialNumber(), "NULL      ");
    EXPECT_EQ(status(), "No archive file or radio is currently loaded or connected");
}

TEST_F(radioCommandsTest, ProgramAllAsksThenWritesTheImage) {
    ASSERT_EQ(startSimulated("portable"), 0);
    client()->runCommand(CM_READ_RADIO);
    ASSERT_TRUE(app->state().radioRead);
    ui.shown.clear();
    ui.answers.push_back(MessageAnswer::Cancel);
    client()->runCommand(CM_PROGRAM_ALL);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].message.text, "Program Radio?");

    client()->runCommand(CM_PROGRAM_ALL);
    EXPECT_TRUE(shown("Radio successfully programmed!!"));
    EXPECT_TRUE(app->state().radioRead);
}

// A tuning screen of the screens directory through the registry: the shell
// hands it the image, state and presenter, wraps it with the row's caption,
// and the screen's own number guards the one-screen rule until it closes.
TEST_F(radioCommandsTest, TuningScreenOpensThroughTheRegistryAfterARead) {
    ASSERT_EQ(startSimulated("portable"), 0);
    client()->runCommand(CM_READ_RADIO);
    ASSERT_TRUE(app->state().radioRead);
    client()->registry().add(CM_REF_OSC_WARP, tuningScreen<TRefOscWarpWindow>());
    ASSERT_TRUE(client()->isCommandEnabled(CM_REF_OSC_WARP));
    const int resets = app->simulatedRadio()->resetCount();
    client()->runCommand(CM_REF_OSC_WARP);
    ASSERT_EQ(client()->subWindowList().size(), 1);
    EXPECT_EQ(client()->subWindowList().front()->windowTitle(), "Reference Oscillator Warp");
    EXPECT_EQ(app->state().openScreenId, 1);
    EXPECT_FALSE(client()->isCommandEnabled(CM_READ_RADIO));
    saveScreenshot(*window(), "main-window-with-tuning-screen.png");

    client()->subWindowList().front()->close();
    EXPECT_TRUE(processUntil([&] { return app->state().openScreenId == 0; }));
    EXPECT_TRUE(client()->subWindowList().isEmpty());
    EXPECT_GT(app->simulatedRadio()->resetCount(), resets); // the screen restored the radio
}
