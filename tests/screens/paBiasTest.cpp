// The PA bias screens: their limits and interlock as tables, the opening
// steps of each screen, the toggles in turn with the zeroes they write,
// Program against the limits of the radio type, the 6 V screening of the
// High Power and Low Power commands and the supply note of the default
// screens.
#include "screenHarness.h"

#include "screens/TVeltraEditBox.h"
#include "screens/TVeltraSpinner.h"
#include "screens/paBiasScreening.h"
#include "screens/tuningScreens.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

using namespace screentest;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Not;

namespace {

using R = paBiasRow;
using Requests = std::vector<std::string>;

// Returned by value, so each test can edit its own copy of the built-in profile without affecting
// the next test.
sim::radioProfile portable() {
    return sim::radioProfile::builtIn("portable");
}

// A radio that takes full transmit power live at any point, as the opening
// steps of some models write it.
sim::radioProfile withFullPower(sim::radioProfile p) {
    // Index 0 takes the "live 0 255" write that several opening sequences end with, so a limit of
    // 255 lets that write pass instead of being refused.
    p.limits[0] = 255;
    // The profile is taken and returned by value, so calls nest, as in
    // withFullPower(withModel(portable(), model)).
    p.unsupportedTypes.insert(28); // no highest power per point
    return p;
}

// Asks every row's toggle button, present or not. A set makes the comparisons ignore order.
std::set<R> enabledToggles(const TPABiasScreen& screen) {
    std::set<R> on;
    for (R row : ALL_PA_BIAS_ROWS)
        if (screen.toggleButton(row)->isEnabled())
            on.insert(row);
    return on;
}

// Converting to std::string lets EXPECT_EQ compare against string literals and print readable
// values on failure.
std::string text(const QLineEdit* field) {
    return field->text().toStdString();
}

// A value chosen with the spinner without sending it (the radio would refuse
// a live value above its own range).
void choose(TPABiasScreen& screen, R row, int value) {
    // The spinner position and the working field text are set together so the screen shows one
    // consistent value. Neither call is an Enter press or a spinner click, the two actions that
    // send a live write in SpinnerAndEnterWriteTheRowLive.
    screen.spinner(row)->setPosition(value);
    screen.workingField(row)->setText(QString::number(value));
}

} // namespace

// ---- Rules ----------------------------------------------------------------------------------

TEST(PaBiasRules, RangesAndProgramLimitsByRowAndRadioType) {
    // fieldMaximum is what the row's spinner allows on any radio; programLimit is what Program
    // accepts for a radio type. BIAS_2, for example, can be spun to 255 on every type, but type 1
    // programs at most 127 and type 2 up to 255. BIAS_3 on type 3 drops back to 127.
    struct Case {
        R row;
        int radioType;
        int fieldMaximum;
        int programLimit;
    };
    const Case cases[] = {
        {R::VOLTAGE, 1, 127, 127}, {R::VOLTAGE, 2, 127, 127}, {R::BIAS_1, 1, 127, 127},
        {R::BIAS_1, 2, 127, 127},  {R::BIAS_2, 1, 255, 127},  {R::BIAS_2, 2, 255, 255},
        {R::BIAS_3, 1, 255, 127},  {R::BIAS_3, 2, 255, 255},  {R::BIAS_3, 3, 255, 127},
    };
    for (const Case& c : cases) {
        // All cases share one assertion site, so the trace names the failing row and type.
        SCOPED_TRACE("row " + std::to_string(rowIndex(c.row)) + ", radio type " +
                     std::to_string(c.radioType));
        EXPECT_EQ(paBiasFieldMaximum(c.row), c.fieldMaximum);
        EXPECT_EQ(paBiasProgramLimit(c.row, c.radioType), c.programLimit);
    }
}

