// The auto squelch screens' "Auto Tune" of one row: the radio on the row's
// channel, the wait dialog around the request, the value the radio found in
// the row's controls and the radio image while the default field keeps the
// value read; a mismatch, a refusal or a useless answer during it; and
// Program, which stores the values in the image only after the last point.
#include "screenHarness.h"

#include "screens/TTuningSlider.h"
#include "screens/TVeltraEditBox.h"
#include "screens/TVeltraSpinner.h"
#include "screens/autoTuneDialog.h"
#include "screens/autoTuneResult.h"
#include "screens/tuningScreens.h"

#include <QLineEdit>
#include <QPushButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace screentest;
using ::testing::ElementsAre;

namespace {

// Zero-based index of the third point, F3; the screen reports it as point 3 (see selectedPoint
// below).
constexpr int F3 = 2;
// The auto squelch row holds seven cells per spacing: 12.5 kHz from column 0, 20 kHz from 7 and 25
// kHz from 14. So F3 at 25 kHz is column 16.
constexpr int COLUMN_25_KHZ = 14;

// What the radio's auto tune finds at F1..F7 of the portable radio.
sim::radioProfile tuningPortable() {
    auto p = sim::radioProfile::builtIn("portable");
    // Softpot 7 is the one the auto tune and store requests name. F1..F7 get 11..17, so F3 tunes
    // to 13, which differs from the 27 the image holds.
    p.autoTunePoints[7] = {11, 12, 13, 14, 15, 16, 17};
    return p;
}

std::string text(QLineEdit* field) {
    return field->text().toStdString();
}

// Counts the wait dialogs shown, and notes whether one is up when a message
// box opens.
class waitDialogWatch : public QObject {
public:
    // Filtering at the application sees the Show event of every dialog, wherever it is created;
    // the destructor removes the filter so no event reaches a destroyed watch.
    waitDialogWatch() { QApplication::instance()->installEventFilter(this); }
    ~waitDialogWatch() override { QApplication::instance()->removeEventFilter(this); }

    // Static so a presenter callback can ask without a watch instance; it sees only dialogs still
    // on screen, not ones shown and closed.
    static bool anyOpen() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<autoTuneDialog*>(w))
                return true;
        return false;
    }

    int shown = 0;

protected:
    // Returning false lets every event go on to its target; only Show events of auto tune dialogs
    // are counted.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<autoTuneDialog*>(watched))
            ++shown;
        return false;
    }
};

} // namespace

TEST(autoSquelch, AutoTuneOfF3ShowsAndStoresTheRadiosValueAndKeepsTheDefault) {
    harness h(tuningPortable());
    auto screen = h.open<TAutoSquelch25KHzWindow>();
    // Drops the opening's requests so the next check sees only what the click sends.
    h.takeRequests();
    waitDialogWatch watch;

    screen->autoTuneButton(F3)->click();

    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "pair 2400 2400", "autotune 7"));
    EXPECT_EQ(watch.shown, 1);
    EXPECT_FALSE(waitDialogWatch::anyOpen());
    EXPECT_EQ(text(screen->statusLine()), "Point 148.000000MHz is currently being tuned");
    EXPECT_EQ(screen->slider(F3)->value(), 13);
    EXPECT_EQ(screen->spinner(F3)->position(), 13);
    EXPECT_EQ(text(screen->workingField(F3)), "13");
    // The default field still shows 27 read from the radio while the working field and the image
    // take 13.
    EXPECT_EQ(text(screen->defaultField(F3)), "27");
    EXPECT_EQ(h.image.getSoftpot(ROW_AUTO_SQUELCH, COLUMN_25_KHZ + F3), 13);
    EXPECT_EQ(screen->selectedPoint(), 3);
    EXPECT_EQ(screen->currentValue(), 13);
    EXPECT_FALSE(screen->holdsConnection());
    EXPECT_TRUE(h.presenter.shown.empty());
    // The other spacings' cells and the other points are left alone.
    EXPECT_EQ(h.image.getSoftpot(ROW_AUTO_SQUELCH, COLUMN_25_KHZ + 1), 27);
    // Column 2 alone is F3's 12.5 kHz cell, which keeps its 32.
    EXPECT_EQ(h.image.getSoftpot(ROW_AUTO_SQUELCH, F3), 32);
}

