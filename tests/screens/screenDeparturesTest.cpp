// Where a screen departs from the tuning pattern: the power screens'
// refusals and the group G rule, the model-dependent ranges, the VCO single
// points and read-back, the modulation balance writes, the front end filter
// and rated volume points and channels, the reference oscillator's two-byte
// values and the signalling screens' points.
#include "screenHarness.h"

#include "model/radiomodel.h"
#include "screens/TTuningSlider.h"
#include "screens/TVeltraEditBox.h"
#include "screens/TVeltraSpinner.h"
#include "screens/tuningScreens.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace screentest;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::Not;

namespace {

using Requests = std::vector<std::string>;

// The built-in portable profile, which most tests change with withModel, withTxPoints or
// withRxPoints before building a harness.
sim::radioProfile portable() {
    return sim::radioProfile::builtIn("portable");
}

// Returns a field's text as std::string so it can be compared with string literals.
std::string text(QLineEdit* field) {
    return field->text().toStdString();
}

// Moves the row's slider by one single step upwards, as a user would. On the rated volume screen
// this takes the default 150 to 151 and sends "live 8 151".
void lineStep(TuningScreen& screen, int row) {
    screen.slider(row)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

// Fills the working fields from row 0 upwards with the given values; rows past the end of the list
// keep what they had.
template <class Screen> void setWorking(Screen& screen, std::initializer_list<int> values) {
    int row = 0;
    for (int v : values)
        screen.workingField(row++)->setText(QString::number(v));
}

// All message texts shown so far, in the order they were shown.
std::vector<std::string> messages(const harness& h) {
    return h.presenter.texts();
}

} // namespace

// ---- Transmit power -----------------------------------------------------------------

TEST(transmitPower, HighPowerMaximumFollowsTheModel) {
    // One sample model with the maximum its high power screen must use.
    struct Case {
        const char* model;
        char group; // 0: none of E, F, J
        int maximum;
    };
    const Case cases[] = {
        {"T23U512SC3", 'E', 255}, {"V42A5DKKT1", 'F', 255}, {"T35W2A4BM1", 'J', 255}, {"T31S4NK1C7", 0, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // The assertion just below checks that each sample model really falls in the group it
        // stands for, so a failure there points at the sample rather than at the screen.
        harness h(withModel(portable(), c.model));
        const radiomodel model;
        const bool wide =
            model.isModelGroupE(h.image) || model.isModelGroupF(h.image) || model.isModelGroupJ(h.image);
        ASSERT_EQ(wide, c.group != 0) << "the sample model is in the group it stands for";
        auto screen = h.open<TTransmitHighPowerWindow>();
        EXPECT_EQ(screen->maximum(), c.maximum);
        EXPECT_EQ(screen->noteLabel()->text().toStdString(),
                  "Note : Valid Softpot values will range from 0-" + std::to_string(c.maximum));
        // All seven rows must carry the same maximum in their slider, spinner and working field.
        for (int row = 0; row < 7; ++row) {
            EXPECT_EQ(screen->slider(row)->maximum(), c.maximum);
            EXPECT_EQ(screen->spinner(row)->maximum(), c.maximum);
            EXPECT_EQ(screen->workingField(row)->maximum(), c.maximum);
        }
        // Cancel declines the commit question; only its text, which carries the maximum, is
        // checked.
        h.presenter.answers.push_back(MessageAnswer::Cancel);
        screen->programButton()->click();
        EXPECT_EQ(messages(h).back(),
                  "Commit new softpot values? Softpot Value Range 0-" + std::to_string(c.maximum));
        // The low-power screen keeps 127 on every radio.
        screen.reset();
        // The high power screen is closed before the low power one opens in the same harness.
        auto low = h.open<TTransmitLowPowerWindow>();
        EXPECT_EQ(low->maximum(), 127);
    }
}

// With the reported maximums, row 0 (119 against 118) and row 2 (125 against 121) are refused. The
// messages count rows from 1, so they name softpots 1 and 3. Rows 1 and 3 to 6 are stored.
TEST(transmitPower, RefusedPointsAreReportedAndNotStoredWhileTheOthersAre) {
    // The portable radio reports its highest power per point (118, 120, 121, ...).
    harness h(portable());
    // Refusals depend on the radio supporting FLAG_TX_POWER_MAX; the next test shows what happens
    // without it.
    ASSERT_TRUE(h.image.isSupported(FLAG_TX_POWER_MAX));
    auto screen = h.open<TTransmitHighPowerWindow>();
    setWorking(*screen, {119, 110, 125, 111, 112, 113, 114});
    // Clearing the shown messages leaves only Program's messages in messages(h).
    h.presenter.shown.clear();
    screen->programButton()->click();
    EXPECT_THAT(
        messages(h),
        ElementsAre(
            "Commit new softpot values? Softpot Value Range 0-127",
            "Program softpot 1 aborted for Transmit High Power!! softpot value above max value allowed ",
            "Program softpot 3 aborted for Transmit High Power!! softpot value above max value allowed"));
    EXPECT_EQ(h.presenter.shown[1].message.caption, "ERROR");
    EXPECT_EQ(h.presenter.shown[1].message.icon, MessageIcon::Exclamation);
    // The refused rows keep their earlier defaults (102 and 105), and so does the image.
    EXPECT_EQ(text(screen->defaultField(0)), "102");
    EXPECT_EQ(text(screen->defaultField(2)), "105");
    EXPECT_EQ(h.image.getSoftpot(ROW_TX_POWER, 2), 105);
    // The radio's point index is the row plus one, so row 2 is read back as storedValue(0, 3).
    EXPECT_EQ(h.radio.storedValue(0, 3), 105u);
    // For each accepted row, the image, the default field and the radio all hold the working
    // value.
    for (int row : {1, 3, 4, 5, 6}) {
        EXPECT_EQ(h.image.getSoftpot(ROW_TX_POWER, row), screen->workingField(row)->value());
        EXPECT_EQ(text(screen->defaultField(row)), text(screen->workingField(row)));
        EXPECT_EQ(h.radio.storedValue(0, row + 1),
                  static_cast<std::uint32_t>(screen->workingField(row)->value()));
    }

    // The comma operator closes the high power screen before the low power screen is opened.
    auto low = (screen.reset(), h.open<TTransmitLowPowerWindow>());
    // The low power screen applies the same reported maximum at point 3, so 125 in row 2 is
    // refused there as well.
    setWorking(*low, {40, 41, 125, 43, 44, 45, 46});
    h.presenter.shown.clear();
    low->programButton()->click();
    EXPECT_EQ(messages(h).back(),
              "Program softpot 3 aborted for Transmit Low Power!! softpot value above max value allowed");
    EXPECT_EQ(h.image.getSoftpot(ROW_TX_POWER, 9), 40);
    EXPECT_EQ(h.image.getSoftpot(ROW_TX_POWER, 13), 46);
}

// Without FLAG_TX_POWER_MAX the screen reports no refusals, and it copies every working value into
// the image and the default fields, whatever the radio kept.
TEST(transmitPower, WithoutReportedMaximumEveryWrittenValueIsStored) {
    sim::radioProfile p = portable();
    // Marking type 28 unsupported turns off FLAG_TX_POWER_MAX, as the assertion below confirms.
    p.unsupportedTypes.insert(28);
    p.limits[0] = 100; // the radio refuses anything above 100
    harness h(p);
    ASSERT_FALSE(h.image.isSupported(FLAG_TX_POWER_MAX));
    auto screen = h.open<TTransmitLowPowerWindow>();
    setWorking(*screen, {38, 110, 40, 41, 42, 43, 45});
    h.presenter.shown.clear();
    screen->programButton()->click();
    // The only message is the commit question.
    EXPECT_EQ(messages(h).size(), 1u) << "no refusal message";
    // The radio kept its earlier 39 at that point, while the image and the default field show 110.
    EXPECT_EQ(h.radio.storedValue(0, 2, 1), 39u) << "the radio did refuse the value";
    EXPECT_EQ(h.image.getSoftpot(ROW_TX_POWER, 8), 110);
    EXPECT_EQ(text(screen->defaultField(1)), "110");
}

// In group G, no high power row may exceed the low power value at the same point. Row 0's 81 is
// above its low power of 80 and row 6's 111 is above 110, so both are refused; rows 1 to 5 are at
// most 110 and are stored. Type 28 is unsupported, so the group rule is the only source of
// refusals.
TEST(transmitPower, GroupGHighPowerMayNotExceedTheLowPowerOfThePoint) {
    sim::radioProfile p = withModel(portable(), "T23UK12SC3");
    p.unsupportedTypes.insert(28);
    p.softpots[0][1] = {80, 110, 110, 110, 110, 110, 110}; // low power
    harness h(p);
    ASSERT_TRUE(radiomodel().isModelGroupG(h.image));
    auto screen = h.open<TTransmitHighPowerWindow>();
    setWorking(*screen, {81, 104, 105, 107, 108, 110, 111});
    h.takeRequests();
    h.presenter.shown.clear();
    screen->programButton()->click();
    EXPECT_EQ(messages(h).at(1),
              "Program softpot 1 aborted for Transmit High Power!! softpot value above max value allowed ");
    const Requests sent = h.takeRequests();
    EXPECT_THAT(sent, Not(Contains("store 0 81")));
    EXPECT_THAT(sent, Contains("store 0 104"));
    // A plain string used as a matcher means equality.
    EXPECT_THAT(messages(h).back(),
                "Program softpot 7 aborted for Transmit High Power!! softpot value above max value allowed ");
    // The refused row 0 keeps its earlier 102 in the image.
    EXPECT_EQ(h.image.getSoftpot(ROW_TX_POWER, 0), 102);

    // 80 equals the point's low power, so it is accepted, stored and copied to the image and the
    // default field.
    screen->workingField(0)->setText("80");
    screen->programButton()->click();
    EXPECT_THAT(h.takeRequests(), Contains("store 0 80"));
    EXPECT_EQ(h.image.getSoftpot(ROW_TX_POWER, 0), 80);
    EXPECT_EQ(text(screen->defaultField(0)), "80");
}

// ---- VCO and modulation balance -------------------------------------------------------

TEST(vcoAttenuation, OnePointScreensTuneAtTheHighestTransmitPoint) {
    // The highest present transmit point here is 3800, and both one-point VCO screens pair at it,
    // showing 155.000000.
    harness h(withTxPoints(portable(), {5, 1200, 2400, 3800, 0, 0, 0}));
    for (int variant : {0, 1}) {
        auto screen = variant == 0 ? std::unique_ptr<TuningScreen>(h.open<TVCOAttn20KHzWindow>())
                                   : std::unique_ptr<TuningScreen>(h.open<TVCOAttn125KHzWindow>());
        EXPECT_THAT(h.takeRequests(), Contains("pair 3800 3800"));
        EXPECT_EQ(text(screen->frequencyField(0)), "155.000000");
        screen->pttButton()->click();
        EXPECT_EQ(text(screen->statusLine()), "Radio is currently keyed up at 155.000000MHz");
        // Closing the screen and dropping its requests keeps them out of the next variant's
        // checks.
        screen.reset();
        h.takeRequests();
    }
}

// With no transmit point, the screen marks its frequency "UNSUPPORTED", disables the slider and
// stores nothing on Program, yet its default field reads "0".
TEST(vcoAttenuation, WithoutTransmitPointsProgramWritesNothingAndShowsZero) {
    harness h(withTxPoints(portable(), {0, 0, 0, 0, 0, 0, 0}));
    auto screen = h.open<TVCOAttn20KHzWindow>();
    EXPECT_EQ(text(screen->frequencyField(0)), "UNSUPPORTED");
    EXPECT_EQ(text(screen->workingField(0)), "");
    EXPECT_FALSE(screen->slider(0)->isEnabled());
    h.takeRequests();
    screen->programButton()->click();
    // Any request starting with "store" would fail this check.
    EXPECT_THAT(h.takeRequests(), Not(Contains(::testing::StartsWith("store"))));
    EXPECT_EQ(text(screen->defaultField(0)), "0");
}

// After storing the last 25 kHz row, Program puts the radio into the 12.5 kHz and then the 20 kHz
// test mode, reads each back, and ends in 25 kHz test mode. The radio's values at that time (44
// and 33) land at image indexes 13 and 6, and the seven 25 kHz rows land at indexes 14 to 20.
TEST(vcoAttenuation, Program25kHzReadsBackTheOtherSpacingsBeforeStoring) {
    harness h(portable());
    auto screen = h.open<TVCOAttnWindow>();
    setWorking(*screen, {60, 61, 62, 63, 64, 65, 66});
    // The radio derives new 12.5 and 20 kHz values from the 25 kHz ones.
    h.radio.withState([](sim::radioState& s) {
        s.radio.softpots[2][1][6] = 44;
        s.radio.softpots[2][2][6] = 33;
    });
    h.takeRequests();
    screen->programButton()->click();
    const Requests sent = h.takeRequests();
    // Finds the store for row 6 (value 66); what follows it is compared exactly.
    const auto last = std::find(sent.begin(), sent.end(), "store 2 66");
    ASSERT_NE(last, sent.end());
    EXPECT_THAT(Requests(last + 1, sent.end()),
                ElementsAre("test 0 2 0", "test 128 2 0", "pair 7595 7595", "read 2", "test 0 2 1",
                            "test 128 2 1", "pair 7595 7595", "read 2", "test 0 2 2", "test 128 2 2",
                            "pair 5 5"));
    EXPECT_EQ(h.image.getSoftpot(ROW_VCO_ATTN, 6), 33);
    EXPECT_EQ(h.image.getSoftpot(ROW_VCO_ATTN, 13), 44);
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(h.image.getSoftpot(ROW_VCO_ATTN, 14 + row), 60 + row);
}

// Row 2's 128 is above 127, so Program stops there. Rows 0 and 1 have already been sent and their
// default fields updated, but the image keeps its old 64 at index 14, so the image changes only
// when Program finishes.
TEST(vcoAttenuation, Program25kHzStoppedEarlyLeavesTheImageAlone) {
    harness h(portable());
    auto screen = h.open<TVCOAttnWindow>();
    setWorking(*screen, {60, 61, 128, 63, 64, 65, 66});
    screen->programButton()->click();
    EXPECT_EQ(h.image.getSoftpot(ROW_VCO_ATTN, 14), 64);
    EXPECT_EQ(text(screen->defaultField(0)), "60") << "the default fields follow each write";
    EXPECT_EQ(h.radio.storedValue(2, 1, 0), 60u);
}

// The 20 kHz screen sends its test mode requests again on its first Program but not on the second.
// The 12.5 kHz screen, opened later in the same harness, sends none on its Program.
TEST(vcoAttenuation, The20kHzScreenEntersItsTestModeAgainAtItsFirstProgramOnly) {
    harness h(portable());
    auto screen = h.open<TVCOAttn20KHzWindow>();
    h.takeRequests();
    screen->programButton()->click();
    EXPECT_THAT(h.takeRequests(),
                ElementsAre("serial", "test 0 2 1", "test 128 2 1", "pair 7595 7595", "store 2 61"));
    screen->programButton()->click();
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "pair 7595 7595", "store 2 61"));
    EXPECT_EQ(h.image.getSoftpot(ROW_VCO_ATTN, 13), 61);