TEST(PaBiasRules, SoftpotsZeroedWhenARowIsSwitchedOn) {
    using F = paBiasFamily;
    // Rows are listed in screen order. The expected vectors are compared with ==, so the zeroing
    // order counts as well as the set of rows.
    const std::vector<R> all{R::VOLTAGE, R::BIAS_1, R::BIAS_2, R::BIAS_3};
    const std::vector<R> biases{R::BIAS_1, R::BIAS_2, R::BIAS_3};
    // Switching on the voltage row zeroes the voltage and all three biases in both families.
    EXPECT_EQ(paBiasZeroedOnSwitchOn(F::HIGH_POWER, R::VOLTAGE), all);
    EXPECT_EQ(paBiasZeroedOnSwitchOn(F::LOW_POWER, R::VOLTAGE), all);
    // In the high-power family, any bias zeroes all three biases but leaves the voltage alone.
    for (R row : {R::BIAS_1, R::BIAS_2, R::BIAS_3})
        EXPECT_EQ(paBiasZeroedOnSwitchOn(F::HIGH_POWER, row), biases);
    // In the low-power family, bias 1 zeroes only itself. The screen test sees this as the single
    // "live 18 0".
    EXPECT_EQ(paBiasZeroedOnSwitchOn(F::LOW_POWER, R::BIAS_1), std::vector<R>{R::BIAS_1});
}

// present holds one flag per row in the order voltage, bias 1, bias 2, bias 3. With
// VOLTAGE_OR_FIRST_BIAS only the first present row opens. With EVERY_BIAS each present bias opens,
// so {false, true, false, true} gives bias 1 and bias 3.
TEST(PaBiasRules, TogglesOfferedAtOpening) {
    struct Case {
        const char* name;
        std::array<bool, PA_BIAS_ROWS> present;
        toggleStart start;
        std::set<R> enabled;
    };
    const auto first = toggleStart::VOLTAGE_OR_FIRST_BIAS;
    const Case cases[] = {
        {"voltage row first", {true, true, true, true}, first, {R::VOLTAGE}},
        {"no voltage row: the first bias", {false, true, true, true}, first, {R::BIAS_1}},
        {"no voltage row, no bias 1", {false, false, true, true}, first, {R::BIAS_2}},
        {"default screen: every bias",
         {false, true, false, true},
         toggleStart::EVERY_BIAS,
         {R::BIAS_1, R::BIAS_3}},
    };
    for (const Case& c : cases) {
        // The interlock is built from presence and start mode alone, with no screen, so these
        // rules are checked apart from any widget.
        const paBiasInterlock interlock(c.present, c.start);
        std::set<R> enabled;
        for (R row : ALL_PA_BIAS_ROWS)
            if (interlock.enabled(row))
                enabled.insert(row);
        EXPECT_EQ(enabled, c.enabled) << c.name;
    }
}

TEST(PaBiasRules, AnAbsentBiasDoesNotHoldBackTheNextOne) {
    // The voltage row is present, bias 1 is absent, and biases 2 and 3 are present.
    paBiasInterlock interlock({true, false, true, true}, toggleStart::VOLTAGE_OR_FIRST_BIAS);
    // press returns true for an enabled row that is off. The caller then confirms the switch-on
    // with switchedOn as a separate step.
    ASSERT_TRUE(interlock.press(R::VOLTAGE));
    interlock.switchedOn(R::VOLTAGE);
    // A press on a row that is already on returns false. Switching it off is its own call,
    // switchOff.
    EXPECT_FALSE(interlock.press(R::VOLTAGE));
    interlock.switchOff(R::VOLTAGE);
    // Once the voltage row has been visited, the next present row (bias 2) opens and the absent
    // bias 1 is skipped.
    EXPECT_TRUE(interlock.enabled(R::BIAS_2));
    EXPECT_FALSE(interlock.enabled(R::BIAS_3)); // bias 2 not visited yet
    EXPECT_FALSE(interlock.enabled(R::BIAS_1)); // absent
}

// ---- Opening --------------------------------------------------------------------------------

