// The battery threshold and RSSI screens, and the transmit DAC screen:
// the battery reading's tolerance, the RSSI calibration of a point with its
// read-back and the points by model group, the DAC rows and their closing
// check.
#include "screenHarness.h"

#include "model/radiomodel.h"
#include "screens/TBatteryVoltageWindow.h"
#include "screens/TRSSIWindow.h"
#include "screens/TTransmitDACWindow.h"
#include "screens/TTuningSlider.h"
#include "screens/TVeltraEditBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace screentest;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

std::string text(const QLineEdit* field) {
    return field->text().toStdString();
}

} // namespace

// ---- Battery threshold ----------------------------------------------------------

TEST(batteryThreshold, OpeningKeepsTheInitialSpacingCodeAndShowsTheImage) {
    sim::radioProfile p = sim::radioProfile::builtIn("mobile");
    p.spacingMask = 1; // 12.5 kHz only: the code of the test mode stays that of 25 kHz
    harness h(p);
    h.image.setSoftpot(ROW_BATTERY, 108, 0);
    h.image.setSoftpot(ROW_BATTERY, 97, 1);
    auto screen = h.open<TBatteryVoltageWindow>();
    EXPECT_EQ(h.state.openScreenId, 32);
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "test 9 2 2"));
    EXPECT_EQ(text(screen->targetField()), "10.8");
    EXPECT_EQ(text(screen->defaultField()), "97");
    EXPECT_EQ(screen->expectedReading(), 97);
    screen->close();
    EXPECT_THAT(h.takeRequests(), ElementsAre("dekey", "reset"));
}

TEST(batteryThreshold, TheReadingIsAcceptedWithinSixteenOfTheExpectedValue) {
    struct Case {
        int reading;
        bool accepted;
    };
    const Case cases[] = {{113, true}, {114, false}, {81, true}, {80, false}, {97, true}};
    harness h(sim::radioProfile::builtIn("mobile"));
    h.image.setSoftpot(ROW_BATTERY, 97, 1);
    h.image.setSupported(FLAG_BATTERY);
    auto screen = h.open<TBatteryVoltageWindow>();
    h.takeRequests();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        h.radio.withState(
            [&](sim::radioState& s) { s.radio.batteryReading = static_cast<std::uint8_t>(c.reading); });
        h.presenter.shown.clear();
        const int storedBefore = h.image.getSoftpot(ROW_BATTERY, 1);
        const std::string shownBefore = text(screen->defaultField());
        screen->programButton()->click();
        const std::string value = std::to_string(c.reading);
        if (c.accepted) {
            EXPECT_THAT(h.takeRequests(), ElementsAre("read 10", "store 10 " + value));
            EXPECT_THAT(h.presenter.texts(), ElementsAre("Battery Treshold softpot values commited !!"));
            EXPECT_EQ(h.image.getSoftpot(ROW_BATTERY, 1), c.reading);
            EXPECT_EQ(text(screen->defaultField()), value);
        } else {
            EXPECT_THAT(h.takeRequests(), ElementsAre("read 10"));
            EXPECT_THAT(h.presenter.texts(), ElementsAre("Incorrect supply voltage setting"));
            EXPECT_EQ(h.presenter.shown[0].message.caption, "NOTE");
            EXPECT_EQ(h.presenter.shown[0].message.icon, MessageIcon::Exclamation);
            EXPECT_EQ(h.image.getSoftpot(ROW_BATTERY, 1), storedBefore);
            EXPECT_EQ(text(screen->defaultField()), shownBefore);
        }
        // The expected reading stays the one taken at setup.
        EXPECT_EQ(screen->expectedReading(), 97);
    }
}

// A radio that refuses the read measured nothing: its 0 is not stored, the
// refusal has its own message, and the threshold stays in the image.
TEST(batteryThreshold, ARefusedReadWritesNothing) {
    sim::radioProfile p = sim::radioProfile::builtIn("mobile");
    p.unsupportedTypes.insert(10);
    harness h(p);
    h.image.setSoftpot(ROW_BATTERY, 10, 1);
    h.image.setSupported(FLAG_BATTERY);
    auto screen = h.open<TBatteryVoltageWindow>();
    h.takeRequests();
    QTest::mouseClick(screen->programButton(), Qt::LeftButton);
    EXPECT_THAT(h.takeRequests(), ElementsAre("read 10"));
    EXPECT_THAT(h.presenter.texts(), ElementsAre("Battery Threshold Reading Unsupported!!"));
    EXPECT_EQ(h.image.getSoftpot(ROW_BATTERY, 1), 10);
    EXPECT_TRUE(h.image.isSupported(FLAG_BATTERY));
}

// ---- RSSI -------------------------------------------------------------------------

