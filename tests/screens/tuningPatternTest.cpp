// The tuning pattern, judged by the requests the simulated radio received:
// a seven-point transmit screen (low power), a one-point transmit screen
// (reference oscillator warp) and a receive screen (front end filter).
#include "screenHarness.h"

#include "foundation/ScreenTexts.h"
#include "screens/TTuningSlider.h"
#include "screens/TVeltraEditBox.h"
#include "screens/TVeltraSpinner.h"
#include "screens/tuningScreens.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace screentest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Requests = std::vector<std::string>;

// Builds the built-in portable profile. Most tests start from it, and withTxPoints derives
// variants from it in which a zero entry makes a transmit point absent.
sim::radioProfile portable() {
    return sim::radioProfile::builtIn("portable");
}

// One single-step action on the row's slider, which raises that row's value by one. It is the
// smallest user action that reaches the radio.
void lineStep(TuningScreen& screen, int row) {
    screen.slider(row)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

// Returns the field's text as std::string so that it compares directly with string literals.
std::string text(QLineEdit* field) {
    return field->text().toStdString();
}

// Every test here starts from the portable profile. A test owns its screen through the unique_ptr
// that open returns, so resetting that pointer closes the screen and records its closing requests.
class tuningPattern : public ::testing::Test {
protected:
    tuningPattern() : h(portable()) {}

    // Drops the opening's requests and shown messages, so the test's first takeRequests and
    // presenter check see only what its own actions caused.
    template <class Screen> std::unique_ptr<Screen> openClean() {
        auto screen = h.open<Screen>();
        h.takeRequests();
        h.presenter.shown.clear();
        return screen;
    }

    harness h;
};

} // namespace

TEST_F(tuningPattern, OpeningChecksSerialEntersTestModeAndSetsTheFirstChannel) {
    auto screen = h.open<TTransmitLowPowerWindow>();
    // Opening sends a serial check, two test requests, then the channel of the lowest present
    // point. 5 is F1's entry in the point list, as the withTxPoints tests below show by replacing
    // it.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "test 0 2 2", "test 129 2 2", "pair 5 5"));
    // The harness state records which screen is open; the close tests show 0 once no screen is
    // open.
    EXPECT_EQ(h.state.openScreenId, 3);
    // Opening does not leave the port held after its requests.
    EXPECT_FALSE(h.portHeld());
    EXPECT_EQ(text(screen->statusLine()), "Radio is currently dekeyed");
    EXPECT_EQ(text(screen->frequencyField(0)), "136.025000");
    EXPECT_EQ(text(screen->frequencyField(6)), "173.975000");
    // The default field shows the stored value (38 at F1). The working field, slider and spinner
    // of a row all start from that same value, here 45 at F7.
    EXPECT_EQ(text(screen->defaultField(0)), "38");
    EXPECT_EQ(text(screen->workingField(6)), "45");
    EXPECT_EQ(screen->slider(6)->value(), 45);
    EXPECT_EQ(screen->spinner(6)->position(), 45);
    EXPECT_THAT(h.presenter.texts(), IsEmpty());
}

// While dekeyed, a step only prepares the point: a serial check and the channel of F3 (2400). No
// value is written because the radio is not transmitting.
TEST_F(tuningPattern, LineStepWhileDekeyedChecksSerialAndSetsTheChannelOnly) {
    auto screen = openClean<TTransmitLowPowerWindow>();
    lineStep(*screen, 2);
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "pair 2400 2400"));
    // Row 2 starts at 40, the F3 value that the absent-point test shows as never stored, and the
    // step makes it 41 in the field and the spinner alike.
    EXPECT_EQ(text(screen->workingField(2)), "41");
    EXPECT_EQ(screen->spinner(2)->position(), 41);
    // selectedPoint counts from 1, so row 2 is point 3.
    EXPECT_EQ(screen->selectedPoint(), 3);
    // A single step opens and ends its own connection; nothing stays held afterwards.
    EXPECT_FALSE(screen->holdsConnection());
    EXPECT_FALSE(h.portHeld());
    // Every line step is an action of its own: checked and prepared again.
    lineStep(*screen, 2);
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "pair 2400 2400"));
}

