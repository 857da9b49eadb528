// The screens driven as a technician drives them: mouse presses and releases
// on the slider's arrows, clicks that move the focus, typing, the slider's
// context menu. Each case is a way in which a value nobody chose could reach
// the radio, or the screen could show one value while the radio has another.
#include "screenHarness.h"

#include "model/txPABiasData.h"
#include "screens/TKMPowerEditBox.h"
#include "screens/TTuningSlider.h"
#include "screens/TVeltraEditBox.h"
#include "screens/TVeltraSpinner.h"
#include "screens/ownLayoutScreens.h"
#include "screens/tuningScreens.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using namespace screentest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Requests = std::vector<std::string>;

// Longer than the scroll bar's delay before a held arrow starts repeating.
constexpr int PAST_FIRST_REPEAT_MS = 700;

sim::radioProfile portable() {
    return sim::radioProfile::builtIn("portable");
}

// The screen as the active window: clicks then move the focus as on a desktop.
void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

QPoint rightArrow(const QScrollBar& slider) {
    return {slider.width() - slider.height() / 2, slider.height() / 2};
}

QPoint upperHalf(const QWidget& spinner) {
    return {spinner.width() / 2, 2};
}

// Click into the field, select what it holds and type over it (no Enter).
void typeInto(QLineEdit& field, const char* text) {
    QTest::mouseClick(&field, Qt::LeftButton);
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, QString::fromLatin1(text));
}

std::string text(const QLineEdit* field) {
    return field->text().toStdString();
}

// What the row of a tuning screen shows: field, spinner, slider.
struct rowView {
    int field;
    int spinner;
    int slider;
    bool operator==(const rowView&) const = default;
};

void PrintTo(const rowView& v, std::ostream* os) {
    *os << "field " << v.field << ", spinner " << v.spinner << ", slider " << v.slider;
}

rowView view(const TuningScreen& screen, int row) {
    return {screen.workingField(row)->text().toInt(), screen.spinner(row)->position(),
            screen.slider(row)->value()};
}

// Chooses `item` from the slider's context menu at `at`, with the mouse.
void chooseFromContextMenu(QScrollBar& slider, QPoint at, const QString& item) {
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            if (action->text() == item) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                chosen = true;
                return;
            }
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, slider.mapToGlobal(at));
    QApplication::sendEvent(&slider, &event);
    ASSERT_TRUE(chosen) << item.toStdString();
}

class keyedLowPower : public ::testing::Test {
protected:
    keyedLowPower() : h(portable()) {
        screen = h.open<TTransmitLowPowerWindow>();
        showActive(*screen);
        QTest::mouseClick(screen->pttButton(), Qt::LeftButton);
        EXPECT_TRUE(screen->isKeyed());
        h.takeRequests();
        h.presenter.shown.clear();
    }

    harness h;
    std::unique_ptr<TTransmitLowPowerWindow> screen;
};

} // namespace

// ---- The runaway slider --------------------------------------------------------------

// A message box that comes up while an arrow is held takes the mouse release
// away from the slider. The slider must not go on stepping behind it, and
// once the radio answers again nothing is sent until the technician acts.
TEST_F(keyedLowPower, AMessageBoxStopsAHeldArrowAndNothingIsSentAfterIt) {
    struct Case {
        const char* name;
        std::function<void(harness&)> fault;
        std::function<void(harness&)> heal;
        const char* message;
    };
    const Case cases[] = {
        {"port taken", [](harness& h) { h.occupyPort(true); }, [](harness& h) { h.occupyPort(false); },
         "COM Port is currently in use by another application"},
        {"radio silent",
         [](harness& h) { h.radio.injectFault(sim::faultRule::parse("silence:times=always")); },
         [](harness& h) { h.radio.clearFaults(); }, "Radio Communication Error!!"},
    };
    TTuningSlider& slider = *screen->slider(0);
    const rowView before = view(*screen, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.presenter.shown.clear();
        c.fault(h);
        QTest::mousePress(&slider, Qt::LeftButton, {}, rightArrow(slider));
        // The release went to the message box: the slider never sees it.
        EXPECT_FALSE(slider.isHeld());
        QTest::qWait(PAST_FIRST_REPEAT_MS);
        EXPECT_THAT(h.presenter.texts(), ElementsAre(::testing::StartsWith(c.message)))
            << "one box for one click";
        EXPECT_EQ(view(*screen, 0), before) << "the failed step is not shown";
        c.heal(h);
        h.takeRequests();
        QTest::qWait(PAST_FIRST_REPEAT_MS);
        EXPECT_THAT(h.takeRequests(), IsEmpty()) << "no exchange without an action";
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, rightArrow(slider));
    }
    QTest::mouseClick(&slider, Qt::LeftButton, {}, rightArrow(slider));
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 0 " + std::to_string(before.field + 1)));
    EXPECT_EQ(view(*screen, 0), (rowView{before.field + 1, before.field + 1, before.field + 1}));
}

