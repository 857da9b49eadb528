// The K and M screen of mobile radios: the predicted powers at setup, the
// keying with the DAC of the field chosen last, Program's computation for
// both scale sets, its check of every point before anything is sent, and the
// outcomes on the status line.
#include "screenHarness.h"

#include "model/radiomodel.h"
#include "screens/TKMPowerEditBox.h"
#include "screens/TMobilePowerTuneHI.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace screentest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Requests = std::vector<std::string>;
constexpr auto P1 = TMobilePowerTuneHI::POWER_1;
constexpr auto P2 = TMobilePowerTuneHI::POWER_2;

// The mobile radio (group F) with DAC 1 = 200 and DAC 2 = 100.
sim::radioProfile mobile(const std::string& model = "V42K7R3AM6") {
    sim::radioProfile p = withModel(sim::radioProfile::builtIn("mobile"), model);
    p.dacDefaults = {200, 100};
    return p;
}

std::unique_ptr<TMobilePowerTuneHI> openScreen(harness& h) {
    loadMobileKM(h);
    auto screen = h.open<TMobilePowerTuneHI>();
    h.takeRequests();
    h.presenter.shown.clear();
    return screen;
}

void type(TMobilePowerTuneHI& s, int point, const char* power1, const char* power2) {
    s.power(point, P1)->setText(QString::fromLatin1(power1));
    s.power(point, P2)->setText(QString::fromLatin1(power2));
}

std::string status(const TMobilePowerTuneHI& s) {
    return s.statusLine()->text().toStdString();
}

std::string pair(const harness& h, int n) {
    return "pair " + std::to_string(h.profile.txPoints[static_cast<std::size_t>(n - 1)]) + " " +
           std::to_string(h.profile.rxPoints[static_cast<std::size_t>(n - 1)]);
}

} // namespace

TEST(kmPower, OpeningEntersTheLevelTwoPowerTestModeAndShowsThePredictions) {
    harness h(withTxPoints(mobile(), {20, 2200, 0, 6700, 8800, 11000, 13380}));
    loadMobileKM(h);
    // F1 stores K 44 and M 50: at 200 and 100 a group F radio gives 3.04^2 and 5.04^2 W.
    h.image.setSoftpot(ROW_MOBILE_KM, 44, 0);
    h.image.setSoftpot(ROW_MOBILE_KM, 50, 1);
    auto screen = h.open<TMobilePowerTuneHI>();
    EXPECT_EQ(h.state.openScreenId, 4);
    const int code = bandwidthCodeFromMask(h.profile.spacingMask);
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "test 0 2 " + std::to_string(code),
                                              "test 129 2 " + std::to_string(code), pair(h, 1)));
    EXPECT_EQ(screen->power(1, P1)->text().toStdString(), "9.242");
    EXPECT_EQ(screen->power(1, P2)->text().toStdString(), "25.402");
    EXPECT_EQ(screen->frequencyField(1)->text().toStdString(), "403.100000");
    EXPECT_EQ(screen->frequencyField(3)->text().toStdString(), "UNSUPPORTED");
    for (auto which : {P1, P2}) {
        EXPECT_FALSE(screen->power(3, which)->isEnabled());
        EXPECT_TRUE(screen->power(3, which)->text().isEmpty());
        EXPECT_TRUE(screen->power(2, which)->isEnabled());
    }
    EXPECT_EQ(status(*screen), "Radio is currently dekeyed");
    EXPECT_EQ(screen->pendingDAC(), 200);
}

