// Each screen's own data, one row per screen: number, titles, range, note
// line, opening requests (test mode, channel), the program write of its
// softpot type, and its texts. All on the portable radio, whose seven
// transmit and receive points are all present.
#include "screenHarness.h"

#include "screens/screenTable.h"
#include "screens/tuningScreens.h"
#include "shell/commandTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace screentest;
using ::testing::Contains;
using ::testing::ElementsAreArray;

namespace {

using Requests = std::vector<std::string>;
using opener = std::function<std::unique_ptr<TuningScreen>(harness&)>;

// Returns an opener that opens Screen through the harness and hands it back as a TuningScreen, so
// rows for different screen classes fit in one array of Case.
template <class Screen> opener make() {
    return [](harness& h) -> std::unique_ptr<TuningScreen> { return h.open<Screen>(); };
}

// One row per screen: the first test checks its layout fields, the second checks its texts and
// requests on Program, and the third checks it against the command table.
struct Case {
    const char* name;
    opener open;
    // The id the harness must record as openScreenId after opening, and the screen number both
    // command-table lookups must report.
    int number;
    // Key for both findScreenByCommand and findCommand; the opening test never uses it.
    int commandId;
    const char* title;
    const char* caption;
    // Row count; it also picks the window height, which is 350 when there are 7 rows or the number
    // is 7, else 300.
    int rows;
    // True when the screen must have a PTT button; it is compared with pttButton() being non-null.
    bool transmit;
    // Upper bound that the screen and its first slider must both report; aboveMaximum is this plus
    // one, written as text.
    int maximum;
    const char* note;
    // The exact, ordered requests sent while opening; each row starts with "serial", and only the
    // front end filter and rated volume rows send their pair before their test requests.
    Requests opening;
    const char* commit;
    // Checked only with Contains, so other requests may come before or after it in the same
    // Program.
    const char* firstStore; // Program with the stored values
    // Typed into row 0 to make Program refuse the value, e.g. "512" for a maximum of 511; the
    // refusal's caption is always checked against "ERROR".
    const char* aboveMaximum;
    const char* aborted;
    // Shown when row 0 is cleared before Program; its caption comes from emptyCaption, which is
    // "ERROR" or "NOTE" depending on the row, and its icon must be Information.
    const char* empty;
    const char* emptyCaption;
    // Shown once the simulated radio reports a different serial; each row picks LOWER or UPPER
    // below.
    const char* mismatch;
    // Left at 0 on every row except the three auto squelch rows, which set 1.
    int minimum = 0;
    // Window width; only the auto squelch rows override the 700 default, with 750.
    int width = 700;
};

// The two spellings differ only in the case of the M, and each screen must show exactly its own
// spelling.
constexpr const char* LOWER = "Serial No. mismatch!! Read in new radio?";
constexpr const char* UPPER = "Serial No. Mismatch!! Read in new radio?";
// Shared by all three VCO rows, whose refusal and empty-field texts are the same.
constexpr const char* VCO_ABORTED = "Program softpots aborted for VCO Attn.!! Illegal softpot value";
constexpr const char* VCO_EMPTY = "Please enter a valid VCO Attn. softpot value!!";

// Eighteen rows, not in screen-number order; screen numbers have gaps, and each row's texts must
// match character for character, including spaces before "!!" and missing spaces before "(".
const Case CASES[] = {
    {"RefOscWarp",
     make<TRefOscWarpWindow>(),
     1,
     11910,
     "Reference Oscillator Warp",
     "Reference Oscillator Warp",
     1,
     true,
     511,
     "Note : Valid Softpot values will range from 0-511",
     {"serial", "test 0 2 2", "test 129 2 2", "pair 7595 7595"},
     "Commit new softpot value? Softpot Value Range (0-511)",
     "store 11 268 (2 bytes)",
     "512",
     "Program softpots aborted for Reference Oscillator Warp !! Illegal softpot value",
     "Please enter a valid Reference Oscillator Warp softpot value!!",
     "ERROR",
     LOWER},
    {"TransmitHighPower",
     make<TTransmitHighPowerWindow>(),
     2,
     11847,
     "Transmit High Power",
     "Transmit High Power",
     7,
     true,
     127,
     "Note : Valid Softpot values will range from 0-127",
     {"serial", "test 0 0 2", "test 129 0 2", "pair 5 5"},
     "Commit new softpot values? Softpot Value Range 0-127",
     "store 0 102",
     "128",
     "Program softpots aborted for Transmit High Power!! Illegal softpot value",
     "Please enter a valid Transmit High Power softpot value!!",
     "NOTE",
     LOWER},
    {"TransmitLowPower",
     make<TTransmitLowPowerWindow>(),
     3,
     11849,
     "Transmit Low Power",
     "Transmit Low Power",
     7,
     true,
     127,
     "Note : Valid Softpot values will range from 0-127",
     {"serial", "test 0 2 2", "test 129 2 2", "pair 5 5"},
     "Commit new softpot values? Softpot Value Range (0-127)",
     "store 0 38",
     "128",
     "Program softpots aborted for Transmit Low Power!! Illegal softpot value",
     "Please enter a valid Transmit Low Power softpot value!!",
     "NOTE",
     LOWER},
    {"ModulationBalance",
     make<TModulationAttnWindow>(),
     5,
     11860,
     "Modulation Attenuation",
     "Mod. Balance Attn.",
     7,
     true,
     63,
     "Note : Valid Softpot values will range from 0-63",
     {"serial", "test 14 2 1", "live 2 127", "pair 5 5"},
     "Commit new softpot values? Softpot Value Range (0-63)",
     "store 3 30",
     "64",
     "Program softpots aborted for Modulation Attn.!! Illegal softpot value",
     "Please enter a valid Modulation Attn. softpot value !!",
     "NOTE",
     LOWER},
    {"VCO12.5kHz",
     make<TVCOAttn125KHzWindow>(),
     6,
     11871,
     "VCO Attenuation (12.5KHz)",
     "VCO Attn. 12.5kHz",
     1,
     true,
     127,
     "Note : Valid Softpot values will range from 0-127",
     {"serial", "test 0 2 0", "test 128 2 0", "pair 7595 7595"},
     "Commit new softpot value? Softpot Value Range (0-127)",
     "store 2 48",
     "128",
     VCO_ABORTED,
     VCO_EMPTY,
     "NOTE",
     LOWER},
    {"VCO20kHz",
     make<TVCOAttn20KHzWindow>(),
     7,
     11872,
     "VCO Attenuation (20KHz)",
     "VCO Attn. 20kHz",
     1,
     true,
     127,
     "Note : Valid Softpot values will range from 0-127",
     {"serial", "test 0 2 1", "test 128 2 1", "pair 7595 7595"},
     "Commit new softpot values? Softpot Value Range (0-127)",
     "store 2 61",
     "128",
     VCO_ABORTED,
     VCO_EMPTY,
     "NOTE",
     LOWER},
    {"VCO25kHz",
     make<TVCOAttnWindow>(),
     8,
     11873,
     "VCO Attenuation",
     "VCO Attn. 25kHz",
     7,
     true,
     127,
     "Note : Valid Softpot values will range from 0-127",
     {"serial", "test 0 2 2", "test 128 2 2", "pair 5 5"},
     "Commit new softpot values? Softpot Value Range(0-127)",
     "store 2 64",
     "128",
     VCO_ABORTED,
     VCO_EMPTY,
     "NOTE",
     LOWER},
    {"FrontEndFilter",
     make<TFrontEndFilterWindow>(),
     15,
     11900,
     "Front End Filter",
     "Front End Filter",
     7,
     false,
     255,
     "Note : Valid Softpot values will range from 0-255",
     {"serial", "pair 5 5", "test 0 2 2"},
     "Commit new softpot values?",
     "store 13 38",
     "256",
     "Program softpots aborted for Front End Filter!! Illegal softpot value",
     "Please enter a valid Front End Filter softpot value!!",
     "NOTE",
     LOWER},
    {"RatedVolume",
     make<TRatedVolumeWindow>(),
     19,
     11881,
     "Rated Volume Tuning",
     "Rated Volume Tuning (Carrier Squelch environment)",
     1,
     false,
     255,
     "Note : Valid Softpot values will range from 0-255",
     {"serial", "pair 3800 3800", "test 0 2 2"},
     "Commit new softpot value? Softpot Value Range(0-255)",
     "store 8 150",
     "256",
     "Program softpots aborted for Rated Volume!! Illegal softpot value",
     "Please enter a valid Rated Volume softpot value!!",
     "NOTE",
     UPPER},
    {"RatedVolumeSonaro",
     make<TRatedVolumeSonaroWindow>(),
     38,
     11882,
     "Rated Volume Tuning",
     "Rated Volume Tuning (Sonaro environment)",
     1,
     false,
     255,
     "Note : Valid Softpot values will range from 0-255",
     {"serial", "pair 3800 3800", "test 18 2 2"},
     "Commit new softpot value? Softpot Value Range(0-255)",
     "store 8 142",
     "256",
     "Program softpots aborted for Rated Volume!! Illegal softpot value",
     "Please enter a valid Rated Volume softpot value!!",
     "NOTE",
     UPPER},
    {"DTMF",
     make<TDTMFWindow>(),
     9,
     11874,
     "DTMF Signalling Deviation",
     "DTMF Deviation",
     1,
     true,
     31,
     "Note : Valid Softpot values will range from 0-31",
     {"serial", "test 3 2 2", "pair 5 5"},
     "Commit new softpot value? Softpot Value Range(0-31)",
     "store 14 17",
     "32",
     "Program softpots aborted for DTMF Signalling!! Illegal softpot value",
     "Please enter a valid DTMF Signalling softpot value!!",
     "NOTE",
     UPPER},
    {"VYS1200",
     make<TVYS1200Window>(),
     10,
     11851,
     "VYS1200 Signalling Deviation",
     "VYS Signalling",
     1,
     true,
     31,
     "Note : Valid Softpot values will range from 0-31",
     {"serial", "test 4 2 2", "pair 3800 3800"},
     "Commit new softpot value? Softpot Value Range (0-31)",
     "store 24 15",
     "32",
     "Program softpots aborted for VYS1200!! Illegal softpot value",
     "Please enter a valid VYS1200 softpot value!!",
     "NOTE",
     UPPER},
    {"Select5",
     make<TSelect5Window>(),
     13,
     11845,
     "Select 5 Signalling Deviation",
     "Select 5 Signalling Deviation",
     1,
     true,
     31,
     "Note : Valid Softpot values will range from 0-31",
     {"serial", "test 4 2 2", "pair 7595 7595"},
     "Commit new softpot value? Softpot Value Range (0-31)",
     "store 15 18",
     "32",
     "Program softpots aborted for Select 5 Signalling !! Illegal softpot value",
     "Please enter a valid Select 5 Signalling softpot value!!",
     "ERROR",
     LOWER},
    {"HST",
     make<THSSWindow>(),
     33,
     11867,
     "High Speed Trunking Signalling Deviation",
     "High Speed Trunking Signalling Deviation",
     1,
     true,
     31,
     "Note : Valid Softpot values will range from 0-31",
     {"serial", "test 7 2 2", "pair 7595 7595"},
     "Commit new softpot value? Softpot Value Range (0-31)",
     "store 16 16",
     "32",
     "Program softpots aborted for High Speed Signalling !! Illegal softpot value",
     "Please enter a valid High Speed Signalling softpot value!!",
     "ERROR",
     LOWER},
    {"MPT1327",
     make<TMPT1200Window>(),
     14,
     11844,
     "MPT1200 Signalling Deviation",
     "MPT1327 Signalling Deviation",
     1,
     true,
     31,
     "Note : Valid Softpot values will range from 0-31",
     {"serial", "test 5 2 2", "pair 3800 3800"},
     "Commit new softpot value? Softpot Value Range (0-31)",
     "store 5 19",
     "32",
     "Program softpots aborted for MPT1200!! Illegal softpot value",
     "Please enter a valid MPT1200 softpot value!!",
     "NOTE",
     UPPER},
    {"AutoSquelch12.5kHz",
     make<TAutoSquelch125KHzWindow>(),
     16,
     11854,
     "Auto Squelch Tuning (12.5KHz)",
     "Squelch Attn. 12.5KHz",
     7,
     false,
     63,
     "Note : Valid Softpot values will range from 1-63",
     {"serial", "test 0 2 0", "pair 5 5"},
     "Commit new softpot values? Softpot Value Range(1-63)",
     "store 7 33",
     "64",
     "Program softpots aborted for Auto Squelch 12.5KHz!! Illegal softpot value",
     "Please enter a valid Auto Squelch 12.5KHz softpot value!!",
     "NOTE",
     LOWER,
     1,
     750},
    {"AutoSquelch20kHz",
     make<TAutoSquelch20KHzWindow>(),
     17,
     11855,
     "Auto Squelch Tuning (20KHz)",
     "Squelch Attn. 20KHz",
     7,
     false,
     63,
     "Note : Valid Softpot values will range from 1-63",
     {"serial", "test 0 2 1", "pair 5 5"},
     "Commit new softpot values? Softpot Value Range (1-63)",
     "store 7 30",
     "64",
     "Program softpots aborted for Auto Squelch 20KHz!! Illegal softpot value",
     "Please enter a valid Auto Squelch 20KHz softpot value!!",
     "NOTE",
     LOWER,
     1,
     750},
    {"AutoSquelch25kHz",
     make<TAutoSquelch25KHzWindow>(),
     18,
     11856,
     "Auto Squelch Tuning (25KHz)",
     "Squelch Attn. 25KHz",
     7,
     false,
     63,
     "Note : Valid Softpot values will range from 1-63",
     {"serial", "test 0 2 2", "pair 5 5"},
     "Commit new softpot values? Softpot Value Range(1-63)",
     "store 7 28",
     "64",
     "Program softpots aborted for Auto Squelch 25KHz!! Illegal softpot value",
     "Please enter a valid Auto Squelch 25KHz value!!",
     "NOTE",
     LOWER,
     1,
     750},
};

// A failing case names its screen rather than printing its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Each TEST_P below runs once for every row of CASES.
class screenData : public ::testing::TestWithParam<Case> {};

// Returns the most recent message text, or an empty string when nothing has been shown yet, so
// that a missing message makes the check fail instead of calling back() on an empty vector.
std::string lastText(const harness& h) {
    return h.presenter.shown.empty() ? std::string() : h.presenter.shown.back().message.text;
}

} // namespace