TEST_F(keyedLowPower, AnotherRadioOnTheLineStopsAHeldArrowAtThePrompt) {
    h.radio.withState([](sim::radioState& s) {
        s.radio.serial = "999XYZ0001";
        s.radio.softpots[0][1][0] = 77;
    });
    TTuningSlider& slider = *screen->slider(0);
    QTest::mousePress(&slider, Qt::LeftButton, {}, rightArrow(slider));
    EXPECT_FALSE(slider.isHeld());
    EXPECT_EQ(h.readRadioRuns, 1);
    QTest::qWait(PAST_FIRST_REPEAT_MS);
    EXPECT_EQ(h.presenter.shown.size(), 1u);
    EXPECT_EQ(view(*screen, 0), (rowView{77, 77, 77})) << "the new radio's value, not a step beyond it";
    h.takeRequests();
    QTest::qWait(PAST_FIRST_REPEAT_MS);
    EXPECT_THAT(h.takeRequests(), IsEmpty());
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, rightArrow(slider));
}

// ---- The slider's context menu and the spinner -----------------------------------------

TEST_F(keyedLowPower, ContextMenuMovesFieldSliderAndRadioTogether) {
    // No highest power to hold the live value below it: the radio takes every value.
    h.radio.withState([](sim::radioState& s) { s.radio.unsupportedTypes.insert(28); });
    TTuningSlider& slider = *screen->slider(0);
    struct Case {
        const char* item;
        QPoint at;
        int expected;
    };
    const QPoint middle(slider.width() / 2, slider.height() / 2);
    const Case cases[] = {
        {"Right edge", middle, 127},
        {"Left edge", middle, 0},
        {"Scroll here", middle, -1}, // somewhere in the middle: whatever the slider took
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        chooseFromContextMenu(slider, c.at, QString::fromLatin1(c.item));
        const int value = slider.value();
        if (c.expected >= 0)
            EXPECT_EQ(value, c.expected);
        else
            EXPECT_GT(value, 20);
        EXPECT_EQ(view(*screen, 0), (rowView{value, value, value}));
        const Requests requests = h.takeRequests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back(), "live 0 " + std::to_string(value));
    }
    // PTT writes what the row shows.
    const int shown = slider.value();
    QTest::mouseClick(screen->pttButton(), Qt::LeftButton);
    QTest::mouseClick(screen->pttButton(), Qt::LeftButton);
    EXPECT_THAT(h.takeRequests(), ElementsAre("dekey", "key", "live 0 " + std::to_string(shown)));
}

TEST_F(keyedLowPower, AFailedSpinnerClickLeavesTheRowAsTheRadioHasIt) {
    TVeltraSpinner& spinner = *screen->spinner(0);
    const rowView before = view(*screen, 0);
    h.radio.injectFault(sim::faultRule::parse("nak:times=always"));
    QTest::mouseClick(&spinner, Qt::LeftButton, {}, upperHalf(spinner));
    EXPECT_THAT(h.presenter.texts(), ElementsAre("Radio Communication Error!!"));
    EXPECT_EQ(view(*screen, 0), before);
    h.radio.clearFaults();
    h.takeRequests();
    QTest::mouseClick(screen->pttButton(), Qt::LeftButton);
    QTest::mouseClick(screen->pttButton(), Qt::LeftButton);
    EXPECT_THAT(h.takeRequests(), ElementsAre("dekey", "key", "live 0 " + std::to_string(before.field)));
}