TEST_F(tuningPattern, LineStepWhileKeyedWritesTheValueLive) {
    auto screen = openClean<TTransmitLowPowerWindow>();
    screen->pttButton()->click();
    // Keying sends no serial check or channel request of its own, only the key and a live write of
    // F1's working value 38.
    EXPECT_THAT(h.takeRequests(), ElementsAre("key", "live 0 38"));
    EXPECT_EQ(text(screen->statusLine()), "Radio is currently keyed up at 136.025000MHz");
    lineStep(*screen, 0);
    // While keyed, the step writes 39 live after the serial check, without a channel request.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 0 39"));
    EXPECT_TRUE(h.radio.keyed());
}

TEST_F(tuningPattern, ThumbTrackDragHoldsOneConnectionAndChecksTheSerialOnce) {
    auto screen = openClean<TTransmitLowPowerWindow>();
    screen->pttButton()->click();
    h.takeRequests();
    TTuningSlider* slider = screen->slider(0);
    // setSliderDown(true) stands for pressing the thumb; the drag lasts until
    // setSliderDown(false).
    slider->setSliderDown(true);
    for (int position : {40, 41, 42}) {
        slider->setSliderPosition(position);
        h.processEvents();
        EXPECT_TRUE(screen->holdsConnection());
        EXPECT_TRUE(h.portHeld()) << "the drag keeps its connection at " << position;
    }
    // The mouse moves on without moving the thumb: the drag ends its connection
    // when it is let go.
    emit slider->thumbRepeated();
    h.processEvents();
    EXPECT_TRUE(screen->isClosePending());
    slider->setSliderDown(false);
    h.processEvents();
    // One serial check for the whole drag, one live write per position, and one more write of 42
    // when the thumb is released.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 0 40", "live 0 41", "live 0 42", "live 0 42"));
    EXPECT_FALSE(screen->holdsConnection());
    EXPECT_FALSE(h.portHeld());
    EXPECT_EQ(text(screen->workingField(0)), "42");
}

// Without the repeated-position signal, letting go still frees the port.
TEST_F(tuningPattern, DragWithoutRepeatedPositionEndsItsConnectionWhenLetGo) {
    auto screen = openClean<TTransmitLowPowerWindow>();
    TTuningSlider* slider = screen->slider(1);
    slider->setSliderDown(true);
    slider->setSliderPosition(50);
    h.processEvents();
    EXPECT_TRUE(h.portHeld());
    slider->setSliderDown(false);
    h.processEvents();
    EXPECT_FALSE(screen->holdsConnection());
    EXPECT_FALSE(h.portHeld()) << "the port is free once the thumb is let go";
    QTest::mouseClick(screen->pttButton(),
                      Qt::LeftButton); // a connection of its own; the channel is the drag's
    // The dekeyed drag sent only the serial check and F2's channel 1200. Keying afterwards writes
    // the drag's value 50 without preparing the point again.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "pair 1200 1200", "key", "live 0 50"));
    EXPECT_FALSE(screen->holdsConnection());
    EXPECT_FALSE(h.portHeld());
}

// Positions set before processEvents are not sent one by one. Of the 31 positions from 40 to 70,
// only the newest reaches the radio.
TEST_F(tuningPattern, FastDragSendsOnlyTheNewestPosition) {
    auto screen = openClean<TTransmitLowPowerWindow>();
    screen->pttButton()->click();
    h.takeRequests();
    TTuningSlider* slider = screen->slider(0);
    slider->setSliderDown(true);
    // Positions that arrive while the window is busy are not sent one by one.
    for (int position = 40; position <= 70; ++position)
        slider->setSliderPosition(position);
    h.processEvents();
    // Only one serial check and one live write go out, both carrying the last position.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 0 70"));
    slider->setSliderPosition(60);
    slider->setSliderPosition(55);
    slider->setSliderDown(false); // let go before the drag timer ran
    h.processEvents();
    // Releasing before the drag timer ran still writes the newest position, 55 and not 60. No
    // serial check is sent, because the drag's connection was already checked.
    EXPECT_THAT(h.takeRequests(), ElementsAre("live 0 55"));
    EXPECT_EQ(screen->currentValue(), 55);
}