TEST(rssi, PointsTestModeAndChannelByModelGroup) {
    struct Case {
        const char* model;
        int points;
        const char* testMode;
        int rxPoint; // the point whose receive code the channel request carries
    };
    const Case cases[] = {
        {"T21P5DKDC1", 2, "test 0 2 0", 4}, // A: F4, 12.5 kHz
        {"T21S5DKKT1", 2, "test 0 2 0", 1}, // C: F1, 12.5 kHz
        {"V42Q7R3AC6", 2, "test 0 2 2", 3}, // F only: the middle point
        {"V42K7R3AM6", 3, "test 0 2 2", 3}, // F but also T: a third point
        {"T31S4NK1C7", 3, "test 0 2 2", 3}, // no group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // Receive points F1..F5: the middle one is F3.
        harness h(withRxPoints(withModel(sim::radioProfile::builtIn("portable"), c.model),
                               {5, 1200, 2400, 3800, 5000, 0, 0}));
        const radiomodel m;
        if (std::string(c.model) == "V42Q7R3AC6") {
            ASSERT_TRUE(m.isModelGroupF(h.image) && !m.isModelGroupT(h.image) && !m.isModelGroupU(h.image));
        }
        auto screen = h.open<TRSSIWindow>();
        EXPECT_EQ(h.state.openScreenId, 20);
        EXPECT_EQ(screen->pointCount(), c.points);
        const int code = h.profile.rxPoints[static_cast<std::size_t>(c.rxPoint - 1)];
        EXPECT_THAT(h.takeRequests(), ElementsAre("serial", c.testMode, "channel " + std::to_string(code)));
        EXPECT_EQ(!screen->updateButton(3)->isHidden(), c.points == 3);
        EXPECT_EQ(text(screen->statusLine()),
                  QString::asprintf("Frequency tuning point is currently %f MHz",
                                    (h.profile.frequencyBase * 25 + code * 5) * 0.001)
                      .toStdString());
    }
}

TEST(rssi, UpdateCalibratesThePointAndShowsWhatTheRadioReadsBack) {
    sim::radioProfile p = sim::radioProfile::builtIn("portable");
    p.rssiReading = {120, 90, 70};
    harness h(p);
    auto screen = h.open<TRSSIWindow>();
    EXPECT_EQ(text(screen->valueField(2)), "0");
    h.takeRequests();
    screen->updateButton(2)->click();
    const auto requests = h.takeRequests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0], "serial");
    EXPECT_EQ(requests[1], "store 26 1");
    EXPECT_EQ(requests.size(), 4u); // the thresholds and the levels read back
    const sim::radioState radio = h.radio.snapshot();
    const auto& stored = radio.radio.softpots.at(26)[0];
    // The three levels are one 3-byte value, most significant first.
    const std::uint32_t levels = radio.radio.softpots.at(25)[0][0];
    EXPECT_EQ(stored[1], 90u);
    for (int point = 1; point <= 3; ++point) {
        const auto i = static_cast<std::size_t>(point - 1);
        EXPECT_EQ(text(screen->valueField(point)), std::to_string(stored[i]));
        EXPECT_EQ(h.image.getSoftpot(ROW_RSSI, point - 1), static_cast<int>(stored[i]));
        const int level = static_cast<int>((levels >> (8 * (3 - point))) & 0xFF);
        EXPECT_EQ(text(screen->levelField(point)), std::to_string(level));
        EXPECT_EQ(h.image.getSoftpot(ROW_RSSI, 2 + point), level);
    }
    EXPECT_TRUE(h.image.isSupported(FLAG_RSSI));
    EXPECT_TRUE(h.presenter.shown.empty());
    screen->close();
    EXPECT_THAT(h.takeRequests(), ElementsAre("reset"));
}

// ---- Transmit DAC -----------------------------------------------------------------

namespace {

std::unique_ptr<TTransmitDACWindow> openDAC(harness& h, int dac1, int dac2) {
    h.image.setSoftpot(ROW_MOBILE_KM, dac1, COL_KM_DAC_1);
    h.image.setSoftpot(ROW_MOBILE_KM, dac2, COL_KM_DAC_2);
    return h.open<TTransmitDACWindow>();
}

std::string highestPair(const harness& h) {
    return "pair " + std::to_string(h.profile.txPoints[6]) + " " + std::to_string(h.profile.rxPoints[6]);
}

} // namespace

TEST(transmitDAC, OpeningTunesAtTheHighestPointWithTwoRows) {
    harness h(withTxPoints(sim::radioProfile::builtIn("mobile"), {20, 0, 4400, 6700, 8800, 11000, 13380}));
    h.image.setSoftpot(ROW_DAC_VISITED, 0, 0);
    auto screen = openDAC(h, 96, 148);
    EXPECT_EQ(h.state.openScreenId, 35);
    const std::string code = std::to_string(bandwidthCodeFromMask(h.profile.spacingMask));
    EXPECT_THAT(h.takeRequests(),
                ElementsAre("serial", "test 0 0 " + code, "test 129 0 " + code, highestPair(h)));
    EXPECT_EQ(screen->rowCount(), 2);
    EXPECT_EQ(text(screen->frequencyField(0)), "DAC 1");
    EXPECT_EQ(text(screen->frequencyField(1)), "DAC 2");
    EXPECT_EQ(screen->workingField(0)->text().toStdString(), "96");
    // Transmit point F2 is absent: row 2 is disabled and blank.
    EXPECT_FALSE(screen->slider(1)->isEnabled());
    EXPECT_TRUE(screen->workingField(1)->text().isEmpty());
    EXPECT_EQ(h.image.getSoftpot(ROW_DAC_VISITED, 0), 1);
    EXPECT_TRUE(screen->programButton()->isHidden());
}