TEST(kmPower, ProgramComputesKAndMWithTheScalesOfTheRadio) {
    struct Case {
        const char* name;
        const char* model;
        bool groupF;
        const char* power1;
        const char* power2;
        int k, m;
        const char* predicted1; // what the stored pair predicts when the screen opens again
        const char* predicted2;
    };
    const Case cases[] = {
        {"group F", "V42K7R3AM6", true, "9", "25", 44, 50, "9.242", "25.402"},
        {"outside group F", "V48S7R3AM6", false, "25", "9", 153, 50, "25.000", "9.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness h(withTxPoints(mobile(c.model), {20, 2200, 0, 0, 0, 0, 0}));
        ASSERT_EQ(radiomodel().isModelGroupF(h.image), c.groupF);
        auto screen = openScreen(h);
        EXPECT_EQ(screen->scales().groupF, c.groupF);
        type(*screen, 1, c.power1, c.power2);
        type(*screen, 2, c.power1, c.power2);
        screen->programButton()->click();
        const std::string store = "store 17 " + std::to_string(c.k * 256 + c.m) + " (2 bytes)";
        EXPECT_THAT(h.takeRequests(), ElementsAre("serial", pair(h, 1), store, pair(h, 2), store, pair(h, 1)))
            << "back to the point of the field chosen";
        EXPECT_EQ(h.image.getSoftpot(ROW_MOBILE_KM, 0), c.k);
        EXPECT_EQ(h.image.getSoftpot(ROW_MOBILE_KM, 1), c.m);
        EXPECT_EQ(h.radio.storedValue(17, 2), static_cast<std::uint32_t>(c.k * 256 + c.m));
        ASSERT_EQ(h.presenter.shown.size(), 2u);
        EXPECT_EQ(h.presenter.shown[0].message.text, "Commit new softpot values?");
        EXPECT_EQ(h.presenter.shown[0].message.caption, "WARNING");
        EXPECT_EQ(h.presenter.shown[1].message.text,
                  "Softpots have been successfully written to the radio!!");
        EXPECT_EQ(h.presenter.shown[1].message.caption, "NOTE");
        // Absent points were computed from their blank fields and not written.
        EXPECT_EQ(h.image.getSoftpot(ROW_MOBILE_KM, 4), h.profile.softpots.at(17)[0][2] >> 8);

        screen.reset();
        auto again = h.open<TMobilePowerTuneHI>();
        EXPECT_EQ(again->power(2, P1)->text().toStdString(), c.predicted1);
        EXPECT_EQ(again->power(2, P2)->text().toStdString(), c.predicted2);
    }
}

// Every point is checked before the first is sent; the first failing one is named.
TEST(kmPower, AnOutOfRangePointStopsProgramBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        int failing; // 0: every point computes
        const char* message;
    };
    const Case cases[] = {
        {"F4 with a falling power on a group F radio", 4, "Incorrect power measurement in F4!!"},
        {"F1 and F6 both bad: F1 is named", 1, "Incorrect power measurement in F1!!"},
    };
    harness h(mobile());
    auto screen = openScreen(h);
    const int before = h.image.getSoftpot(ROW_MOBILE_KM, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 1; n <= 7; ++n)
            type(*screen, n, "9", "25");
        type(*screen, c.failing, "25", "9");
        if (c.failing == 1)
            type(*screen, 6, "25", "9");
        h.presenter.shown.clear();
        screen->programButton()->click();
        EXPECT_THAT(h.takeRequests(), IsEmpty());
        ASSERT_EQ(h.presenter.shown.size(), 2u);
        EXPECT_EQ(h.presenter.shown[1].message.text, c.message);
        EXPECT_EQ(h.presenter.shown[1].message.caption, "NOTE");
        EXPECT_EQ(h.presenter.shown[1].message.icon, MessageIcon::Exclamation);
        EXPECT_EQ(h.image.getSoftpot(ROW_MOBILE_KM, 0), before);
    }
    // Cancel of the question: nothing is computed, nothing is sent.
    h.presenter.shown.clear();
    h.presenter.answers.push_back(MessageAnswer::Cancel);
    screen->programButton()->click();
    EXPECT_THAT(h.takeRequests(), IsEmpty());
    EXPECT_EQ(h.presenter.shown.size(), 1u);
}

// Keyed from Power 1 of F2, the Power 2 field of F2 switches the DAC and keeps
// the radio keyed; a field of F3 dekeys and moves the channel.
TEST(kmPower, KeyingUsesTheDACOfTheFieldChosenLast) {
    harness h(mobile());
    auto screen = openScreen(h);
    screen->onPowerFieldFocus(TMobilePowerTuneHI::fieldNumber(2, P1));
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", pair(h, 2)));
    screen->pttButton()->click();
    EXPECT_THAT(h.takeRequests(), ElementsAre("key", "live 6 127", "live 0 200"));
    EXPECT_TRUE(screen->isKeyed());
    EXPECT_EQ(status(*screen), "Radio is currently keyed up at 414.000000MHz");

    screen->onPowerFieldFocus(TMobilePowerTuneHI::fieldNumber(2, P2));
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 0 100"));
    EXPECT_TRUE(screen->isKeyed());
    EXPECT_EQ(status(*screen), "Radio is currently keyed up at 414.000000MHz");

    screen->onPowerFieldFocus(TMobilePowerTuneHI::fieldNumber(3, P2));
    EXPECT_THAT(h.takeRequests(), ElementsAre("dekey", "serial", pair(h, 3)));
    EXPECT_FALSE(screen->isKeyed());
    EXPECT_EQ(status(*screen), "Radio is currently dekeyed");
    screen->pttButton()->click();
    EXPECT_THAT(h.takeRequests(), ElementsAre("key", "live 6 127", "live 0 100"));
    EXPECT_EQ(status(*screen), "Radio is currently keyed up at 425.000000MHz");
    screen->pttButton()->click();
    EXPECT_THAT(h.takeRequests(), ElementsAre("dekey"));
    EXPECT_TRUE(h.presenter.shown.empty());
}