TEST_F(tuningPattern, SpinnerEndPreparesThePointAndKeyUpWritesTheSpinnerValue) {
    auto screen = openClean<TTransmitLowPowerWindow>();
    // The spinner raises row 1 from 39 to 40 and, while dekeyed, prepares F2 with channel 1200.
    screen->spinner(1)->click(+1);
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "pair 1200 1200"));
    EXPECT_EQ(text(screen->workingField(1)), "40");
    EXPECT_EQ(screen->slider(1)->value(), 40);
    screen->pttButton()->click();
    EXPECT_THAT(h.takeRequests(), ElementsAre("key", "live 0 40"));
    // 142.000000MHz is F2's frequency, so the keyed status names the point the spinner prepared.
    EXPECT_EQ(text(screen->statusLine()), "Radio is currently keyed up at 142.000000MHz");
    screen->spinner(1)->click(-1);
    // While keyed, the spinner writes 39 live after a serial check and sends no channel request.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 0 39"));
    screen->pttButton()->click();
    // A second PTT click only dekeys; no serial check precedes it.
    EXPECT_THAT(h.takeRequests(), ElementsAre("dekey"));
    EXPECT_EQ(text(screen->statusLine()), "Radio is currently dekeyed");
}

TEST_F(tuningPattern, EnterChecksTheSerialEveryTime) {
    auto screen = openClean<TTransmitLowPowerWindow>();
    screen->workingField(3)->setText("60");
    // Enter on row 3 checks the serial and sends F4's channel 3800, and the slider follows the
    // typed 60.
    screen->workingField(3)->enter();
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "pair 3800 3800"));
    EXPECT_EQ(screen->slider(3)->value(), 60);
    screen->pttButton()->click();
    EXPECT_THAT(h.takeRequests(), ElementsAre("key", "live 0 60"));
    screen->workingField(3)->setText("61");
    screen->workingField(3)->enter();
    // Keyed, each Enter repeats the serial check before its live write.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 0 61"));
}

TEST_F(tuningPattern, MovingAnotherRowWhileKeyedDekeysAndPreparesThatRow) {
    auto screen = openClean<TTransmitLowPowerWindow>();
    screen->spinner(1)->click(+1);
    screen->pttButton()->click();
    h.takeRequests();
    lineStep(*screen, 4);
    // Moving another row while keyed first dekeys F2. Then the serial is checked and F5's channel
    // 5000 is sent, with no live write.
    EXPECT_THAT(h.takeRequests(), ElementsAre("dekey", "serial", "pair 5000 5000"));
    EXPECT_FALSE(screen->isKeyed());
    EXPECT_FALSE(h.radio.keyed());
    EXPECT_EQ(text(screen->statusLine()), "Radio is currently dekeyed");
    screen->pttButton()->click();
    // Row 4 went from 42 to 43 with the step, and keying now writes that value at F5
    // (161.000000MHz).
    EXPECT_THAT(h.takeRequests(), ElementsAre("key", "live 0 43"));
    EXPECT_EQ(text(screen->statusLine()), "Radio is currently keyed up at 161.000000MHz");
}