    auto narrow = (screen.reset(), h.open<TVCOAttn125KHzWindow>());
    h.takeRequests();
    narrow->programButton()->click();
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "pair 7595 7595", "store 2 48"));
}

// While keyed, one slider step takes the balance from its default 30 to 31, and that write is sent
// between "live 2 0" and "live 2 127".
TEST(modulationBalance, EveryLiveWriteIsFramedByVCOAttenuationWrites) {
    harness h(portable());
    auto screen = h.open<TModulationAttnWindow>();
    screen->pttButton()->click();
    h.takeRequests();
    lineStep(*screen, 0);
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 2 0", "live 3 31", "live 2 127"));
}

// 64 is above the maximum of 63, so Program stores rows 0 and 1 at points 5 and 1200 and then
// stops. Unlike the VCO screen, the default fields and image index 14 keep 30.
TEST(modulationBalance, ValueOf64EndsProgramWithoutChangingDefaultsOrImage) {
    harness h(portable());
    auto screen = h.open<TModulationAttnWindow>();
    setWorking(*screen, {20, 21, 64, 23, 24, 25, 26});
    h.takeRequests();
    h.presenter.shown.clear();
    screen->programButton()->click();
    EXPECT_EQ(messages(h).back(), "Program softpots aborted for Modulation Attn.!! Illegal softpot value");
    EXPECT_THAT(h.takeRequests(),
                ElementsAre("serial", "pair 5 5", "store 3 20", "pair 1200 1200", "store 3 21"));
    EXPECT_EQ(text(screen->defaultField(0)), "30");
    EXPECT_EQ(h.image.getSoftpot(ROW_MOD_BALANCE, 14), 30);
}