// Checks a freshly opened screen: its number, texts, range and size must match the row, its
// opening requests must match in order, and it must show no message while opening.
TEST_P(screenData, OpensWithItsNumberTitlesRangeAndTestMode) {
    const Case& c = GetParam();
    // A new harness for each test gives a clean request log and presenter, so the request check
    // sees only this screen's opening.
    harness h(sim::radioProfile::builtIn("portable"));
    auto screen = c.open(h);
    EXPECT_EQ(h.state.openScreenId, c.number);
    EXPECT_EQ(screen->title().toStdString(), c.title);
    EXPECT_EQ(screen->caption().toStdString(), c.caption);
    EXPECT_EQ(screen->windowTitle().toStdString(), c.title);
    EXPECT_EQ(screen->rowCount(), c.rows);
    // Screens without transmit have no PTT button at all, so the row's transmit flag is compared
    // with the pointer being non-null.
    EXPECT_EQ(screen->pttButton() != nullptr, c.transmit);
    EXPECT_EQ(screen->minimum(), c.minimum);
    // The screen-wide range and the first slider's range are checked separately, since they must
    // agree.
    EXPECT_EQ(screen->slider(0)->minimum(), c.minimum);
    EXPECT_EQ(screen->maximum(), c.maximum);
    EXPECT_EQ(screen->slider(0)->maximum(), c.maximum);
    EXPECT_EQ(screen->noteLabel()->text().toStdString(), c.note);
    // Compares every request sent while opening, not only a subset.
    EXPECT_THAT(h.takeRequests(), ElementsAreArray(c.opening));
    EXPECT_TRUE(h.presenter.shown.empty());
    // Worked cases: RefOscWarp has 1 row and number 1, giving 700x300; VCO20kHz has 1 row but
    // number 7, giving 700x350; the auto squelch rows have 7 rows and width 750, giving 750x350.
    EXPECT_EQ(screen->windowRect(), QRect(50, 50, c.width, c.rows == 7 || c.number == 7 ? 350 : 300));
}