TEST_F(tuningPattern, ProgramAsksDekeysAndStoresEveryPointThenReturnsToTheSelectedPoint) {
    auto screen = openClean<TTransmitLowPowerWindow>();
    screen->spinner(1)->click(+1);
    screen->pttButton()->click();
    for (int row = 0; row < 7; ++row)
        screen->workingField(row)->setText(QString::number(50 + row));
    h.takeRequests();
    screen->programButton()->click();
    // The question is the only message shown, and its text names the 0-127 range that this screen
    // enforces.
    ASSERT_EQ(h.presenter.shown.size(), 1u);
    EXPECT_EQ(h.presenter.shown[0].message.text, "Commit new softpot values? Softpot Value Range (0-127)");
    EXPECT_EQ(h.presenter.shown[0].message.caption, "WARNING");
    EXPECT_TRUE(h.presenter.shown[0].question);
    // The serial check comes before the dekey. Then every point gets its channel and a store in
    // order F1 to F7. The final pair 1200 returns to F2, the point the spinner selected.
    EXPECT_THAT(h.takeRequests(),
                ElementsAre("serial", "dekey", "pair 5 5", "store 0 50", "pair 1200 1200", "store 0 51",
                            "pair 2400 2400", "store 0 52", "pair 3800 3800", "store 0 53", "pair 5000 5000",
                            "store 0 54", "pair 6200 6200", "store 0 55", "pair 7595 7595", "store 0 56",
                            "pair 1200 1200"));
    for (int row = 0; row < 7; ++row) {
        // The image keeps F1 to F7 in slots 7 to 13 of ROW_TX_POWER, while the radio's storedValue
        // counts points from 1. Program updates each default field with what it stored.
        EXPECT_EQ(h.image.getSoftpot(ROW_TX_POWER, 7 + row), 50 + row);
        EXPECT_EQ(text(screen->defaultField(row)), std::to_string(50 + row));
        EXPECT_EQ(h.radio.storedValue(0, row + 1, 1), static_cast<std::uint32_t>(50 + row));
    }
    EXPECT_FALSE(screen->isKeyed());
    EXPECT_EQ(text(screen->statusLine()), "Radio is currently dekeyed");
    EXPECT_FALSE(h.portHeld());
}

TEST_F(tuningPattern, ProgramCancelledAtTheQuestionWritesNothing) {
    auto screen = openClean<TTransmitLowPowerWindow>();
    screen->workingField(0)->setText("99");
    h.presenter.answers.push_back(MessageAnswer::Cancel);
    screen->programButton()->click();
    // The question comes after the serial check, so a cancel leaves that one request and writes
    // nothing.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial"));
    EXPECT_EQ(h.image.getSoftpot(ROW_TX_POWER, 7), 38);
    EXPECT_FALSE(h.portHeld());
}

TEST_F(tuningPattern, ClosingATransmitScreenDekeysAndResets) {
    auto screen = openClean<TTransmitLowPowerWindow>();
    screen->pttButton()->click();
    h.takeRequests();
    screen.reset();
    // Closing a keyed transmit screen dekeys before the reset, and openScreenId returns to 0.
    EXPECT_THAT(h.takeRequests(), ElementsAre("dekey", "reset"));
    EXPECT_EQ(h.state.openScreenId, 0);
    EXPECT_FALSE(h.radio.keyed());
    EXPECT_FALSE(h.portHeld());
}

TEST_F(tuningPattern, ClosingAReceiveScreenResetsOnly) {
    auto screen = openClean<TFrontEndFilterWindow>();
    screen.reset();
    // A receive screen has no key, so closing it sends only the reset.
    EXPECT_THAT(h.takeRequests(), ElementsAre("reset"));
    EXPECT_EQ(h.state.openScreenId, 0);
}

TEST_F(tuningPattern, ClosingDuringADragUsesTheHeldConnection) {
    auto screen = openClean<TRefOscWarpWindow>();
    screen->slider(0)->setSliderDown(true);
    screen->slider(0)->setSliderPosition(300);
    h.processEvents();
    ASSERT_TRUE(h.portHeld());
    screen.reset();
    // The drag prepared the warp screen's single point (channel 7595) and wrote nothing while
    // dekeyed. Closing then dekeys and resets on the held connection, and the port ends free.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "pair 7595 7595", "dekey", "reset"));
    EXPECT_FALSE(h.portHeld());
}

TEST_F(tuningPattern, ReceiveScreenWritesEveryChangeAndNamesThePoint) {
    auto screen = openClean<TFrontEndFilterWindow>();
    EXPECT_EQ(text(screen->statusLine()), "No Frequency Tuning Point is currently selected");
    // A receive screen has no PTT button; every change is written live at once.
    EXPECT_EQ(screen->pttButton(), nullptr);
    screen->workingField(0)->setText("77");
    screen->workingField(0)->enter();
    // Enter sends the serial check, F1's channel and the live write. The receive screen's live
    // requests carry 13 where the transmit screen's carry 0.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "pair 5 5", "live 13 77"));
    EXPECT_EQ(text(screen->statusLine()), "Point 136.025000MHz is currently being tuned");
    lineStep(*screen, 1);
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "pair 1200 1200", "live 13 63"));
    EXPECT_EQ(text(screen->statusLine()), "Point 142.000000MHz is currently being tuned");
    screen->programButton()->click();
    // After Program, no point is shown as selected any more.
    EXPECT_EQ(text(screen->statusLine()), "No Frequency Tuning Point is currently selected");
}