// Point 3 is absent here, so after Program row 2 shows 0 and image index 16 (14 plus the row)
// holds 0, while index 17 keeps its 32.
TEST(modulationBalance, AfterProgramAbsentRowsShowAndStoreZero) {
    harness h(withTxPoints(portable(), {5, 1200, 0, 3800, 5000, 6200, 7595}));
    auto screen = h.open<TModulationAttnWindow>();
    screen->programButton()->click();
    EXPECT_EQ(text(screen->defaultField(2)), "0");
    EXPECT_EQ(h.image.getSoftpot(ROW_MOD_BALANCE, 16), 0);
    EXPECT_EQ(h.image.getSoftpot(ROW_MOD_BALANCE, 17), 32);
}

// ---- Front end filter and rated volume --------------------------------------------------

TEST(frontEndFilter, MobileRadiosHaveTheMaximum127) {
    // A mobile radio reports type 2; there, typing 200 and pressing Enter brings the range message
    // with a maximum of 127.
    harness h(sim::radioProfile::builtIn("mobile"));
    ASSERT_EQ(h.image.getRadioType(), 2);
    auto screen = h.open<TFrontEndFilterWindow>();
    EXPECT_EQ(screen->maximum(), 127);
    EXPECT_EQ(screen->noteLabel()->text().toStdString(), "Note : Valid Softpot values will range from 0-127");
    EXPECT_FALSE(screen->showsRSSIDac());
    h.presenter.shown.clear();
    screen->workingField(0)->setText("200");
    screen->workingField(0)->enter();
    EXPECT_THAT(messages(h), ElementsAre("Softpot Value (200) is not between 0 and 127"));
}