// ---- Program judges the text the technician left --------------------------------------

TEST(realInputProgram, ProgramJudgesTheTypedTextNotTheClampedOne) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TuningScreen>(harness&)> open;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"DTMF 32", [](harness& h) { return h.open<TDTMFWindow>(); }, "32",
         "Program softpots aborted for DTMF Signalling!! Illegal softpot value"},
        {"Transmit Low Power cleared", [](harness& h) { return h.open<TTransmitLowPowerWindow>(); }, "",
         "Please enter a valid Transmit Low Power softpot value!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness h(portable());
        auto screen = c.open(h);
        showActive(*screen);
        const std::string stored = text(screen->defaultField(0));
        typeInto(*screen->workingField(0), c.typed);
        h.takeRequests();
        h.presenter.shown.clear();
        // The press moves the focus: the field clamps itself before the click lands.
        QTest::mouseClick(screen->programButton(), Qt::LeftButton);
        ASSERT_EQ(h.presenter.shown.size(), 2u);
        EXPECT_TRUE(h.presenter.shown[0].question);
        EXPECT_EQ(h.presenter.shown[1].message.text, c.message);
        EXPECT_THAT(h.takeRequests(), ElementsAre("serial")) << "nothing is stored";
        EXPECT_EQ(text(screen->defaultField(0)), stored);
    }
}

// A store the radio refuses (here a value above its limit) is named, point
// and value, and is neither kept in the image nor shown as the radio's; the
// other points are stored as before.
TEST(realInputProgram, ARefusedStoreIsNamedAndNeitherKeptNorShown) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TuningScreen>(harness&)> open;
        int type;
        int row;
        SoftpotRow imageRow;
        int column;
        const char* message;
    };
    const Case cases[] = {
        {"Modulation Attn. F2", [](harness& h) { return h.open<TModulationAttnWindow>(); }, 3, 1,
         ROW_MOD_BALANCE, 15, "The radio refused to store the value 50 at F2 (Modulation Attenuation)."},
        {"DTMF", [](harness& h) { return h.open<TDTMFWindow>(); }, 14, 0, ROW_DTMF, 0,
         "The radio refused to store the value 25 (DTMF Signalling Deviation)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness h(portable());
        auto screen = c.open(h);
        showActive(*screen);
        const int before = h.image.getSoftpot(c.imageRow, c.column);
        const std::string stored = text(screen->defaultField(c.row));
        const int typed = c.type == 3 ? 50 : 25;
        typeInto(*screen->workingField(c.row), std::to_string(typed).c_str());
        h.radio.withState([&](sim::radioState& s) { s.radio.limits[c.type] = typed - 1; });
        h.presenter.shown.clear();
        QTest::mouseClick(screen->programButton(), Qt::LeftButton);
        std::vector<std::string> messages;
        for (const auto& shown : h.presenter.shown)
            if (!shown.question)
                messages.push_back(shown.message.text);
        EXPECT_THAT(messages, ElementsAre(c.message));
        EXPECT_EQ(h.image.getSoftpot(c.imageRow, c.column), before);
        EXPECT_EQ(text(screen->defaultField(c.row)), stored);
        EXPECT_NE(static_cast<int>(h.radio.storedValue(c.type, c.type == 3 ? c.row + 1 : 0)), typed);
    }
}