// ---- Edge cases -------------------------------------------------------------------

TEST(tuningPatternEdges, AbsentPointsReadUnsupportedAndProgramSkipsThem) {
    // The zeros make F3 and F6 absent.
    harness h(withTxPoints(portable(), {5, 1200, 0, 3800, 5000, 0, 7595}));
    auto screen = h.open<TTransmitLowPowerWindow>();
    for (int row : {2, 5}) {
        EXPECT_EQ(text(screen->frequencyField(row)), "UNSUPPORTED");
        EXPECT_EQ(text(screen->workingField(row)), "");
        EXPECT_EQ(text(screen->defaultField(row)), "");
        EXPECT_FALSE(screen->slider(row)->isEnabled());
        EXPECT_FALSE(screen->workingField(row)->isEnabled());
        EXPECT_FALSE(screen->spinner(row)->isEnabled());
    }
    EXPECT_TRUE(screen->slider(3)->isEnabled());
    h.takeRequests();
    screen->programButton()->click();
    const Requests sent = h.takeRequests();
    // F3's stored 40 is never written. F3 and F6 get neither a channel nor a store, no dekey is
    // sent because the screen was never keyed, and the run ends back at F1.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string("store 0 40")), 0) << "F3 is not written";
    EXPECT_THAT(sent, ElementsAre("serial", "pair 5 5", "store 0 38", "pair 1200 1200", "store 0 39",
                                  "pair 3800 3800", "store 0 41", "pair 5000 5000", "store 0 42",
                                  "pair 7595 7595", "store 0 45", "pair 5 5"));
    // An absent point's default field stays empty after Program.
    EXPECT_EQ(text(screen->defaultField(2)), "");
}

TEST(tuningPatternEdges, FirstPointAbsentStartsOnTheLowestPresentPoint) {
    harness h(withTxPoints(portable(), {0, 1200, 2400, 3800, 5000, 6200, 7595}));
    auto screen = h.open<TTransmitLowPowerWindow>();
    // With F1 absent, opening sends no channel at all, yet the screen selects F2, the lowest
    // present point.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "test 0 2 2", "test 129 2 2")) << "no channel of F1";
    EXPECT_EQ(screen->selectedPoint(), 2);
}

// The front end filter's range is 0-255. Enter refuses 300 with a message and restores the field
// and slider to the radio's 38, while leaving the field clamps the value instead: 300 becomes 255
// and an empty field becomes 0.
TEST(tuningPatternEdges, ValueAboveTheMaximumIsRefusedAtEnterAndClampedOnLeaving) {
    harness h(portable());
    auto screen = h.open<TFrontEndFilterWindow>();
    h.takeRequests();
    TVeltraEditBox* field = screen->workingField(0);
    field->setText("300");
    field->enter();
    ASSERT_EQ(h.presenter.shown.size(), 1u);
    EXPECT_EQ(h.presenter.shown[0].message.text, "Softpot Value (300) is not between 0 and 255");
    EXPECT_EQ(h.presenter.shown[0].message.caption, "OUT OF RANGE");
    EXPECT_EQ(h.presenter.shown[0].message.icon, MessageIcon::Exclamation);
    EXPECT_EQ(screen->slider(0)->value(), 38);
    EXPECT_EQ(text(field), "38") << "after the message the field shows what the radio holds";
    field->setText("300");
    field->leave();
    EXPECT_EQ(text(field), "255");
    EXPECT_EQ(screen->slider(0)->value(), 255);
    field->clear();
    field->leave();
    EXPECT_EQ(text(field), "0");
    EXPECT_EQ(screen->slider(0)->value(), 0);
    // Neither Enter nor leaving sends anything, because the refused value and the clamped values
    // stay on the screen.
    EXPECT_THAT(h.takeRequests(), IsEmpty()) << "typing and leaving the field reaches no radio";
}