// In group I, the screen shows an RSSI DAC field, and its note gives the range as 255-0. Each
// slider step sends one live write, 38 plus one gives "live 13 39", followed by five readings.
// Five readings of 52 average to 52.0.
TEST(frontEndFilter, GroupIShowsTheRSSIDacAveragedOverFiveReadings) {
    sim::radioProfile p = withModel(portable(), "V42R5DKDC1");
    p.rssiCalibration = 45;
    harness h(p);
    ASSERT_TRUE(radiomodel().isModelGroupI(h.image));
    auto screen = h.open<TFrontEndFilterWindow>();
    ASSERT_TRUE(screen->showsRSSIDac());
    EXPECT_EQ(screen->maximum(), 255);
    EXPECT_EQ(screen->noteLabel()->text().toStdString(), "Note : Valid Softpot values will range from 255-0");
    const Requests opening = h.takeRequests();
    ASSERT_GE(opening.size(), 4u);
    EXPECT_EQ(opening[1], "pair 5 5");
    EXPECT_EQ(opening[2], "test 0 2 2");
    EXPECT_EQ(text(screen->rssiDacField()), "45.0");
    h.radio.withState([](sim::radioState& s) { s.radio.rssiCalibration = 52; });
    lineStep(*screen, 0);
    const Requests sent = h.takeRequests();
    EXPECT_EQ(sent.size(), 3u + 5u) << "serial, channel, live write and five readings";
    EXPECT_EQ(sent[2], "live 13 39");
    EXPECT_EQ(text(screen->rssiDacField()), "52.0");
}