TEST(autoSquelch, EachSpacingTunesItsOwnCells) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TuningScreen>(harness&)> open;
        const char* testMode;
        int firstColumn;
    };
    const Case cases[] = {
        {"12.5 kHz", [](harness& h) { return h.open<TAutoSquelch125KHzWindow>(); }, "test 0 2 0", 0},
        {"20 kHz", [](harness& h) { return h.open<TAutoSquelch20KHzWindow>(); }, "test 0 2 1", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness h(tuningPortable());
        auto screen = c.open(h);
        // No takeRequests before this, so the list starts with the opening's serial read and the
        // spacing's test mode.
        EXPECT_THAT(h.takeRequests(), ElementsAre("serial", c.testMode, "pair 5 5"));
        // Calls the auto tune directly rather than through the button; the cast reaches the
        // squelch window's method.
        static_cast<TAutoSquelchWindow&>(*screen).autoTunePoint(F3);
        EXPECT_EQ(h.image.getSoftpot(ROW_AUTO_SQUELCH, c.firstColumn + F3), 13);
        // The 25 kHz cell of F3 keeps the 27 read, so each spacing writes only its own column.
        EXPECT_EQ(h.image.getSoftpot(ROW_AUTO_SQUELCH, COLUMN_25_KHZ + F3), 27);
    }
}

TEST(autoSquelch, AbsentReceivePointsHaveNoAutoTune) {
    // Receive points 3 and 7 are 0, which marks them absent. The loop expects every button enabled
    // except F3's (index 2) and the last one (index 6).
    harness h(withRxPoints(tuningPortable(), {5, 1200, 0, 3800, 5000, 6200, 0}));
    auto screen = h.open<TAutoSquelch25KHzWindow>();
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(screen->autoTuneButton(row)->isEnabled(), row != F3 && row != 6) << row;
}

TEST(autoSquelch, SerialMismatchDuringAutoTuneClosesTheWaitDialogBeforeThePrompt) {
    harness h(tuningPortable());
    auto screen = h.open<TAutoSquelch25KHzWindow>();
    h.takeRequests();
    // Changing the serial inside the simulated radio makes the screen's serial check fail.
    h.radio.withState([](sim::radioState& s) { s.radio.serial = "0000000000"; });
    // Starts true so the check below passes only if the callback ran with no dialog open.
    bool waitUpAtPrompt = true;
    h.presenter.onMessage = [&](const UserMessage&) { waitUpAtPrompt = waitDialogWatch::anyOpen(); };
    // Cancel declines the re-read, which is why readRadioRuns stays 0.
    h.presenter.answers.push_back(MessageAnswer::Cancel);

    screen->autoTuneButton(F3)->click();

    EXPECT_THAT(h.presenter.texts(), ElementsAre("Serial No. mismatch!! Read in new radio?"));
    EXPECT_FALSE(waitUpAtPrompt);
    EXPECT_FALSE(waitDialogWatch::anyOpen());
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial"));
    EXPECT_EQ(h.image.getSoftpot(ROW_AUTO_SQUELCH, COLUMN_25_KHZ + F3), 27);
    EXPECT_EQ(text(screen->workingField(F3)), "27");
    EXPECT_EQ(h.readRadioRuns, 0);
    EXPECT_FALSE(screen->holdsConnection());
}