TEST(realInputProgram, PABiasProgramTakesTheValueTypedIntoTheField) {
    harness h(portable());
    auto screen = h.open<TPABiasHighVoltageWindow>();
    showActive(*screen);
    QTest::mouseClick(screen->toggleButton(paBiasRow::VOLTAGE), Qt::LeftButton);
    QTest::mouseClick(screen->toggleButton(paBiasRow::VOLTAGE), Qt::LeftButton);
    QTest::mouseClick(screen->toggleButton(paBiasRow::BIAS_1), Qt::LeftButton);
    ASSERT_TRUE(screen->workingField(paBiasRow::BIAS_1)->isEnabled());
    typeInto(*screen->workingField(paBiasRow::BIAS_1), "45");
    h.takeRequests();
    h.presenter.shown.clear();
    QTest::mouseClick(screen->programButton(), Qt::LeftButton);
    const Requests requests = h.takeRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0], "serial");
    EXPECT_EQ(requests[1], "store 18 45");
    EXPECT_EQ(h.image.getSoftpot(ROW_PA_BIAS, paBiasData::bias(1).highColumn), 45);
    EXPECT_EQ(text(screen->defaultField(paBiasRow::BIAS_1)), "45");
}

// ---- K and M: key-up after Program --------------------------------------------------------

namespace {

// The K and M screen of the mobile radio (group F), shown as the active window.
class realInputKM : public ::testing::Test {
protected:
    static sim::radioProfile mobile() {
        sim::radioProfile p = withModel(sim::radioProfile::builtIn("mobile"), "V42K7R3AM6");
        p.dacDefaults = {200, 100};
        return p;
    }

    realInputKM() : h(mobile()) {
        loadMobileKM(h);
        screen = h.open<TMobilePowerTuneHI>();
        showActive(*screen);
    }

    harness h;
    std::unique_ptr<TMobilePowerTuneHI> screen;
};

} // namespace

TEST_F(realInputKM, KeyUpAfterProgramTransmitsAtTheChosenPoint) {
    const auto pair = [&](int n) {
        return "pair " + std::to_string(h.profile.txPoints[static_cast<std::size_t>(n - 1)]) + " " +
               std::to_string(h.profile.rxPoints[static_cast<std::size_t>(n - 1)]);
    };
    h.takeRequests();
    QTest::mouseClick(screen->power(2, TMobilePowerTuneHI::POWER_1), Qt::LeftButton);
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", pair(2)));
    QTest::mouseClick(screen->programButton(), Qt::LeftButton);
    Requests requests = h.takeRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), pair(2)) << "Program ends on the chosen point";
    QTest::mouseClick(screen->pttButton(), Qt::LeftButton);
    requests = h.takeRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0], "key");
    EXPECT_EQ(screen->statusLine()->text().toStdString(), "Radio is currently keyed up at 414.000000MHz");
    EXPECT_EQ(h.radio.snapshot().txPoint, 2) << "the radio transmits at F2";
}

// ---- Another radio read by the mismatch prompt ---------------------------------------------

namespace {

// Puts `other` on the line in place of the radio the image was read from.
void anotherRadioOnTheLine(harness& h, sim::radioProfile other) {
    other.serial = "999XYZ0001";
    h.radio.withState([&](sim::radioState& s) { s.radio = other; });
}

} // namespace

// Each screen, after its action found another radio and the prompt's OK read
// it, shows that radio: its points and values, its range, its rows.
TEST(anotherRadio, SevenPointScreenShowsTheNewPointsValuesAndThumbs) {
    harness h(portable());
    auto screen = h.open<TTransmitLowPowerWindow>();
    showActive(*screen);
    ASSERT_TRUE(screen->slider(2)->isEnabled());
    ASSERT_GT(screen->slider(2)->value(), 0);
    sim::radioProfile other = withTxPoints(portable(), {5, 2400, 0, 6000, 7000, 8000, 9000});
    other.softpots[0][1][0] = 77;
    anotherRadioOnTheLine(h, other);

    QTest::mouseClick(screen->slider(0), Qt::LeftButton, {}, rightArrow(*screen->slider(0)));

    EXPECT_EQ(h.readRadioRuns, 1);
    EXPECT_EQ(view(*screen, 0), (rowView{77, 77, 77}));
    EXPECT_EQ(text(screen->frequencyField(2)), "UNSUPPORTED");
    EXPECT_FALSE(screen->slider(2)->isEnabled());
    EXPECT_EQ(screen->slider(2)->value(), 0) << "no thumb of the radio read before";
}