// Program sends a channel request and a store for each row, in order, and stops at the empty row
// 4. The default fields follow each store, but the image changes only after every point, so index
// 0 keeps 38. Once row 4 is filled, all seven values reach the image.
TEST(frontEndFilter, ProgramSetsTheReceiveChannelAndStoresAfterTheLastPoint) {
    harness h(portable());
    auto screen = h.open<TFrontEndFilterWindow>();
    setWorking(*screen, {90, 91, 92, 93, 94, 95, 96});
    screen->workingField(4)->clear();
    h.takeRequests();
    screen->programButton()->click();
    EXPECT_THAT(h.takeRequests(),
                ElementsAre("serial", "channel 5", "store 13 90", "channel 1200", "store 13 91",
                            "channel 2400", "store 13 92", "channel 3800", "store 13 93"));
    EXPECT_EQ(text(screen->defaultField(3)), "93");
    EXPECT_EQ(h.image.getSoftpot(ROW_FRONT_END_FILTER, 0), 38) << "stored only after every point";

    screen->workingField(4)->setText("94");
    screen->programButton()->click();
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(h.image.getSoftpot(ROW_FRONT_END_FILTER, row), 90 + row);
}

// For group B, the carrier squelch screen tunes at 5 (136.025000) with "test 0 2 0", and the
// Sonaro screen sends "test 18 2 0"; on the plain portable radio both end in 2 instead.
TEST(ratedVolume, GroupsAToDTuneCarrierSquelchAtF1WithTheNarrowCode) {
    harness h(withModel(portable(), "V46E5DKDC1"));
    ASSERT_TRUE(radiomodel().isModelGroupB(h.image));
    auto carrier = h.open<TRatedVolumeWindow>();
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "pair 5 5", "test 0 2 0"));
    EXPECT_EQ(text(carrier->frequencyField(0)), "136.025000");
    carrier.reset();
    h.takeRequests();
    auto sonaro = h.open<TRatedVolumeSonaroWindow>();
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "pair 3800 3800", "test 18 2 0"));
}