TEST(tuningPatternEdges, WorkingFieldTakesThreeCharactersOfDigitsAndPoint) {
    harness h(portable());
    auto screen = h.open<TRefOscWarpWindow>();
    TVeltraEditBox* field = screen->workingField(0);
    field->clear();
    // Each character goes in as its own key press. 'a' is refused, '1', '2' and '.' fill the three
    // places, and '3' and '4' are refused at that length.
    for (QChar c : QString("1a2.34")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
    EXPECT_EQ(text(field), "12.");
    // The value stops at the point, so "12." gives 12, and a text with no digits before the point,
    // like ".5", converts to 0.
    EXPECT_EQ(field->value(), 12);
    EXPECT_EQ(TVeltraEditBox::convert(".5"), 0);
}

TEST(tuningPatternEdges, EmptyFieldAtProgramStopsThereAfterTheEarlierPoints) {
    harness h(portable());
    auto screen = h.open<TTransmitLowPowerWindow>();
    screen->workingField(0)->setText("60");
    screen->workingField(2)->clear();
    h.takeRequests();
    h.presenter.shown.clear();
    screen->programButton()->click();
    // F1 stores 60 and F2 its unchanged 39, then the empty F3 stops the run with a NOTE. shown[0]
    // is the question. No return channel follows, unlike a completed Program.
    EXPECT_THAT(h.takeRequests(),
                ElementsAre("serial", "pair 5 5", "store 0 60", "pair 1200 1200", "store 0 39"));
    ASSERT_EQ(h.presenter.shown.size(), 2u);
    EXPECT_EQ(h.presenter.shown[1].message.text, "Please enter a valid Transmit Low Power softpot value!!");
    EXPECT_EQ(h.presenter.shown[1].message.caption, "NOTE");
    EXPECT_EQ(h.presenter.shown[1].message.icon, MessageIcon::Information);
    // The stop does not undo F1; each point is stored as soon as it is reached.
    EXPECT_EQ(h.image.getSoftpot(ROW_TX_POWER, 7), 60) << "the low-power screen stores point by point";
    EXPECT_FALSE(h.portHeld());
}

TEST(tuningPatternEdges, ProgramStoppingAtF4LeavesF1ToF3ProgrammedAndTheRestUntouched) {
    harness h(portable());
    auto screen = h.open<TTransmitLowPowerWindow>();
    for (int row = 0; row < 7; ++row)
        screen->workingField(row)->setText(QString::number(row == 3 ? 128 : 70 + row));
    h.takeRequests();
    h.presenter.shown.clear();
    screen->programButton()->click();
    // F1 to F3 are stored, and the run aborts at F4 before sending its channel.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "pair 5 5", "store 0 70", "pair 1200 1200",
                                              "store 0 71", "pair 2400 2400", "store 0 72"));
    ASSERT_EQ(h.presenter.shown.size(), 2u);
    EXPECT_EQ(h.presenter.shown[1].message.text,
              "Program softpots aborted for Transmit Low Power!! Illegal softpot value");
    EXPECT_EQ(h.presenter.shown[1].message.caption, "ERROR");
    EXPECT_EQ(h.presenter.shown[1].message.icon, MessageIcon::Exclamation);
    for (int point = 4; point <= 7; ++point)
        EXPECT_EQ(h.radio.storedValue(0, point, 1), h.profile.softpots.at(0)[1][point - 1]);
    EXPECT_EQ(text(screen->defaultField(3)), "41");
}

