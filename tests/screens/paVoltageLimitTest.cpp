// The PA voltage limit screen: the probe before the question, keying around
// each present point's auto tune, a returned 0 as the end of the run (with
// the first point's own spelling), a failed line while the radio may be keyed,
// and the reset without a dekey when the screen closes.
#include "screenHarness.h"

#include "screens/autoTuneDialog.h"
#include "screens/tuningScreens.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace screentest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

using Requests = std::vector<std::string>;

constexpr std::uint32_t OLD[] = {92, 94, 95, 97, 98, 100, 101}; // the mobile radio's stored limits

// The mobile radio, whose auto tune finds 40 + n at point Fn.
sim::radioProfile tuningMobile() {
    // Type 6 is the one the screen asks for as "autotune 6". Its seven results are F1 to F7.
    auto p = sim::radioProfile::builtIn("mobile");
    p.autoTunePoints[6] = {41, 42, 43, 44, 45, 46, 47};
    return p;
}

std::string text(QLineEdit* field) {
    return field->text().toStdString();
}

// Searches every top-level widget for an autoTuneDialog, so the test can tell whether the wait
// dialog is up at a given moment.
bool waitDialogOpen() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<autoTuneDialog*>(w))
            return true;
    return false;
}

// The requests of tuning point n of the mobile radio (transmit and receive codes alike).
Requests pointRequests(int code) {
    const std::string c = std::to_string(code);
    return {"pair " + c + " " + c, "key", "autotune 6", "dekey"};
}

// Point codes for F1 to F7 in order. The five-point test sends the first five as the transmit
// points.
constexpr int CODES[] = {20, 2200, 4400, 6700, 8800, 11000, 13380};

} // namespace

TEST(paVoltageLimit, OpensInTheTransmitTestModeWithoutAChannel) {
    harness h(tuningMobile());
    // The title keeps its own spelling, which differs from the caption.
    auto screen = h.open<TPAVoltageLimitWindow>();
    EXPECT_EQ(h.state.openScreenId, 34);
    EXPECT_EQ(screen->title().toStdString(), "Transmit PA Volatge Limit");
    EXPECT_EQ(screen->caption().toStdString(), "Transmit PA Voltage Limit");
    EXPECT_EQ(screen->windowRect(), QRect(50, 50, 400, 350));
    // The screen enters two test modes but never sends a channel.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "test 0 0 2", "test 129 0 2"));
    EXPECT_EQ(text(screen->statusLine()), "Auto tuning of all softpots has not been done");
    EXPECT_EQ(text(screen->frequencyField(0)), "403.100000");
    // The seventh field shows the image's stored 101, which is OLD[6].
    EXPECT_EQ(text(screen->valueField(6)), "101");
    EXPECT_EQ(screen->noteLabel()->text().toStdString(), "Note : Valid Softpot values will range from 1-127");
    EXPECT_TRUE(h.presenter.shown.empty());
}