// With the first and last receive points absent, both rated volume screens still pick 3800 and
// show 155.000000.
TEST(ratedVolume, BothScreensTuneAtTheMiddleReceivePoint) {
    harness h(withRxPoints(portable(), {0, 1200, 2400, 3800, 5000, 6200, 0}));
    for (int which = 0; which < 2; ++which) {
        auto screen = which == 0 ? std::unique_ptr<TuningScreen>(h.open<TRatedVolumeWindow>())
                                 : std::unique_ptr<TuningScreen>(h.open<TRatedVolumeSonaroWindow>());
        EXPECT_THAT(h.takeRequests(), Contains("pair 3800 3800"));
        EXPECT_EQ(text(screen->frequencyField(0)), "155.000000");
        screen.reset();
        h.takeRequests();
    }
}

// A tuning step sets the receive channel before the live write, while Program sends only the
// serial read and the store. Closing the screen sends "reset".
TEST(ratedVolume, TuningSetsTheReceiveChannelAndProgramSetsNone) {
    harness h(portable());
    auto screen = h.open<TRatedVolumeWindow>();
    h.takeRequests();
    lineStep(*screen, 0);
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "channel 3800", "live 8 151"));
    EXPECT_EQ(text(screen->statusLine()), "Point 155.000000MHz is currently being tuned");
    screen->programButton()->click();
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "store 8 151"));
    EXPECT_EQ(h.image.getSoftpot(ROW_RATED_VOLUME, 0), 151);
    screen.reset();
    EXPECT_THAT(h.takeRequests(), ElementsAre("reset"));
}

// The frequency comes from the receive points, so it is still shown; only the spinner stays
// enabled.
TEST(ratedVolume, WithoutTransmitPointsOnlyTheSpinnerMoves) {
    harness h(withTxPoints(portable(), {0, 0, 0, 0, 0, 0, 0}));
    auto screen = h.open<TRatedVolumeWindow>();
    EXPECT_EQ(text(screen->frequencyField(0)), "155.000000");
    EXPECT_FALSE(screen->slider(0)->isEnabled());
    EXPECT_FALSE(screen->workingField(0)->isEnabled());
    EXPECT_TRUE(screen->spinner(0)->isEnabled());
}

// ---- Reference oscillator warp ----------------------------------------------------------