TEST(autoSquelch, AnAnswerThatIsNoSquelchValueChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(sim::radioProfile&)> radio;
        const char* message;
        // A null fault means the radio answers normally and only the profile change matters.
        const char* fault = nullptr;
    };
    const Case cases[] = {
        {"no answer to the auto tune", [](sim::radioProfile&) {}, "Radio Communication Error!!",
         "silence:opcode=31,times=always"},
        // The radio has the squelch softpot but tunes it only by hand.
        {"refused",
         [](sim::radioProfile& p) {
             // Removing softpot 7 from both the auto tune points and the auto tune table makes the
             // radio refuse the request.
             p.autoTunePoints.erase(7);
             p.autoTune.erase(7);
         },
         "Auto Squelch Auto Tuning Unsupported!!"},
        {"0 returned", [](sim::radioProfile& p) { p.autoTunePoints[7][F3] = 0; },
         "Tuning is not possible. Please check hardware!!"},
        {"above the range", [](sim::radioProfile& p) { p.autoTunePoints[7][F3] = 64; },
         "Tuning is not possible. Please check hardware!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = tuningPortable();
        c.radio(profile);
        harness h(profile);
        auto screen = h.open<TAutoSquelch25KHzWindow>();
        if (c.fault)
            h.radio.injectFault(sim::faultRule::parse(c.fault));
        screen->autoTunePoint(F3);
        // Faults are cleared only after the auto tune returns, so the silence covers the whole
        // request.
        h.radio.clearFaults();
        EXPECT_THAT(h.presenter.texts(), ElementsAre(c.message));
        EXPECT_EQ(h.presenter.shown.back().message.caption, "ERROR");
        EXPECT_EQ(h.image.getSoftpot(ROW_AUTO_SQUELCH, COLUMN_25_KHZ + F3), 27);
        EXPECT_EQ(text(screen->workingField(F3)), "27");
        EXPECT_EQ(screen->slider(F3)->value(), 27);
        // The squelch values stay the radio's: Program All and the menu still have them.
        EXPECT_TRUE(h.image.isSupported(FLAG_AUTO_SQUELCH));
        EXPECT_FALSE(waitDialogWatch::anyOpen());
        EXPECT_FALSE(screen->holdsConnection());
    }
}

TEST(autoSquelch, ZeroIsBelowTheRange) {
    harness h(tuningPortable());
    auto screen = h.open<TAutoSquelch20KHzWindow>();
    h.takeRequests();
    TVeltraEditBox* field = screen->workingField(0);
    const int held = screen->slider(0)->value();
    field->setText("0");
    // Enter rejects 0 with a message and restores the value the slider held.
    field->enter();
    EXPECT_THAT(h.presenter.texts(), ElementsAre("Softpot Value (0) is not between 1 and 63"));
    EXPECT_EQ(text(field), std::to_string(held));
    field->setText("0");
    // Leaving the field instead clamps 0 to the lowest value, 1, and moves the slider there.
    field->leave();
    EXPECT_EQ(text(field), "1");
    EXPECT_EQ(screen->slider(0)->value(), 1);
    // Neither path sends anything to the radio.
    EXPECT_TRUE(h.takeRequests().empty());
}

TEST(autoSquelch, ProgramStoppedAtF2LeavesF1ProgrammedAndTheImageUnchanged) {
    harness h(tuningPortable());
    auto screen = h.open<TAutoSquelch25KHzWindow>();
    h.takeRequests();
    screen->workingField(0)->setText("40");
    // 64 is above 63, so Program stores F1 and stops at F2.
    screen->workingField(1)->setText("64");

    screen->program();

    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "channel 5", "store 7 40"));
    EXPECT_EQ(h.presenter.texts().back(),
              "Program softpots aborted for Auto Squelch 25KHz!! Illegal softpot value");
    // F1's 40 reached the radio and its default field before the abort.
    EXPECT_EQ(h.radio.storedValue(7, 1), 40u);
    EXPECT_EQ(text(screen->defaultField(0)), "40");
    // The image keeps 28 because it is written only once every point is stored.
    EXPECT_EQ(h.image.getSoftpot(ROW_AUTO_SQUELCH, COLUMN_25_KHZ), 28);
}

TEST(autoSquelch, AutoTuneAnswersAreJudgedByTheRange) {
    struct Case {
        bool refused;
        std::uint32_t value;
        autoTuneOutcome expected;
    };
    const Case cases[] = {
        {false, 1, autoTuneOutcome::TUNED},        {false, 63, autoTuneOutcome::TUNED},
        {false, 0, autoTuneOutcome::NOT_POSSIBLE}, {false, 64, autoTuneOutcome::NOT_POSSIBLE},
        {true, 0, autoTuneOutcome::REFUSED},       {true, 30, autoTuneOutcome::REFUSED},
    };
    // Refusal wins over the value: 0 and 30 both give REFUSED. Without a refusal, only values from
    // 1 to 63 are TUNED, so 0 and 64 give NOT_POSSIBLE.
    for (const Case& c : cases)
        EXPECT_EQ(judgeAutoTune(c.refused, c.value, 1, 63), c.expected)
            << c.value << " refused " << c.refused;
}