// Keyed from DAC 1, moving DAC 2 writes it live, stores it in column 15 and
// keeps the radio keyed; dekeyed, a step sends nothing but the serial check.
TEST(transmitDAC, BothRowsAreWrittenLiveAndStoredWhileKeyed) {
    harness h(sim::radioProfile::builtIn("mobile"));
    auto screen = openDAC(h, 96, 148);
    h.takeRequests();
    screen->pttButton()->click();
    EXPECT_THAT(h.takeRequests(), ElementsAre("key", "live 6 127", "live 0 96"));
    EXPECT_EQ(text(screen->statusLine()),
              QString::asprintf("Radio is currently keyed up at %fMHz",
                                (h.profile.frequencyBase * 25 + h.profile.txPoints[6] * 5) * 0.001)
                  .toStdString());
    screen->slider(1)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 0 149"));
    EXPECT_TRUE(screen->isKeyed());
    EXPECT_EQ(h.image.getSoftpot(ROW_MOBILE_KM, COL_KM_DAC_2), 149);
    EXPECT_EQ(h.image.getSoftpot(ROW_MOBILE_KM, COL_KM_DAC_1), 96);

    screen->pttButton()->click();
    EXPECT_THAT(h.takeRequests(), ElementsAre("dekey"));
    screen->slider(0)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial"));
    EXPECT_EQ(h.image.getSoftpot(ROW_MOBILE_KM, COL_KM_DAC_1), 96);
    // Keying up writes the value last taken, from either row, into its row.
    screen->pttButton()->click();
    EXPECT_THAT(h.takeRequests(), ElementsAre("key", "live 6 127", "live 0 97"));
    EXPECT_EQ(h.image.getSoftpot(ROW_MOBILE_KM, COL_KM_DAC_1), 97);
}

// Without F1 the only row is DAC 2: keying up writes its value into its cell.
TEST(transmitDAC, WithoutF1KeyingWritesDAC2) {
    harness h(withTxPoints(sim::radioProfile::builtIn("mobile"), {0, 2200, 4400, 6700, 8800, 11000, 13380}));
    auto screen = openDAC(h, 96, 148);
    EXPECT_THAT(h.takeRequests(), Contains(highestPair(h)));
    EXPECT_FALSE(screen->slider(0)->isEnabled());
    screen->pttButton()->click();
    EXPECT_THAT(h.takeRequests(), ElementsAre("key", "live 6 127", "live 0 148"));
    EXPECT_EQ(h.image.getSoftpot(ROW_MOBILE_KM, COL_KM_DAC_1), 96);
    EXPECT_EQ(h.image.getSoftpot(ROW_MOBILE_KM, COL_KM_DAC_2), 148);
}

TEST(transmitDAC, ClosingWarnsOfValuesThatPointToAHardwareFailure) {
    struct Case {
        int dac1, dac2;
        bool warns;
    };
    const Case cases[] = {
        {210, 150, true},                  // DAC 1 above 200, DAC 2 below it
        {10, 50, false},                   // outside, but DAC 2 is not below DAC 1
        {150, 100, false},                 // both inside 20..200
        {100, 150, false}, {30, 10, true}, // DAC 2 below 20 and below DAC 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(TTransmitDACWindow::suspectDACValues(c.dac1, c.dac2), c.warns) << c.dac1 << "/" << c.dac2;

    harness h(sim::radioProfile::builtIn("mobile"));
    for (const Case& c : {cases[0], cases[1]}) {
        SCOPED_TRACE(std::to_string(c.dac1) + "/" + std::to_string(c.dac2));
        auto screen = openDAC(h, c.dac1, c.dac2);
        h.takeRequests();
        h.presenter.shown.clear();
        screen->close();
        EXPECT_EQ(h.state.openScreenId, 0);
        EXPECT_THAT(h.takeRequests(), ElementsAre("dekey", "reset"));
        if (!c.warns) {
            EXPECT_THAT(h.presenter.shown, IsEmpty());
            continue;
        }
        ASSERT_EQ(h.presenter.shown.size(), 1u);
        EXPECT_EQ(h.presenter.shown[0].message.text,
                  "Unacceptabel DAC values. Please check hardware as there might be a hardware failure.");
        EXPECT_EQ(h.presenter.shown[0].message.caption, "WARINING");
        EXPECT_EQ(h.presenter.shown[0].message.icon, MessageIcon::Exclamation);
    }
    // Destroyed without a close, the screen checks all the same.
    auto screen = openDAC(h, 210, 150);
    h.presenter.shown.clear();
    screen.reset();
    EXPECT_EQ(h.presenter.shown.size(), 1u);
}