TEST(paVoltageLimit, FivePointsAreTunedInOrderAndTheAbsentOnesStayBlank) {
    // The two zero codes make F6 and F7 absent.
    harness h(withTxPoints(tuningMobile(), {20, 2200, 4400, 6700, 8800, 0, 0}));
    auto screen = h.open<TPAVoltageLimitWindow>();
    h.takeRequests();
    bool waitUpWhenDone = false;
    // The watcher records whether the wait dialog is still open at the moment the final status
    // appears.
    QObject::connect(screen->statusLine(), &QLineEdit::textChanged, [&](const QString& status) {
        if (status.startsWith(QStringLiteral("Auto tuning of all")))
            waitUpWhenDone = waitDialogOpen();
    });

    screen->autoTuneButton()->click();

    // "autotune 6" first runs alone as the probe, before the question is asked; then each present
    // point follows.
    Requests expected{"serial", "autotune 6"};
    for (int n = 0; n < 5; ++n) {
        const Requests point = pointRequests(CODES[n]);
        expected.insert(expected.end(), point.begin(), point.end());
    }
    EXPECT_THAT(h.takeRequests(), ElementsAreArray(expected));
    EXPECT_THAT(h.presenter.texts(), ElementsAre("Auto Tune softpot values? "));
    EXPECT_EQ(h.presenter.shown[0].message.caption, "WARNING");
    for (int row = 0; row < 5; ++row) {
        // The point at row n returns 41 + n, which goes into both the image and the field.
        EXPECT_EQ(h.image.getSoftpot(ROW_PA_VOLTAGE_LIMIT, row), 41 + row) << row;
        EXPECT_EQ(text(screen->valueField(row)), std::to_string(41 + row)) << row;
    }
    for (int row = 5; row < 7; ++row) {
        // Absent points keep their old image values, but their fields are blank and marked
        // UNSUPPORTED.
        EXPECT_EQ(h.image.getSoftpot(ROW_PA_VOLTAGE_LIMIT, row), static_cast<int>(OLD[row])) << row;
        EXPECT_EQ(text(screen->valueField(row)), "") << row;
        EXPECT_EQ(text(screen->frequencyField(row)), "UNSUPPORTED") << row;
    }
    EXPECT_EQ(text(screen->statusLine()), "Auto tuning of all PA Voltage Limit softpots are done");
    EXPECT_TRUE(waitUpWhenDone) << "the status line says so before the wait dialog closes";
    EXPECT_FALSE(waitDialogOpen());
    EXPECT_FALSE(h.radio.keyed());
    // After a finished run, the radio is dekeyed and the connection is released.
    EXPECT_FALSE(screen->holdsConnection());
}

TEST(paVoltageLimit, ARadioThatRefusesIsToldSoBeforeAnyQuestionAndNeverKeyed) {
    auto profile = tuningMobile();
    // Removing type 6 from both maps makes the radio refuse the probe.
    profile.autoTunePoints.erase(6);
    profile.autoTune.erase(6);
    harness h(profile);
    auto screen = h.open<TPAVoltageLimitWindow>();
    h.takeRequests();

    screen->autoTune();

    EXPECT_THAT(h.presenter.texts(), ElementsAre("PA Voltage Limit Auto Tuning Unsupported!!"));
    EXPECT_EQ(h.presenter.shown[0].message.caption, "ERROR");
    // After the refusal only the probe was sent: no pair and no key.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "autotune 6"));
    // The flag is cleared in the image, while the stored values stay, so field 0 still shows 92.
    EXPECT_FALSE(h.image.isSupported(FLAG_PA_VOLTAGE_LIMIT));
    EXPECT_EQ(text(screen->valueField(0)), "92");
}

// A refusal at one point of the keyed run speaks of that point: the limits
// the radio was read with stay in the image (menus, Program All, report).
TEST(paVoltageLimit, ARefusalDuringTheRunEndsItAndKeepsTheProcedure) {
    harness h(tuningMobile());
    auto screen = h.open<TPAVoltageLimitWindow>();
    h.takeRequests();
    // The probe and F1 pass; F2 is refused.
    h.radio.injectFault(sim::faultRule::parse("unsupported:types=6,after=2"));

    QTest::mouseClick(screen->autoTuneButton(), Qt::LeftButton);

    // The refusal message is checked as the last one shown, after the confirmation question.
    EXPECT_EQ(h.presenter.texts().back(), "PA Voltage Limit Auto Tuning Unsupported!!");
    EXPECT_TRUE(h.image.isSupported(FLAG_PA_VOLTAGE_LIMIT));
    // F1 was tuned before F2 was refused, so it holds 41 while F2 keeps OLD[1].
    EXPECT_EQ(h.image.getSoftpot(ROW_PA_VOLTAGE_LIMIT, 0), 41);
    EXPECT_EQ(h.image.getSoftpot(ROW_PA_VOLTAGE_LIMIT, 1), static_cast<int>(OLD[1]));
    // The status names the failing point counting from 1.
    EXPECT_EQ(text(screen->statusLine()), "Error in tuning Softpot 2");
    EXPECT_FALSE(h.radio.keyed());
}

TEST(paVoltageLimit, CancellingTheQuestionChangesNothing) {
    harness h(tuningMobile());
    auto screen = h.open<TPAVoltageLimitWindow>();
    h.takeRequests();
    // Cancel answers the confirmation question that follows the probe.
    h.presenter.answers.push_back(MessageAnswer::Cancel);

    screen->autoTune();

    // Only the probe was sent before the question.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "autotune 6"));
    EXPECT_EQ(h.image.getSoftpot(ROW_PA_VOLTAGE_LIMIT, 0), 92);
    EXPECT_EQ(text(screen->statusLine()), "Auto tuning of all softpots has not been done");
    EXPECT_FALSE(screen->holdsConnection());
}