TEST(anotherRadio, HighPowerScreenTakesTheRangeOfTheNewModel) {
    harness h(portable());
    auto screen = h.open<TTransmitHighPowerWindow>();
    showActive(*screen);
    ASSERT_EQ(screen->slider(0)->maximum(), 127);
    anotherRadioOnTheLine(h, withModel(portable(), "V42K7R3AM6")); // group F: 0-255

    QTest::mouseClick(screen->slider(0), Qt::LeftButton, {}, rightArrow(*screen->slider(0)));

    EXPECT_EQ(h.readRadioRuns, 1);
    EXPECT_EQ(screen->slider(0)->maximum(), 255);
    EXPECT_EQ(screen->spinner(0)->maximum(), 255);
    EXPECT_EQ(screen->workingField(0)->maximum(), 255);
    EXPECT_EQ(screen->noteLabel()->text().toStdString(), "Note : Valid Softpot values will range from 0-255");
}

TEST(anotherRadio, PABiasScreenShowsTheRowsOfTheNewRadio) {
    harness h(portable());
    auto screen = h.open<TPABiasHighVoltageWindow>();
    showActive(*screen);
    ASSERT_TRUE(screen->rowPresent(paBiasRow::BIAS_3));
    sim::radioProfile other = portable();
    other.unsupportedTypes.insert(27); // no bias 3
    anotherRadioOnTheLine(h, other);

    QTest::mouseClick(screen->toggleButton(paBiasRow::VOLTAGE), Qt::LeftButton);

    EXPECT_EQ(h.readRadioRuns, 1);
    EXPECT_FALSE(screen->rowPresent(paBiasRow::BIAS_3));
    EXPECT_TRUE(screen->toggleButton(paBiasRow::BIAS_3)->isHidden());
    EXPECT_TRUE(screen->toggleButton(paBiasRow::VOLTAGE)->isEnabled()) << "the rows start over, all off";
    EXPECT_FALSE(screen->workingField(paBiasRow::VOLTAGE)->isEnabled());
}

TEST(anotherRadio, RSSIScreenShowsThePointsOfTheNewModel) {
    harness h(withModel(portable(), "T31S4NK1C7"));
    auto screen = h.open<TRSSIWindow>();
    showActive(*screen);
    ASSERT_EQ(screen->pointCount(), 3);
    anotherRadioOnTheLine(h, withModel(portable(), "T21P5DKDC1"));

    QTest::mouseClick(screen->updateButton(1), Qt::LeftButton);

    EXPECT_EQ(h.readRadioRuns, 1);
    EXPECT_EQ(screen->pointCount(), 2);
    EXPECT_TRUE(screen->updateButton(3)->isHidden());
    EXPECT_FALSE(screen->updateButton(2)->isHidden());
}

// ---- K and M: the power fields keep their limit -----------------------------------------------

// The predictions ("%1.3f") may be longer than the five characters one may
// type; typing into or over them keeps the limit and the characters.
TEST_F(realInputKM, PowerFieldsKeepTheirLimitAfterThePredictions) {
    TKMPowerEditBox& power1 = *screen->power(1, TMobilePowerTuneHI::POWER_1);
    TKMPowerEditBox& power2 = *screen->power(1, TMobilePowerTuneHI::POWER_2);
    const QString predicted = power1.text();
    ASSERT_GE(predicted.size(), 5);

    QTest::mouseClick(&power1, Qt::LeftButton);
    QTest::keyClick(&power1, Qt::Key_End);
    QTest::keyClicks(&power1, QStringLiteral("x9"));
    EXPECT_EQ(power1.text(), predicted) << "no letter, and not longer than the value shown";
    QTest::keyClick(&power1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&power1, QStringLiteral("12a34567"));
    EXPECT_EQ(power1.text().toStdString(), "12345");

    QTest::mouseClick(&power2, Qt::LeftButton);
    QTest::keyClick(&power2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&power2, QStringLiteral("abcdefgh"));
    EXPECT_EQ(power2.text().toStdString(), "abcde") << "any character, five of them";
}

// ---- Keyboard in the working field -------------------------------------------------------

