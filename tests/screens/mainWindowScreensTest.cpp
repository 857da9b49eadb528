// The screens opened as the technician opens them: through the main window's
// menu commands on the simulated radio, after a Read Radio, with the one
// screen at a time rule and the mismatch prompt's re-read through the main
// window's own Read Radio command.
#include "screenHarness.h"

#include "foundation/radioWorker.h"
#include "screens/TKMPowerEditBox.h"
#include "screens/TTuningSlider.h"
#include "screens/tuningScreens.h"
#include "shell/THelpViewer.h"
#include "shell/TVeltraApp.h"
#include "shell/TVeltraMDIChild.h"
#include "shell/TVeltraMDIClient.h"
#include "shell/TVeltraMainWindow.h"
#include "shell/commandTable.h"
#include "shell/qtPresenter.h"

#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace screentest;

namespace {

bool processUntil(const std::function<bool()>& done, int limitMs = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // Without a running event loop, closed frames are deleted only on request.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

class mainWindowScreens : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        dir = std::filesystem::temp_directory_path() / ("veltra-screens-shell-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        previousDir = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        setProgramDirectory(dir.string());
        writeComIni(comIniPath(), 1);
        veltraOptions options;
        options.programDirectory = dir.string();
        options.simulate = true;
        options.simulateProfile = profile;
        app = std::make_unique<TVeltraApp>(options, ui.services());
        ASSERT_EQ(app->start(), 0);
        app->mainWindow()->show();
        client()->runCommand(11842); // Read Radio
        ASSERT_TRUE(processUntil([this] { return app->state().radioRead; }));
        ui.shown.clear();
    }
    void TearDown() override {
        app.reset();
        std::filesystem::current_path(previousDir);
        std::filesystem::remove_all(dir);
    }

    TVeltraMDIClient* client() { return app->mainWindow()->client(); }
    TuningScreen* openScreen() {
        const auto windows = client()->subWindowList();
        return windows.empty() ? nullptr : qobject_cast<TuningScreen*>(windows.front()->widget());
    }

    ScopedLinkTiming timing{LinkTiming{std::chrono::microseconds{300}, std::chrono::microseconds{300}}};
    std::string profile = "portable";
    std::filesystem::path dir;
    std::filesystem::path previousDir;
    scriptedPresenter ui;
    std::unique_ptr<TVeltraApp> app;
};

} // namespace

TEST_F(mainWindowScreens, CommandOpensTheScreenInItsFrameAndTheRuleKeepsItAlone) {
    ASSERT_TRUE(client()->isCommandEnabled(11849));
    client()->runCommand(11849); // Transmit Low Power
    TuningScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(client()->subWindowList().front()->windowTitle(), "Transmit Low Power");
    EXPECT_EQ(client()->subWindowList().front()->pos(), QPoint(50, 50));
    EXPECT_EQ(app->state().openScreenId, 3);
    EXPECT_EQ(screen->defaultField(0)->text(), "38") << "the screen shows the radio just read";

    client()->runCommand(11849); // the same screen: nothing
    EXPECT_TRUE(ui.shown.empty());
    client()->runCommand(11874); // DTMF while another screen is open
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].message.text, "Current window still open! Please close first!");
    EXPECT_EQ(client()->subWindowList().size(), 1);

    client()->subWindowList().front()->close();
    // The frame goes at the next turn of the event loop, and the screen with it.
    ASSERT_TRUE(processUntil([this] { return app->state().openScreenId == 0; }));
    EXPECT_TRUE(client()->subWindowList().isEmpty());
    EXPECT_FALSE(app->simulatedRadio()->keyed());
}

TEST_F(mainWindowScreens, MismatchOkRunsTheMainWindowsReadRadio) {
    client()->runCommand(11874); // DTMF
    TuningScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    app->simulatedRadio()->withState([](sim::radioState& s) {
        s.radio.serial = "752TKL9999";
        s.radio.softpots[14][0][0] = 23;
    });
    ui.answers.push_back(MessageAnswer::Ok);
    screen->slider(0)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The read ran to its end before the step returned.
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.front().message.text, "Serial No. Mismatch!! Read in new radio?");
    EXPECT_THAT(ui.texts(), ::testing::Contains("Radio has been successfully read !!"));
    EXPECT_EQ(app->mainWindow()->serialFieldText(), "Radio Serial No :752TKL9999");
    EXPECT_EQ(screen->defaultField(0)->text(), "23");
    EXPECT_EQ(app->state().openScreenId, 9);
}