TEST(tuningPatternEdges, ComPortInUseRefusesTheScreenAndEveryAction) {
    harness h(portable());
    h.occupyPort(true);
    auto refused = h.open<TRefOscWarpWindow>();
    // With the port occupied, the screen does not open and shows one message whose caption begins
    // with a space.
    EXPECT_EQ(h.state.openScreenId, 0);
    ASSERT_EQ(h.presenter.shown.size(), 1u);
    EXPECT_THAT(h.presenter.shown[0].message.text,
                ::testing::StartsWith("COM Port is currently in use by another application\n"));
    EXPECT_EQ(h.presenter.shown[0].message.caption, " WARNING");
    EXPECT_EQ(h.presenter.shown[0].message.icon, MessageIcon::Information);
    refused.reset();
    EXPECT_EQ(h.presenter.shown.size(), 1u) << "closing the refused screen does not repeat the message";

    h.occupyPort(false);
    auto screen = h.open<TRefOscWarpWindow>();
    h.takeRequests();
    h.presenter.shown.clear();
    // The port is taken again after a clean opening, so each of the next three actions meets the
    // occupied port.
    h.occupyPort(true);
    lineStep(*screen, 0);
    screen->pttButton()->click();
    screen->programButton()->click();
    // Step, PTT and Program each show the port message and send nothing, and the screen does not
    // count itself keyed.
    EXPECT_EQ(h.presenter.shown.size(), 3u);
    for (const auto& shown : h.presenter.shown)
        EXPECT_THAT(shown.message.text,
                    ::testing::StartsWith("COM Port is currently in use by another application"));
    EXPECT_THAT(h.takeRequests(), IsEmpty());
    EXPECT_FALSE(screen->isKeyed());
}

TEST(tuningPatternEdges, CommunicationFailureIsReportedAndTheConnectionClosed) {
    harness h(portable());
    auto screen = h.open<TTransmitLowPowerWindow>();
    h.presenter.shown.clear();
    // Every request is refused from here on, so the step's first request fails.
    h.radio.injectFault(sim::faultRule::parse("nak:times=always"));
    lineStep(*screen, 0);
    ASSERT_EQ(h.presenter.shown.size(), 1u);
    EXPECT_EQ(h.presenter.shown[0].message.text, "Radio Communication Error!!");
    EXPECT_EQ(h.presenter.shown[0].message.caption, "ERROR");
    // After the error, the connection is closed and the port freed.
    EXPECT_FALSE(screen->holdsConnection());
    EXPECT_FALSE(h.portHeld());
    h.radio.clearFaults();
    h.takeRequests();
    lineStep(*screen, 0);
    // The failed step does not count as preparing F1: once faults are cleared, the next step
    // checks the serial and sends F1's channel again.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "pair 5 5")) << "the point is prepared again";
}

TEST(tuningPatternEdges, ARefusedKeyUpNamesTheRequestTheRadioRefused) {
    harness h(portable());
    auto screen = h.open<TTransmitLowPowerWindow>();
    h.presenter.shown.clear();
    // With this rule in place, keying fails, and the test expects the message to name the refused
    // request as key up.
    h.radio.injectFault(sim::faultRule::parse("unsupported:opcode=25,times=always"));
    QTest::mouseClick(screen->pttButton(), Qt::LeftButton);
    ASSERT_EQ(h.presenter.shown.size(), 1u);
    // This local string hides the text() helper for the rest of the test.
    const std::string& text = h.presenter.shown[0].message.text;
    EXPECT_THAT(text,
                ::testing::StartsWith("Radio Communication Error!!\nThe radio refused the request key up"));
    EXPECT_FALSE(screen->isKeyed());
    EXPECT_FALSE(h.portHeld());
}

// ---- Serial number mismatch -------------------------------------------------------

class serialMismatch : public ::testing::Test {
protected:
    // The screen opens on the original radio. Then the simulated radio gets another serial and
    // another F1 value, 77, so the next action finds a mismatch.
    serialMismatch() : h(portable()) {
        screen = h.open<TTransmitLowPowerWindow>();
        h.takeRequests();
        h.presenter.shown.clear();
        // Another radio on the cable, with another low-power value at F1.
        h.radio.withState([](sim::radioState& s) {
            s.radio.serial = "999XYZ0001";
            s.radio.softpots[0][1][0] = 77;
        });
    }

    harness h;
    std::unique_ptr<TTransmitLowPowerWindow> screen;
};