// The focus chosen by the technician tells the screen; the focus returning
// from a message box or another window, or handed to the first field when
// the frame is activated, does not.
TEST(kmPower, OnlyAChosenFocusReachesTheScreen) {
    harness h(mobile());
    auto screen = openScreen(h);
    const auto focus = [&](Qt::FocusReason reason) {
        QFocusEvent event(QEvent::FocusIn, reason);
        QApplication::sendEvent(screen->power(5, P2), &event);
        return h.takeRequests();
    };
    EXPECT_THAT(focus(Qt::ActiveWindowFocusReason), IsEmpty());
    EXPECT_THAT(focus(Qt::PopupFocusReason), IsEmpty());
    EXPECT_THAT(focus(Qt::OtherFocusReason), IsEmpty()) << "a frame's first field when it is activated";
    EXPECT_THAT(focus(Qt::TabFocusReason), ElementsAre("serial", pair(h, 5)));
    EXPECT_EQ(screen->selectedField(), TMobilePowerTuneHI::fieldNumber(5, P2));
    EXPECT_EQ(screen->pendingDAC(), 100);
}

TEST(kmPower, FailuresAndMismatchGoToTheStatusLine) {
    harness h(mobile());
    auto screen = openScreen(h);
    h.radio.injectFault(sim::faultRule::parse("nak:times=always"));
    screen->pttButton()->click();
    EXPECT_EQ(status(*screen), "Radio Communication Error!!");
    EXPECT_FALSE(screen->isKeyed());
    h.radio.clearFaults();
    h.takeRequests();

    h.image.setSerialNumber("0000000000");
    for (int n = 1; n <= 7; ++n)
        type(*screen, n, "9", "25");
    screen->programButton()->click();
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial"));
    EXPECT_EQ(status(*screen), "Serial No. mismatch!! Please close K&M tuning screen");
    screen->onPowerFieldFocus(1);
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial"));
    // No message box and no re-read: only the commit question was asked.
    ASSERT_EQ(h.presenter.shown.size(), 1u);
    EXPECT_EQ(h.readRadioRuns, 0);
    h.image.setSerialNumber(h.profile.serial);
}

// The writes move the channel from point to point: a keyed radio is dekeyed first.
TEST(kmPower, ProgramDekeysAKeyedRadioFirst) {
    harness h(withTxPoints(mobile(), {20, 0, 0, 0, 0, 0, 0}));
    auto screen = openScreen(h);
    type(*screen, 1, "9", "25");
    screen->pttButton()->click();
    h.takeRequests();
    screen->programButton()->click();
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "dekey", pair(h, 1), "store 17 11314 (2 bytes)"));
    EXPECT_FALSE(screen->isKeyed());
    EXPECT_EQ(status(*screen), "Radio is currently dekeyed");
}

TEST(kmPower, ClosingDekeysAndResets) {
    harness h(mobile());
    auto screen = openScreen(h);
    screen->pttButton()->click();
    h.takeRequests();
    screen->close();
    EXPECT_THAT(h.takeRequests(), ElementsAre("dekey", "reset"));
    EXPECT_EQ(h.state.openScreenId, 0);
}

// The opening reports on the status line, not in a message box. A line
// failure frees the screen number; another radio on the line is named there
// while the opening goes on, as every screen's opening does after its
// mismatch prompt.
TEST(kmPower, OpeningFailuresStayOnTheStatusLine) {
    struct Case {
        const char* name;
        const char* fault;
        bool otherRadio;
        const char* status;
        int openScreenId;
        bool testMode;
    };
    const Case cases[] = {
        {"no answer", "silence:times=always", false, "Radio Communication Error!!", 0, false},
        {"another radio", nullptr, true, "Serial No. mismatch!! Please close K&M tuning screen", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness h(mobile());
        loadMobileKM(h);
        if (c.fault)
            h.radio.injectFault(sim::faultRule::parse(c.fault));
        if (c.otherRadio)
            h.image.setSerialNumber("0000000000");
        auto screen = h.open<TMobilePowerTuneHI>();
        h.radio.clearFaults();
        EXPECT_EQ(status(*screen), c.status);
        EXPECT_EQ(h.state.openScreenId, c.openScreenId);
        EXPECT_TRUE(h.presenter.shown.empty());
        EXPECT_EQ(h.readRadioRuns, 0);
        const auto requests = h.takeRequests();
        EXPECT_EQ(std::count(requests.begin(), requests.end(), "test 129 2 2"), c.testMode ? 1 : 0);
    }
}