TEST(refOscWarp, ValuesGoToTheRadioAsTwoBytes) {
    // Values travel as two bytes, for live writes and stores alike. Program while keyed sends
    // "dekey" before the store. Typing 512 and pressing Enter brings the range message and
    // restores the radio's 300, while leaving the field clamps 512 to 511.
    harness h(portable());
    auto screen = h.open<TRefOscWarpWindow>();
    screen->pttButton()->click();
    h.takeRequests();
    screen->workingField(0)->setText("300");
    screen->workingField(0)->enter();
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 11 300 (2 bytes)"));
    screen->programButton()->click();
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "dekey", "store 11 300 (2 bytes)"));
    EXPECT_EQ(h.radio.storedValue(11, 0), 300u);
    EXPECT_EQ(h.image.getSoftpot(ROW_REF_OSC_WARP, 0), 300);

    screen->workingField(0)->setText("512");
    screen->workingField(0)->enter();
    EXPECT_EQ(messages(h).back(), "Softpot Value (512) is not between 0 and 511");
    EXPECT_EQ(text(screen->workingField(0)), "300") << "what the radio holds";
    screen->workingField(0)->setText("512");
    screen->workingField(0)->leave();
    EXPECT_EQ(text(screen->workingField(0)), "511");
}

// The highest present transmit point is 5000, which shows as 161.000000.
TEST(refOscWarp, TunesAtTheHighestTransmitPoint) {
    harness h(withTxPoints(portable(), {5, 1200, 2400, 3800, 5000, 0, 0}));
    auto screen = h.open<TRefOscWarpWindow>();
    EXPECT_THAT(h.takeRequests(), Contains("pair 5000 5000"));
    EXPECT_EQ(text(screen->frequencyField(0)), "161.000000");
    screen->pttButton()->click();
    EXPECT_EQ(text(screen->statusLine()), "Radio is currently keyed up at 161.000000MHz");
}

// Unlike the VCO screen, the default field stays empty rather than reading "0", and Program sends
// only the serial read.
TEST(refOscWarp, WithoutTransmitPointsProgramLeavesTheDefaultAlone) {
    harness h(withTxPoints(portable(), {0, 0, 0, 0, 0, 0, 0}));
    auto screen = h.open<TRefOscWarpWindow>();
    EXPECT_EQ(text(screen->frequencyField(0)), "UNSUPPORTED");
    EXPECT_FALSE(screen->spinner(0)->isEnabled());
    h.takeRequests();
    screen->programButton()->click();
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial"));
    EXPECT_EQ(text(screen->defaultField(0)), "");
}

// ---- Signalling deviations ---------------------------------------------------------------

TEST(signalling, EachScreenTunesAtItsOwnPoint) {
    // Each screen's channel request must be the last one sent while opening, and Program must send
    // "dekey" and that same channel request again.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TuningScreen>(harness&)> open;
        const char* channel;
        const char* frequency;
    };
    const Case cases[] = {
        {"DTMF", [](harness& h) { return std::unique_ptr<TuningScreen>(h.open<TDTMFWindow>()); },
         "pair 2400 5", "148.000000"},
        {"VYS1200", [](harness& h) { return std::unique_ptr<TuningScreen>(h.open<TVYS1200Window>()); },
         "pair 3800 3800", "155.000000"},
        {"MPT1327", [](harness& h) { return std::unique_ptr<TuningScreen>(h.open<TMPT1200Window>()); },
         "pair 3800 3800", "155.000000"},
        {"Select5", [](harness& h) { return std::unique_ptr<TuningScreen>(h.open<TSelect5Window>()); },
         "pair 5000 5000", "161.000000"},
        {"HST", [](harness& h) { return std::unique_ptr<TuningScreen>(h.open<THSSWindow>()); },
         "pair 5000 7595", "161.000000"},
    };
    // Only transmit points 2400, 3800 and 5000 are present.
    harness h(withTxPoints(portable(), {0, 0, 2400, 3800, 5000, 0, 0}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = c.open(h);
        EXPECT_EQ(h.takeRequests().back(), c.channel);
        EXPECT_EQ(text(screen->frequencyField(0)), c.frequency);
        screen->pttButton()->click();
        EXPECT_EQ(text(screen->statusLine()),
                  std::string("Radio is currently keyed up at ") + c.frequency + "MHz");
        screen->programButton()->click();
        EXPECT_THAT(h.takeRequests(), IsSupersetOf({"dekey", c.channel}));
        screen.reset();
        h.takeRequests();
    }
}