// Up and Down step by one, Page Up and Page Down by ten, as the slider's
// arrows and trough do: keyed, each step is written live.
TEST_F(keyedLowPower, KeysInTheWorkingFieldStepAsTheSliderDoes) {
    TVeltraEditBox& field = *screen->workingField(0);
    QTest::mouseClick(&field, Qt::LeftButton);
    ASSERT_TRUE(field.hasFocus());
    struct Case {
        Qt::Key key;
        int step;
    };
    const Case cases[] = {{Qt::Key_Up, 1}, {Qt::Key_PageUp, 10}, {Qt::Key_Down, -1}, {Qt::Key_PageDown, -10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const int before = screen->slider(0)->value();
        QTest::keyClick(&field, c.key);
        const int after = before + c.step;
        EXPECT_EQ(view(*screen, 0), (rowView{after, after, after}));
        EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 0 " + std::to_string(after)));
    }
    // A value typed without Enter is where the step starts.
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&field, QStringLiteral("50"));
    QTest::keyClick(&field, Qt::Key_Up);
    EXPECT_EQ(view(*screen, 0), (rowView{51, 51, 51}));
    EXPECT_THAT(h.takeRequests(), ElementsAre("serial", "live 0 51"));
}

// ---- Readable fields ----------------------------------------------------------------------------

namespace {

double luminance(QColor c) {
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The contrast between the field's background (its most frequent colour)
// and the colour that stands out most from it (the text), inside the frame.
double textContrast(QWidget& field) {
    const QImage image = field.grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x)
            ++counts[image.pixel(x, y)];
    const auto background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                return a.second < b.second;
                            })->first;
    const double lb = luminance(QColor(background));
    double best = 1.0;
    for (const auto& [rgb, n] : counts) {
        const double l = luminance(QColor(rgb));
        best = std::max(best, (std::max(l, lb) + 0.05) / (std::min(l, lb) + 0.05));
    }
    return best;
}

} // namespace

TEST(readableFields, FrequencyAndDefaultFieldsReadWellAndTakeNoInput) {
    harness h(portable());
    auto screen = h.open<TTransmitLowPowerWindow>();
    showActive(*screen);
    for (QLineEdit* field : {screen->frequencyField(0), screen->defaultField(0)}) {
        SCOPED_TRACE(field == screen->frequencyField(0) ? "frequency" : "default");
        EXPECT_TRUE(field->isEnabled());
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_GE(textContrast(*field), 4.5);
        const QString before = field->text();
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("9"));
        EXPECT_EQ(field->text(), before);
        EXPECT_FALSE(field->hasFocus());
    }
}

// ---- Why the port did not open ---------------------------------------------------------------

// Under the usual text, the operating system's reason and what to do: an
// unplugged cable is not a port in use.
TEST(portFailure, TheReasonAndTheRemedyStandUnderTheMessage) {
    struct Case {
        const char* name;
        bool unplugged; // else another program holds the port
        const char* reason;
        const char* remedy;
    };
    const Case cases[] = {
        {"cable unplugged", true, "No such file or directory",
         "check that the programming cable is plugged in"},
        {"port held", false, "Device or resource busy", "ModemManager"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness h(portable());
        auto screen = h.open<TRefOscWarpWindow>();
        showActive(*screen);
        h.presenter.shown.clear();
        if (c.unplugged)
            setComDeviceOverride(SIM_COM_PORT, "/dev/veltra-unplugged-cable");
        else
            h.occupyPort(true);
        QTest::mouseClick(screen->pttButton(), Qt::LeftButton);
        ASSERT_EQ(h.presenter.shown.size(), 1u);
        const UserMessage& m = h.presenter.shown[0].message;
        EXPECT_THAT(m.text, ::testing::StartsWith("COM Port is currently in use by another application\n\n"));
        EXPECT_THAT(m.text, ::testing::HasSubstr(c.reason));
        EXPECT_THAT(m.text, ::testing::HasSubstr(c.remedy));
        EXPECT_EQ(m.caption, " WARNING");
        EXPECT_FALSE(screen->isKeyed());
        h.occupyPort(false);
        setComDeviceOverride(SIM_COM_PORT, h.radio.devicePath());
    }
}