TEST_F(mainWindowScreens, PABiasHighPowerScreeningThroughTheMenuCommand) {
    ASSERT_TRUE(client()->isCommandEnabled(CM_PA_BIAS_HIGH));
    ui.answers = {MessageAnswer::Ok, MessageAnswer::Yes}; // 6 V set; the radio draws too much
    client()->runCommand(CM_PA_BIAS_HIGH);
    ASSERT_EQ(client()->subWindowList().size(), 1);
    EXPECT_EQ(client()->subWindowList().front()->windowTitle(), "PA Bias Default (High Power)");
    EXPECT_EQ(app->state().openScreenId, 36);
    ASSERT_NE(client()->helpViewer(), nullptr);
    EXPECT_EQ(client()->helpViewer()->context(), 40017);

    client()->subWindowList().front()->close();
    ASSERT_TRUE(processUntil([this] { return app->state().openScreenId == 0; }));
    EXPECT_EQ(ui.texts().back(), "Please Set Supply Voltage Back to 7.5V");
    EXPECT_FALSE(app->simulatedRadio()->keyed());
}

TEST_F(mainWindowScreens, SquelchAutoTuneThroughTheMenuCommand) {
    ASSERT_TRUE(client()->isCommandEnabled(CM_SQUELCH_25));
    client()->runCommand(CM_SQUELCH_25);
    auto* screen = qobject_cast<TAutoSquelchWindow*>(openScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(client()->subWindowList().front()->windowTitle(), "Squelch Attn. 25KHz");
    EXPECT_EQ(app->state().openScreenId, 18);
    screen->autoTuneButton(2)->click();
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(screen->workingField(2)->text(), "26"); // what the simulated portable's auto tune finds
    EXPECT_EQ(client()->image().getSoftpot(ROW_AUTO_SQUELCH, 16), 26);
    EXPECT_FALSE(client()->isCommandEnabled(CM_PA_VOLTAGE_LIMIT)) << "a portable outside group B";
}

namespace {

class mainWindowMobileScreens : public mainWindowScreens {
protected:
    void SetUp() override {
        profile = "mobile";
        mainWindowScreens::SetUp();
    }
};

} // namespace

TEST_F(mainWindowMobileScreens, KAndMScreenTalksToTheRadioOnlyForItsOpeningUntilAFieldIsChosen) {
    ASSERT_TRUE(client()->isCommandEnabled(CM_KM_TUNING));
    app->mainWindow()->activateWindow();
    QApplication::setActiveWindow(app->mainWindow());
    app->simulatedRadio()->clearRequestLog();
    client()->runCommand(CM_KM_TUNING);
    ASSERT_EQ(client()->subWindowList().size(), 1);
    EXPECT_EQ(app->state().openScreenId, 4);
    // The frame is shown and activated; its first power field takes the focus
    // without the technician choosing it.
    processUntil([] { return false; }, 300);
    const auto requests = app->simulatedRadio()->receivedRequests();
    const auto serialReads = std::count_if(requests.begin(), requests.end(), [](const sbep::Bytes& frame) {
        return describe(frame) == "serial";
    });
    EXPECT_EQ(serialReads, 1) << "only the opening checks the serial number";
    EXPECT_NE(qobject_cast<TKMPowerEditBox*>(QApplication::focusWidget()), nullptr);
    EXPECT_TRUE(ui.shown.empty());
}

// The Rx Mode screen takes number 11 while its command looks for 9: the
// command keeps quiet beside screen 9 and complains beside its own screen.
TEST_F(mainWindowMobileScreens, PABiasRxModeCommandComparesWithNine) {
    ASSERT_TRUE(client()->isCommandEnabled(CM_PA_BIAS_RX_MODE));
    client()->runCommand(11874); // DTMF, screen 9
    ASSERT_EQ(app->state().openScreenId, 9);
    client()->runCommand(CM_PA_BIAS_RX_MODE);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(client()->subWindowList().size(), 1);

    client()->subWindowList().front()->close();
    ASSERT_TRUE(processUntil([this] { return app->state().openScreenId == 0; }));
    client()->runCommand(CM_PA_BIAS_RX_MODE);
    ASSERT_EQ(client()->subWindowList().size(), 1);
    EXPECT_EQ(app->state().openScreenId, 11);
    client()->runCommand(CM_PA_BIAS_RX_MODE);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].message.text, "Current window still open! Please close first!");
    EXPECT_EQ(client()->subWindowList().size(), 1);
}