// The middle of F1 and F7 is F4; a radio without F3 to F6 has no F4, yet it
// has transmit points: the screen tunes at the present point nearest the
// middle, F2 (of two as near, the lower one).
TEST(signalling, AnAbsentMiddlePointGivesWayToThePresentPointNearestIt) {
    harness h(withTxPoints(portable(), {2400, 3800, 0, 0, 0, 0, 5000}));
    for (const bool mpt : {false, true}) {
        SCOPED_TRACE(mpt ? "MPT1327" : "VYS1200");
        std::unique_ptr<TuningScreen> screen;
        if (mpt)
            screen = h.open<TMPT1200Window>();
        else
            screen = h.open<TVYS1200Window>();
        // The points count from 1, so 2 is the second listed point, 3800.
        EXPECT_EQ(screen->selectedPoint(), 2);
        EXPECT_EQ(text(screen->frequencyField(0)), "155.000000");
        EXPECT_TRUE(screen->slider(0)->isEnabled());
        // Only the prefix is checked, since the second value of the pair is not fixed here; rfind
        // at position 0 equal to 0 means the request starts with it.
        EXPECT_EQ(h.takeRequests().back().rfind("pair 3800 ", 0), 0u);
        QTest::mouseClick(screen->pttButton(), Qt::LeftButton);
        EXPECT_EQ(text(screen->statusLine()), "Radio is currently keyed up at 155.000000MHz");
        screen.reset();
        h.takeRequests();
    }
}

// With no transmit points, DTMF cannot tune: Program sends only the serial read and its default
// field reads "0". HST still opens at 136.000000 with "pair 0 7595" and stores its default 16.
TEST(signalling, WithoutTransmitPointsOnlyHSTStillTunes) {
    harness h(withTxPoints(portable(), {0, 0, 0, 0, 0, 0, 0}));
    {
        auto dtmf = h.open<TDTMFWindow>();
        EXPECT_EQ(text(dtmf->frequencyField(0)), "UNSUPPORTED");
        EXPECT_FALSE(dtmf->slider(0)->isEnabled());
        EXPECT_FALSE(dtmf->workingField(0)->isEnabled());
        h.takeRequests();
        dtmf->programButton()->click();
        EXPECT_THAT(h.takeRequests(), ElementsAre("serial"));
        EXPECT_EQ(text(dtmf->defaultField(0)), "0");
    }
    h.takeRequests();
    auto hst = h.open<THSSWindow>();
    EXPECT_EQ(text(hst->frequencyField(0)), "136.000000");
    EXPECT_THAT(h.takeRequests(), Contains("pair 0 7595"));
    EXPECT_TRUE(hst->slider(0)->isEnabled());
    hst->programButton()->click();
    EXPECT_THAT(h.takeRequests(), Contains("store 16 16"));
}

// The fault is injected while the screen is still open and keyed, so the requests sent as it
// closes at the closing brace fail. VYS1200 reports the communication error on closing; DTMF shows
// nothing.
TEST(signalling, ClosingVYS1200OnASilentRadioReportsTheFailureDTMFDoesNot) {
    harness h(portable());
    {
        auto vys = h.open<TVYS1200Window>();
        vys->pttButton()->click();
        h.presenter.shown.clear();
        h.radio.injectFault(sim::faultRule::parse("nak:times=always"));
    }
    EXPECT_THAT(messages(h), ElementsAre("Radio Communication Error!!"));
    // Clears the fault so the DTMF screen opens and keys normally.
    h.radio.clearFaults();
    {
        auto dtmf = h.open<TDTMFWindow>();
        dtmf->pttButton()->click();
        h.presenter.shown.clear();
        h.radio.injectFault(sim::faultRule::parse("nak:times=always"));
    }
    EXPECT_TRUE(messages(h).empty());
}