TEST_F(serialMismatch, CancelLeavesTheScreenAndSendsNothingMore) {
    h.presenter.answers.push_back(MessageAnswer::Cancel);
    lineStep(*screen, 0);
    // The mismatch question follows the serial check. Cancel reads nothing, keeps the old default
    // 38 and leaves the port free.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial"));
    ASSERT_EQ(h.presenter.shown.size(), 1u);
    EXPECT_EQ(h.presenter.shown[0].message.text, "Serial No. mismatch!! Read in new radio?");
    EXPECT_EQ(h.presenter.shown[0].message.caption, "WARNING");
    EXPECT_TRUE(h.presenter.shown[0].question);
    EXPECT_EQ(h.readRadioRuns, 0);
    EXPECT_EQ(text(screen->defaultField(0)), "38");
    EXPECT_FALSE(h.portHeld());

    h.presenter.answers.push_back(MessageAnswer::Cancel);
    screen->programButton()->click();
    // Program also stops after its serial check when the answer is Cancel, and the image keeps 38.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial")) << "Program writes nothing to another radio";
    EXPECT_EQ(h.image.getSoftpot(ROW_TX_POWER, 7), 38);
}

TEST_F(serialMismatch, OkReadsTheNewRadioAndRefreshesEveryField) {
    h.presenter.answers.push_back(MessageAnswer::Ok);
    lineStep(*screen, 0);
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial"));
    // Ok reads the new radio once, and every field of F1 refreshes to 77. The step itself sends
    // nothing after the serial check, and the value stays 77, not 78.
    EXPECT_EQ(h.readRadioRuns, 1);
    EXPECT_EQ(text(screen->defaultField(0)), "77");
    EXPECT_EQ(text(screen->workingField(0)), "77");
    EXPECT_EQ(screen->slider(0)->value(), 77);
    lineStep(*screen, 0);
    // With the new serial accepted, the next step prepares F1 as usual.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "pair 5 5")) << "the new radio is tuned";
}

TEST(serialMismatchAtOpening, OkReadsTheRadioAndTheScreenOpensOnIt) {
    harness h(portable());
    // The image's serial differs from the radio's, so opening meets the mismatch question.
    h.image.setSerialNumber("OTHERRADIO");
    auto screen = h.open<TRefOscWarpWindow>();
    EXPECT_EQ(h.readRadioRuns, 1);
    EXPECT_EQ(h.state.openScreenId, 1);
    // After the read, the image carries the radio's serial. Opening then goes on with its usual
    // requests, ending on the warp screen's single channel 7595.
    EXPECT_EQ(std::string(h.image.getSerialNumber()), "752TKL0412");
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "test 0 2 2", "test 129 2 2", "pair 7595 7595"));
}

// A drag that skipped the serial check and the channel on the strength of an
// earlier step would write one point's value at another point's channel.
TEST_F(tuningPattern, DragPreparesItsPointAgainAfterAnotherRowMovedTheChannel) {
    auto screen = openClean<TFrontEndFilterWindow>();
    // Each drag lets go without a repeated-position signal, so the connection stays held across
    // drags.
    const auto drag = [&](int row, int position) {
        screen->slider(row)->setSliderDown(true);
        screen->slider(row)->setSliderPosition(position);
        h.processEvents();
        screen->slider(row)->setSliderDown(false);
        h.processEvents();
    };
    drag(0, 50); // no repeated position: the connection stays held
    drag(1, 70); // the same connection, another point
    drag(0, 51);
    // Every drag checks the serial and sends its own point's channel again, even on the held
    // connection and even when returning to row 0, so 51 is written at F1 and not at F2.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "pair 5 5", "live 13 50", "serial", "pair 1200 1200",
                                              "live 13 70", "serial", "pair 5 5", "live 13 51"));
    // The spinner's step on row 1 ends the held connection and still prepares F2 before writing
    // 71. The following drag prepares F1 again.
    screen->spinner(1)->click(+1); // closes the held connection
    drag(0, 52);
    EXPECT_THAT(h.takeRequests(),
                ElementsAre("serial", "pair 1200 1200", "live 13 71", "serial", "pair 5 5", "live 13 52"));
}