TEST(paVoltageLimit, AZeroEndsTheRunAtItsPoint) {
    struct Case {
        int failingRow;
        // The F1 message has a space before "!!"; later points have none.
        const char* message; // F1 has always had its own spelling
    };
    const Case cases[] = {
        {0, "Tuning is not possible. Please check hardware !!"},
        {2, "Tuning is not possible. Please check hardware!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failingRow);
        auto profile = tuningMobile();
        // A 0 returned at failingRow ends the run there.
        profile.autoTunePoints[6][static_cast<std::size_t>(c.failingRow)] = 0;
        harness h(profile);
        auto screen = h.open<TPAVoltageLimitWindow>();
        h.takeRequests();
        bool waitUpAtMessage = false;
        h.presenter.onMessage = [&](const UserMessage&) { waitUpAtMessage = waitDialogOpen(); };

        screen->autoTune();

        Requests expected{"serial", "autotune 6"};
        // Requests run up to and including the failing point's dekey; no later point is visited.
        for (int n = 0; n <= c.failingRow; ++n) {
            const Requests point = pointRequests(CODES[n]);
            expected.insert(expected.end(), point.begin(), point.end());
        }
        EXPECT_THAT(h.takeRequests(), ElementsAreArray(expected));
        EXPECT_EQ(h.presenter.texts().back(), c.message);
        EXPECT_EQ(h.presenter.shown.back().message.caption, "ERROR");
        EXPECT_TRUE(waitUpAtMessage) << "the message comes up over the wait dialog, which closes after it";
        EXPECT_EQ(text(screen->statusLine()), "Error in tuning Softpot " + std::to_string(c.failingRow + 1));
        for (int row = 0; row < 7; ++row) {
            // For example, with failingRow 2, rows 0 and 1 hold 41 and 42, and rows 2 to 6 keep
            // OLD[2] to OLD[6].
            const int expectedValue = row < c.failingRow ? 41 + row : static_cast<int>(OLD[row]);
            EXPECT_EQ(h.image.getSoftpot(ROW_PA_VOLTAGE_LIMIT, row), expectedValue) << row;
            EXPECT_EQ(text(screen->valueField(row)), std::to_string(expectedValue)) << row;
        }
        EXPECT_FALSE(waitDialogOpen());
        EXPECT_FALSE(screen->holdsConnection());
    }
}

TEST(paVoltageLimit, ALineFailureWhileKeyedWarnsAndClosingOnlyResets) {
    harness h(tuningMobile());
    auto screen = h.open<TPAVoltageLimitWindow>();
    h.takeRequests();
    // The probe passes; the first point's auto tune is never answered.
    h.radio.injectFault(sim::faultRule::parse("silence:opcode=31,after=1,times=always"));

    screen->autoTune();

    ASSERT_FALSE(h.presenter.shown.empty());
    EXPECT_EQ(h.presenter.texts().back(),
              "Radio Communication Error!!\nWARNING!! Please ensure radio is dekeyed");
    EXPECT_EQ(h.presenter.shown.back().message.caption, "ERROR");
    EXPECT_EQ(text(screen->statusLine()), "Radio Communication Error!!");
    // The silenced auto tune left the radio keyed, so the warning asks for a dekey.
    EXPECT_TRUE(h.radio.keyed());
    // F1 was never answered, so the image keeps 92.
    EXPECT_EQ(h.image.getSoftpot(ROW_PA_VOLTAGE_LIMIT, 0), 92);
    EXPECT_FALSE(waitDialogOpen());
    EXPECT_FALSE(screen->holdsConnection());

    // Faults are cleared so that the closing requests reach the radio.
    h.radio.clearFaults();
    h.takeRequests();
    screen.reset();
    // Closing sends only reset, with no dekey.
    EXPECT_THAT(h.takeRequests(), ElementsAre("reset"));
    EXPECT_EQ(h.state.openScreenId, 0);
}