namespace {

class everyScreen : public mainWindowScreens, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        profile = GetParam();
        mainWindowScreens::SetUp();
    }
};

bool opensAScreen(const commandRow& row) {
    return row.action == commandAction::SCREEN || row.action == commandAction::PA_BIAS_HIGH ||
           row.action == commandAction::PA_BIAS_LOW;
}

} // namespace

// Every screen the menus offer for a radio just read opens in its frame,
// talks to the radio without a failure, and closes with the radio dekeyed
// and the screen number free again.
TEST_P(everyScreen, OpensAndClosesCleanlyThroughItsCommand) {
    std::vector<std::string> opened;
    for (const commandRow& row : commandTable()) {
        if (!opensAScreen(row) || !client()->isCommandEnabled(row.id))
            continue;
        SCOPED_TRACE(row.screenClass);
        ui.shown.clear();
        ui.answers = {MessageAnswer::Ok, MessageAnswer::No}; // 6 V set; the current is fine
        client()->runCommand(row.id);
        ASSERT_EQ(client()->subWindowList().size(), 1);
        EXPECT_NE(app->state().openScreenId, 0);
        opened.emplace_back(row.screenClass);
        processUntil([] { return false; }, 100);
        client()->subWindowList().front()->close();
        ASSERT_TRUE(processUntil(
            [this] { return app->state().openScreenId == 0 && client()->subWindowList().isEmpty(); }));
        EXPECT_FALSE(app->simulatedRadio()->keyed());
        EXPECT_THAT(ui.texts(),
                    ::testing::Not(::testing::Contains(::testing::HasSubstr("Communication Error"))));
    }
    EXPECT_FALSE(opened.empty());
    if (profile == "mobile-low-band") {
        EXPECT_THAT(opened, ::testing::Contains("TTransmitDACWindow")) << "a low-band mobile outside group F";
    }
}