TEST(PaBiasScreen, OpeningStepsOfEachScreen) {
    using Opener = std::function<std::unique_ptr<TPABiasScreen>(harness&)>;
    // Each opener builds one screen class through the harness, so one case table can cover all
    // five screens.
    const Opener high = [](harness& h) { return h.open<TPABiasHighVoltageWindow>(); };
    const Opener rx = [](harness& h) { return h.open<TPABiasRxModeWindow>(); };
    const Opener low = [](harness& h) { return h.open<TPABiasLowVoltageWindow>(); };
    const Opener highDefault = [](harness& h) { return h.open<TPABiasHighVoltageWindowDefault>(); };
    const Opener lowDefault = [](harness& h) { return h.open<TPABiasLowVoltageWindowDefault>(); };
    // number is the screen id the harness state should report once the screen is open.
    struct Case {
        const char* name;
        const char* model;
        std::uint16_t frequencyBase; // x 25 kHz
        Opener open;
        int number;
        Requests requests;
    };
    // Channels count 5 kHz steps from the base: 136 MHz (5440) or 403 MHz (16120).
    const Case cases[] = {
        {"high power, not group F", "T31S4NK1C7", 5440, high, 11, {"serial", "test 9 0 2"}},
        {"high power, groups F and T, band letter: 500 MHz",
         "V42S7R3AM6",
         16120,
         high,
         11,
         {"serial", "test 9 2 2", "channel 19400", "key", "live 20 0", "live 0 255"}},
        {"high power, groups F and T: 200 MHz",
         "V42K7R3AM6",
         5440,
         high,
         11,
         {"serial", "test 9 2 2", "channel 12800", "key", "live 20 0", "live 0 255"}},
        {"high power, group F only", "V42A7R3AC6", 5440, high, 11, {"serial", "key", "live 0 255"}},
        {"receive mode, group I: 200 MHz",
         "V42R7R3AM6",
         5440,
         rx,
         11,
         {"serial", "test 0 2 2", "test 9 2 2", "channel 12800", "live 20 0", "live 0 255"}},
        {"receive mode, group K: 174 MHz",
         "V42K7R3AM6",
         5440,
         rx,
         11,
         {"serial", "test 9 2 2", "channel 7600", "live 20 0", "live 27 0", "live 0 255"}},
        {"receive mode, other radios", "T31S4NK1C7", 5440, rx, 11, {"serial"}},
        {"low power", "T31S4NK1C7", 5440, low, 12, {"serial", "test 9 2 2"}},
        {"high power default", "T31S4NK1C7", 5440, highDefault, 36, {"serial", "dekey", "reset"}},
        {"low power default", "T31S4NK1C7", 5440, lowDefault, 37, {"serial", "dekey", "reset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // withModel sets the model string, which picks the case's branch. withFullPower lets the
        // closing "live 0 255" pass.
        auto profile = withFullPower(withModel(portable(), c.model));
        // For example, base 5440 is 5440 × 25 kHz = 136 MHz, and channel 12800 adds 12800 × 5 kHz
        // = 64 MHz, giving the 200 MHz case. Base 16120 (403 MHz) plus 19400 × 5 kHz (97 MHz)
        // gives 500 MHz.
        profile.frequencyBase = c.frequencyBase;
        harness h(profile);
        auto screen = c.open(h);
        // Ids seen here: 11 for high power and receive mode, 12 for low power, 36 and 37 for the
        // two default screens.
        EXPECT_EQ(h.state.openScreenId, c.number);
        // takeRequests returns the requests since the harness opened, starting with the serial
        // read. The default screens dekey and reset rather than entering a test mode.
        EXPECT_EQ(h.takeRequests(), c.requests);
        // No case shows a message while opening.
        EXPECT_TRUE(h.presenter.shown.empty());
    }
}

TEST(PaBiasScreen, RowsFieldsAndNoteOfAMobileRadio) {
    // The mobile profile gives a radio type whose bias 2 and 3 ranges differ from bias 1, so the
    // screen carries two note lines.
    harness h(sim::radioProfile::builtIn("mobile"));
    auto screen = h.open<TPABiasHighVoltageWindowDefault>();
    EXPECT_EQ(screen->caption(), "PA Bias Default (High Power)");
    // Without a voltage row, the row's toggle is also hidden from the screen.
    EXPECT_FALSE(screen->rowPresent(R::VOLTAGE)) << "a default screen has no voltage row";
    EXPECT_FALSE(screen->toggleButton(R::VOLTAGE)->isVisibleTo(screen.get()));
    // The default screen opens with EVERY_BIAS, so all three biases can be switched on at once.
    EXPECT_EQ(enabledToggles(*screen), (std::set<R>{R::BIAS_1, R::BIAS_2, R::BIAS_3}));
    // Default fields show the softpots stored in the image: 70, 76 and 84 for the mobile profile.
    EXPECT_EQ(text(screen->defaultField(R::BIAS_1)), "70");
    EXPECT_EQ(text(screen->defaultField(R::BIAS_2)), "76");
    EXPECT_EQ(text(screen->defaultField(R::BIAS_3)), "84");
    // Matches paBiasFieldMaximum(BIAS_2) from the rules table.
    EXPECT_EQ(screen->spinner(R::BIAS_2)->maximum(), 255);
    // A working field stays disabled until its row's toggle is switched on.
    EXPECT_FALSE(screen->workingField(R::BIAS_2)->isEnabled());
    EXPECT_EQ(screen->noteLabel()->text(), "Note : Voltage and Bias 1 softpot values range from 0-127");
    ASSERT_NE(screen->secondNoteLabel(), nullptr);
    EXPECT_EQ(screen->secondNoteLabel()->text(), "           Bias 2 and 3 softpot values range from 0-255");

    // The portable low-voltage screen has a different layout: bias 2 is absent and one note line
    // covers every row's 0-127 range, so the second label does not exist.
    harness p(portable());
    auto low = p.open<TPABiasLowVoltageWindow>();
    EXPECT_EQ(text(low->defaultField(R::BIAS_1)), "58") << "the low-voltage cell";
    EXPECT_FALSE(low->rowPresent(R::BIAS_2));
    EXPECT_EQ(low->noteLabel()->text(), "Note : Valid Softpot values will range from 0-127");
    EXPECT_EQ(low->secondNoteLabel(), nullptr);
}

// ---- Toggles --------------------------------------------------------------------------------

TEST(PaBiasScreen, TogglesOpenInTurnAndZeroTheBiases) {
    // A fresh harness with the portable profile opens the high-voltage screen, which has the
    // voltage row.
    harness h(portable());
    auto screen = h.open<TPABiasHighVoltageWindow>();
    ASSERT_TRUE(screen->rowPresent(R::VOLTAGE));
    // Opening requests are discarded so that each later check sees only what one press sent.
    h.takeRequests();
    EXPECT_EQ(enabledToggles(*screen), std::set<R>{R::VOLTAGE});

    const auto press = [&](R row) { screen->toggleButton(row)->click(); };
    // The serial read comes first, then zeroes for types 6, 18, 20 and 27, which are the voltage,
    // bias 1, bias 2 and bias 3 rows in that order.
    press(R::VOLTAGE);
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 6 0", "live 18 0", "live 20 0", "live 27 0"));
    // While a row is on, its own toggle is the only one enabled, so it can be switched off but no
    // other row can open.
    EXPECT_EQ(enabledToggles(*screen), std::set<R>{R::VOLTAGE});
    EXPECT_TRUE(screen->workingField(R::VOLTAGE)->isEnabled());
    press(R::VOLTAGE);
    EXPECT_TRUE(h.takeRequests().empty()) << "switching off sends nothing";
    EXPECT_FALSE(screen->workingField(R::VOLTAGE)->isEnabled());
    // Switching off unlocks the next row and leaves the visited voltage row available.
    EXPECT_EQ(enabledToggles(*screen), (std::set<R>{R::VOLTAGE, R::BIAS_1}));

    press(R::BIAS_1);
    // A high-power bias zeroes the three biases (18, 20, 27) but not the voltage (6).
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 18 0", "live 20 0", "live 27 0"));
    press(R::BIAS_1);
    EXPECT_EQ(enabledToggles(*screen), (std::set<R>{R::VOLTAGE, R::BIAS_1, R::BIAS_2}));

    // Before switch-on the working field holds the image value. Switch-on then writes 0 to both
    // the field and the spinner.
    EXPECT_EQ(text(screen->workingField(R::BIAS_2)), "72") << "the stored value until switched on";
    press(R::BIAS_2);
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 18 0", "live 20 0", "live 27 0"));
    EXPECT_EQ(text(screen->workingField(R::BIAS_2)), "0");
    EXPECT_EQ(screen->spinner(R::BIAS_2)->position(), 0);
    EXPECT_TRUE(screen->spinner(R::BIAS_2)->isEnabled());
    // With bias 2 on, even the rows already visited are locked.
    EXPECT_EQ(enabledToggles(*screen), std::set<R>{R::BIAS_2});
    press(R::BIAS_2);
    // After the last visited row is switched off, every row up to the next one (bias 3) is open.
    EXPECT_EQ(enabledToggles(*screen), (std::set<R>{R::VOLTAGE, R::BIAS_1, R::BIAS_2, R::BIAS_3}));
    EXPECT_EQ(text(screen->defaultField(R::BIAS_2)), "72") << "only Program changes the stored value";
    // Live writes never reach the image; getSoftpot still returns the stored 72.
    EXPECT_EQ(h.image.getSoftpot(ROW_PA_BIAS, 2), 72);
}

TEST(PaBiasScreen, SpinnerAndEnterWriteTheRowLive) {
    harness h(portable());
    // The low-voltage screen is the low-power family, so its bias 1 zeroes only itself.
    auto screen = h.open<TPABiasLowVoltageWindow>();
    screen->toggleButton(R::VOLTAGE)->click();
    h.takeRequests();
    // The voltage was zeroed at switch-on, so one spinner step up sends 0 + 1, as "live 6 1".
    screen->spinner(R::VOLTAGE)->click(+1);
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 6 1"));
    screen->toggleButton(R::VOLTAGE)->click();
    screen->toggleButton(R::BIAS_1)->click();
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 18 0"))
        << "the low-power bias 1 zeroes itself only";
    // Enter sends the typed value live, and the spinner moves to match it.
    screen->workingField(R::BIAS_1)->setText("45");
    screen->workingField(R::BIAS_1)->enter();
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 18 45"));
    EXPECT_EQ(screen->spinner(R::BIAS_1)->position(), 45);
    // 58 is the value the screen opened with; neither the spinner nor Enter stores anything.
    EXPECT_EQ(h.image.getSoftpot(ROW_PA_BIAS, 1), 58) << "nothing stored";
}

TEST(PaBiasScreen, ABiasTheRadioDoesNotHaveIsZeroedWithoutAnError) {
    auto profile = portable();
    // Marking type 27 unsupported removes the bias 3 row from the default screen.
    profile.unsupportedTypes.insert(27);
    harness h(profile);
    auto screen = h.open<TPABiasHighVoltageWindowDefault>();
    ASSERT_FALSE(screen->rowPresent(R::BIAS_3));
    h.takeRequests();
    screen->toggleButton(R::BIAS_2)->click();
    // The zero for type 27 is still sent even though the row is absent, and the refusal shows no
    // message.
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 18 0", "live 20 0", "live 27 0"));
    EXPECT_TRUE(h.presenter.shown.empty());
    // The toggle still counts as switched on after the refused write.
    EXPECT_TRUE(screen->interlock().isOn(R::BIAS_2));
}

TEST(PaBiasScreen, AnotherRadioOnTheLineIsReadBeforeAnythingIsZeroed) {
    harness h(portable());
    auto screen = h.open<TPABiasHighVoltageWindow>();
    // The simulated radio's serial and a type-18 softpot are changed after opening. The next
    // serial read then differs from the one the screen was opened with.
    h.radio.withState([](sim::radioState& s) {
        s.radio.serial = "752TKL9999";
        s.radio.softpots[18][0][0] = 99;
    });
    h.takeRequests();
    // Answering Ok to the mismatch question leads to exactly one read of the new radio.
    h.presenter.answers = {MessageAnswer::Ok};
    screen->toggleButton(R::VOLTAGE)->click();
    // The mismatch stops the press after the serial read, before any zero is written.
    EXPECT_EQ(h.takeRequests(), Requests{"serial"}) << "nothing written";
    ASSERT_FALSE(h.presenter.shown.empty());
    EXPECT_EQ(h.presenter.shown[0].message.text, "Serial No. Mismatch!! Read in new radio?");
    EXPECT_EQ(h.readRadioRuns, 1);
    // 99 comes from the re-read radio, so the default fields are refilled from the new image.
    EXPECT_EQ(text(screen->defaultField(R::BIAS_1)), "99") << "the fields show the radio read";
    EXPECT_FALSE(screen->interlock().isOn(R::VOLTAGE));
    // The toggle stays off and enabled, so a second press starts the check again.
    EXPECT_TRUE(screen->toggleButton(R::VOLTAGE)->isEnabled()) << "pressing again tries again";
}

// ---- Program --------------------------------------------------------------------------------

TEST(PaBiasScreen, ProgramChecksEachBiasAgainstTheLimitOfTheRadioType) {
    // stores lists the store requests expected after the serial read, in order. bias2After is what
    // the image and default field must hold afterwards.
    struct Case {
        const char* name;
        const char* profile;
        int bias2;
        int bias3;
        Requests stores;
        const char* message;
        int bias2After; // in the image and the default field
    };
    // Both messages are compared exactly as the screen spells them.
    const char* aborted = "Program softpots aborted for PA Bias High Power!! Illegal softpot value";
    const char* committed = "PA Bias High softpot values commited !!";
    // Portable refuses 200 on bias 2 while mobile accepts it, which fits the radio-type limits of
    // 127 and 255 in the rules table. Stores run bias 1, then bias 2, then bias 3 and stop at the
    // first refusal. In the second case bias 2's 100 is already stored when bias 3's 200 aborts,
    // so bias2After is 100.
    const Case cases[] = {
        {"portable: bias 2 of 200 refused", "portable", 200, 80, {"store 18 64"}, aborted, 72},
        {"portable: bias 3 refused after bias 2",
         "portable",
         100,
         200,
         {"store 18 64", "store 20 100"},
         aborted,
         100},
        {"mobile: bias 2 of 200 programmed",
         "mobile",
         200,
         84,
         {"store 18 70", "store 20 200", "store 27 84"},
         committed,
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = sim::radioProfile::builtIn(c.profile);
        // With the radio's own limits raised, any refusal must come from the screen's check.
        profile.limits[20] = 255; // the radio would take it: the screen decides
        profile.limits[27] = 255;
        harness h(profile);
        auto screen = h.open<TPABiasHighVoltageWindowDefault>();
        choose(*screen, R::BIAS_2, c.bias2);
        choose(*screen, R::BIAS_3, c.bias3);
        h.takeRequests();
        screen->programButton()->click();

        // Each Program starts with the serial read, followed by the stores.
        Requests expected{"serial"};
        expected.insert(expected.end(), c.stores.begin(), c.stores.end());
        EXPECT_EQ(h.takeRequests(), expected);
        // The first message asks for confirmation; the second reports the outcome.
        ASSERT_EQ(h.presenter.shown.size(), 2u);
        EXPECT_EQ(h.presenter.shown[0].message.text, "Commit new softpot value?");
        EXPECT_EQ(h.presenter.shown[1].message.text, c.message);
        // An abort is captioned ERROR and a commit NOTE.
        EXPECT_EQ(h.presenter.shown[1].message.caption, c.message == aborted ? "ERROR" : "NOTE");
        EXPECT_EQ(h.image.getSoftpot(ROW_PA_BIAS, 2), c.bias2After);
        EXPECT_EQ(text(screen->defaultField(R::BIAS_2)), std::to_string(c.bias2After));
    }
}

TEST(PaBiasScreen, LowPowerProgramTakesTheWorkingField) {
    struct Case {
        const char* typed;
        Requests stores;
        const char* message;
        const char* caption;
        int stored;
    };
    // 45 is within 0-127 and is stored. 200 is over the limit, so nothing is stored and 58
    // remains. An empty field gets its own NOTE and also stores nothing.
    const Case cases[] = {
        {"45", {"store 18 45"}, "PA Bias Low softpot values commited !!", "NOTE", 45},
        {"200", {}, "Program softpots aborted for PA Bias Low Power!! Illegal softpot value", "ERROR", 58},
        {"", {}, "Please enter a valid PA Bias Low Power softpot value!!", "NOTE", 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        harness h(portable());
        auto screen = h.open<TPABiasLowVoltageWindow>();
        screen->workingField(R::BIAS_1)->setText(QString::fromLatin1(c.typed));
        h.takeRequests();
        // program() is called directly, so the check runs the same way as through the button.
        screen->program();
        Requests expected{"serial"};
        expected.insert(expected.end(), c.stores.begin(), c.stores.end());
        EXPECT_EQ(h.takeRequests(), expected);
        ASSERT_EQ(h.presenter.shown.size(), 2u);
        EXPECT_EQ(h.presenter.shown[0].message.text, "Commit new softpot value? Softpot Value Range (0-127)");
        EXPECT_EQ(h.presenter.shown[1].message.text, c.message);
        EXPECT_EQ(h.presenter.shown[1].message.caption, c.caption);
        // The image and the default field change together, and only on a commit.
        EXPECT_EQ(h.image.getSoftpot(ROW_PA_BIAS, 1), c.stored);
        EXPECT_EQ(text(screen->defaultField(R::BIAS_1)), std::to_string(c.stored));
    }
}

// ---- The High Power and Low Power commands ---------------------------------------------

TEST(PaBiasCommand, SixVoltScreening) {
    // texts lists every message in order. number is the final screen id, and help says whether a
    // default-screen help context was raised.
    struct Case {
        const char* name;
        const char* profile;
        paBiasLevel level;
        std::vector<MessageAnswer> answers;
        std::vector<std::string> texts;
        const char* caption; // of the screen shown; nullptr: none
        int number;
        bool help;
        Requests requests;
        // No case sets portBusy, so occupyPort always receives false here.
        bool portBusy = false;
    };
    const char* sixVolt = "PCIC SCREENING\n\nSet Supply Voltage to 6V";
    const char* current = "Is Current Drawn of the Radio > 100mA?";
    const char* clear = "You are clear to proceed for PA Bias Tuning.\nPlease Set Supply Voltage to 7.5V";
    using A = MessageAnswer;
    // Cancel at 6 V opens nothing. Yes to the current question opens the normal screen, closes it,
    // then opens the default screen with help. No gives the clear message and keeps the normal
    // screen. The mobile radio skips all three questions.
    const Case cases[] = {
        {"cancel at 6 V", "portable", paBiasLevel::HIGH_POWER, {A::Cancel}, {sixVolt}, nullptr, 0, false, {}},
        {"too much current: the default screen",
         "portable",
         paBiasLevel::HIGH_POWER,
         {A::Ok, A::Yes},
         {sixVolt, current},
         "PA Bias Default (High Power)",
         36,
         true,
         // normal screen at 6 V, its closing, then the default screen's opening
         {"serial", "test 9 0 2", "dekey", "reset", "serial", "dekey", "reset"}},
        {"current fine: the normal screen",
         "portable",
         paBiasLevel::HIGH_POWER,
         {A::Ok, A::No},
         {sixVolt, current, clear},
         "PA Bias Voltage High Power",
         11,
         false,
         {"serial", "test 9 0 2"}},
        {"low power, too much current",
         "portable",
         paBiasLevel::LOW_POWER,
         {A::Ok, A::Yes},
         {sixVolt, current},
         "PA Bias Default (Low Power)",
         37,
         true,
         {"serial", "test 9 2 2", "dekey", "reset", "serial", "dekey", "reset"}},
        {"mobile high power: no screening",
         "mobile",
         paBiasLevel::HIGH_POWER,
         {},
         {},
         "PA Bias Voltage High Power",
         11,
         false,
         {"serial", "test 9 2 2", "channel 12800", "key", "live 20 0", "live 0 255"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = withFullPower(sim::radioProfile::builtIn(c.profile));
        // With base 136 MHz, the mobile case's channel 12800 lands on 200 MHz.
        profile.frequencyBase = 5440; // 136 MHz
        harness h(profile);
        h.occupyPort(c.portBusy);
        // Answers are given to the messages in order, one per question.
        h.presenter.answers.assign(c.answers.begin(), c.answers.end());
        std::vector<std::unique_ptr<TPABiasScreen>> shown;
        std::vector<int> helps;
        // The host takes ownership of each screen handed to it and records each help context, so
        // the test can inspect both after the command returns.
        const paBiasScreeningHost host{[&](TPABiasScreen* s) { shown.emplace_back(s); },
                                       [&](int context) { helps.push_back(context); }};
        runPABiasCommand(c.level, h.context(), nullptr, host);

        EXPECT_EQ(h.presenter.texts(), c.texts);
        // Yes declares the amplifier faulty: Enter must not give it.
        for (const auto& shownMessage : h.presenter.shown) {
            if (shownMessage.message.text == current) {
                EXPECT_EQ(shownMessage.message.defaultAnswer, MessageAnswer::No);
            }
        }
        EXPECT_EQ(h.takeRequests(), c.requests);
        // Cancel leaves id 0; otherwise the id is that of the screen left open.
        EXPECT_EQ(h.state.openScreenId, c.number);
        if (!c.caption) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->caption().toStdString(), c.caption);
        // Only the default-screen path raises help, and it raises it once.
        EXPECT_EQ(helps, c.help ? std::vector<int>{PA_BIAS_DEFAULT_HELP} : std::vector<int>{});
    }
}

TEST(PaBiasCommand, ClosingADefaultScreenAsksForTheSupplyFirst) {
    harness h(portable());
    auto screen = h.open<TPABiasLowVoltageWindowDefault>();
    h.takeRequests();
    Requests beforeNote;
    // Requests are captured when the note appears. Empty means the note comes before the dekey and
    // reset.
    h.presenter.onMessage = [&](const UserMessage&) { beforeNote = h.takeRequests(); };
    // Destroying the screen runs its closing steps.
    screen.reset();
    ASSERT_EQ(h.presenter.shown.size(), 1u);
    EXPECT_EQ(h.presenter.shown[0].message.text, "Please Set Supply Voltage Back to 7.5V");
    EXPECT_EQ(h.presenter.shown[0].message.caption, "NOTE");
    EXPECT_EQ(h.presenter.shown[0].message.icon, MessageIcon::None);
    EXPECT_TRUE(beforeNote.empty());
    EXPECT_THAT(h.takeRequests(), ElementsAre("dekey", "reset"));
    // Closing returns the open-screen id to 0.
    EXPECT_EQ(h.state.openScreenId, 0);

    // The normal screens close without it.
    auto normal = h.open<TPABiasLowVoltageWindow>();
    // Messages from the earlier close are cleared so that only this close is checked.
    h.presenter.shown.clear();
    normal.reset();
    EXPECT_TRUE(h.presenter.shown.empty());
}