// Clicks Program four times in a row, each time on the state the previous click left: the
// defaults, a value one past the maximum, an empty row 0, and a changed radio serial.
TEST_P(screenData, ProgramWritesItsSoftpotTypeAndShowsItsTexts) {
    const Case& c = GetParam();
    harness h(sim::radioProfile::builtIn("portable"));
    auto screen = c.open(h);
    // Drops the opening requests so that the next takeRequests holds only what Program sent.
    h.takeRequests();
    screen->programButton()->click();
    // An assertion, because front() on an empty vector would be undefined.
    ASSERT_FALSE(h.presenter.shown.empty());
    EXPECT_EQ(h.presenter.shown.front().message.text, c.commit);
    // Contains is used because the store travels with other requests, such as the serial read.
    EXPECT_THAT(h.takeRequests(), Contains(c.firstStore));

    screen->workingField(0)->setText(c.aboveMaximum);
    screen->programButton()->click();
    EXPECT_EQ(lastText(h), c.aborted);
    // Every row's refusal caption is "ERROR", even when the empty-field caption is "NOTE".
    EXPECT_EQ(h.presenter.shown.back().message.caption, "ERROR");

    screen->workingField(0)->clear();
    screen->programButton()->click();
    EXPECT_EQ(lastText(h), c.empty);
    EXPECT_EQ(h.presenter.shown.back().message.caption, c.emptyCaption);
    // The empty-field message uses the Information icon on every row, whichever caption it
    // carries.
    EXPECT_EQ(h.presenter.shown.back().message.icon, MessageIcon::Information);

    // Giving the simulated radio a serial that differs from the one read at opening makes the next
    // Program show the mismatch question. Cancel is queued as the presenter's next answer, and the
    // mismatch text must then be the last message shown.
    h.radio.withState([](sim::radioState& s) { s.radio.serial = "0000000000"; });
    h.presenter.answers.push_back(MessageAnswer::Cancel);
    screen->programButton()->click();
    EXPECT_EQ(lastText(h), c.mismatch);
}

// Needs no harness or radio: it checks that the screen table and the command table both know this
// command id, and that both agree with the row.
TEST_P(screenData, AgreesWithTheMainWindowsCommandTable) {
    const Case& c = GetParam();
    const screenDescription* row = findScreenByCommand(c.commandId);
    // Asserted rather than expected, because the lines below dereference the row.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->number, c.number);
    const commandRow* command = findCommand(c.commandId);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->screen, c.number);
    EXPECT_STREQ(command->title, c.title);
    EXPECT_STREQ(command->caption, c.caption);
    // EXPECT_STREQ compares the text, so the two tables may hold separate copies of the class
    // name.
    EXPECT_STREQ(command->screenClass, row->className);
}

// Test names come from each row's name with dots removed, because gtest accepts only letters,
// digits and underscores; for example "VCO12.5kHz" becomes "VCO125kHz".
INSTANTIATE_TEST_SUITE_P(everyScreen, screenData, ::testing::ValuesIn(CASES), [](const auto& info) {
    std::string name = info.param.name;
    std::erase(name, '.');
    return name;
});