INSTANTIATE_TEST_SUITE_P(profiles, everyScreen,
                         ::testing::Values("portable", "portable-legacy", "mobile", "mobile-low-band"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// ---- A screen's exchange while a box of Program All is up ---------------------------

namespace {

// Where the slider draws its thumb (the slider's thumb has a fixed size: no page step).
QPoint thumbCentre(const QScrollBar& slider) {
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = 0;
    return slider.style()
        ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &slider)
        .center();
}

} // namespace

// The technician drags the thumb of the open screen while Program All asks
// "Program Radio?": the screen's timer fires inside the box and the screen
// waits for the radio thread (user input held back). The radio thread must
// not be waiting for that box itself, or the box could never be answered.
TEST_F(mainWindowScreens, DragOnTheOpenScreenWhileProgramAllAsksLeavesTheBoxAnswerable) {
    client()->runCommand(CM_FRONT_END_FILTER);
    TuningScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    TTuningSlider& slider = *screen->slider(0);
    sim::simulatedRadio& radio = *app->simulatedRadio();
    const std::size_t liveBefore = radio.liveWrites().size();

    qtMessagePresenter boxes; // the application's own message boxes
    boxes.setParent(app->mainWindow());
    QTimer person;
    std::vector<sim::liveWrite> liveWhileAsked;
    ui.onMessage = [&](const UserMessage& message) {
        if (message.text != "Program Radio?")
            return;
        // Inside the box's event loop: press the thumb and move it.
        QTimer::singleShot(0, [&] {
            const QPoint to = thumbCentre(slider) + QPoint(slider.width() / 6, 0);
            QTest::mousePress(&slider, Qt::LeftButton, {}, thumbCentre(slider));
            QTest::mouseMove(&slider, to);
            // Once the screen's exchange for the drag is done: let go, then OK.
            QObject::connect(&person, &QTimer::timeout, [&, to] {
                if (radioWorker::waiting() || radio.liveWrites().size() == liveBefore)
                    return;
                person.stop();
                liveWhileAsked = radio.liveWrites();
                QTest::mouseRelease(&slider, Qt::LeftButton, {}, to);
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            });
            person.start(5);
        });
        ui.answers.push_front(boxes.ask(message, MessageButtons::OkCancel));
    };
    QToolBar* tools = app->mainWindow()->findChild<QToolBar*>();
    ASSERT_NE(tools, nullptr);
    QTest::mouseClick(tools->widgetForAction(app->mainWindow()->action(CM_PROGRAM_ALL)), Qt::LeftButton);
    ASSERT_TRUE(processUntil([this] { return !client()->busy(); }));

    EXPECT_THAT(ui.texts(), ::testing::ElementsAre("Program Radio?", "Radio successfully programmed!!"));
    ASSERT_EQ(liveWhileAsked.size(), liveBefore + 1) << "the drag reached the radio while the box was up";
    EXPECT_EQ(liveWhileAsked.back().type, 13);
    EXPECT_EQ(liveWhileAsked.back().value, static_cast<std::uint32_t>(slider.value()));
}

// A drag ended by a plain release (press on the thumb, move, let go, with no
// move after the last one) lets go of the port with the thumb: Program All,
// started next from the tool bar, finds the port free. The radio got live the
// value the technician last sees, whether the release came before or after
// the screen sent the move.
TEST_F(mainWindowScreens, DragEndedByAPlainReleaseFreesThePortForProgramAll) {
    client()->runCommand(CM_FRONT_END_FILTER);
    TuningScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    TTuningSlider& slider = *screen->slider(0);
    sim::simulatedRadio& radio = *app->simulatedRadio();
    qtMessagePresenter boxes; // the application's own message boxes
    boxes.setParent(app->mainWindow());
    ui.onMessage = [&](const UserMessage& message) {
        if (message.text != "Program Radio?")
            return;
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        ui.answers.push_front(boxes.ask(message, MessageButtons::OkCancel));
    };
    QToolBar* tools = app->mainWindow()->findChild<QToolBar*>();
    ASSERT_NE(tools, nullptr);

    for (const bool releaseAtOnce : {true, false}) {
        SCOPED_TRACE(releaseAtOnce ? "released right after the move" : "released after the move was sent");
        ui.shown.clear();
        const std::size_t liveBefore = radio.liveWrites().size();
        const QPoint to =
            thumbCentre(slider) + QPoint(releaseAtOnce ? slider.width() / 6 : -slider.width() / 8, 0);
        QTest::mousePress(&slider, Qt::LeftButton, {}, thumbCentre(slider));
        QTest::mouseMove(&slider, to);
        if (!releaseAtOnce) {
            ASSERT_TRUE(processUntil(
                [&] { return !radioWorker::waiting() && radio.liveWrites().size() > liveBefore; }));
        }
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, to);
        EXPECT_FALSE(screen->holdsConnection()) << "the drag is over";
        ASSERT_GT(radio.liveWrites().size(), liveBefore);
        EXPECT_EQ(radio.liveWrites().back().value, static_cast<std::uint32_t>(slider.value()));
        EXPECT_EQ(screen->workingField(0)->text(), QString::number(slider.value()));

        QTest::mouseClick(tools->widgetForAction(app->mainWindow()->action(CM_PROGRAM_ALL)), Qt::LeftButton);
        ASSERT_TRUE(processUntil([this] { return !client()->busy(); }));
        EXPECT_THAT(ui.texts(), ::testing::ElementsAre("Program Radio?", "Radio successfully programmed!!"));
    }
}
