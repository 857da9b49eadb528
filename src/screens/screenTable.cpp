/*
 * Defines, as constant data, one screenDescription for each tuning screen that follows the common
 * pattern. Each row holds its number and command id, the window class name, its texts, the softpot
 * row and first column it edits, the value range and size, and the rules for which point it tunes,
 * when values are stored and how the radio is restored. Shared texts and layouts sit in unnamed
 * namespaces, and a constexpr builder produces the three auto squelch rows. All eighteen rows are
 * gathered into one fixed array: the table accessor exposes it as a span, and the two lookups scan
 * it by screen number or by command id.
 */
#include "screens/screenTable.h"

#include "foundation/ScreenTexts.h"
#include "model/radioStorage.h"

#include <array>

namespace {

using screenTexts::MISMATCH_LOWER;
using screenTexts::MISMATCH_UPPER;

// Range notes shared by several rows. A row with a different range or wording carries its own
// literal instead, so editing one of these constants changes every row that points at it.
constexpr const char* NOTE_0_31 = "Note : Valid Softpot values will range from 0-31";
constexpr const char* NOTE_0_127 = "Note : Valid Softpot values will range from 0-127";
constexpr const char* NOTE_0_255 = "Note : Valid Softpot values will range from 0-255";
// The shared commit question of the VYS1200, Select 5, HST and MPT1327 rows. DTMF spells its own
// text, which has no space before the parenthesis.
constexpr const char* COMMIT_0_31 = "Commit new softpot value? Softpot Value Range (0-31)";
// Shared by the three VCO attenuation rows. They use the same softpot row and type but differ in
// column, kind, commit text and layout.
constexpr const char* VCO_ABORTED = "Program softpots aborted for VCO Attn.!! Illegal softpot value";
constexpr const char* VCO_EMPTY = "Please enter a valid VCO Attn. softpot value!!";
// Shared by the two rated volume rows, which edit columns 0 and 1 of ROW_RATED_VOLUME.
constexpr const char* RATED_ABORTED = "Program softpots aborted for Rated Volume!! Illegal softpot value";
constexpr const char* RATED_EMPTY = "Please enter a valid Rated Volume softpot value!!";
// Both rated volume rows share this title; only their captions name the environment.
constexpr const char* RATED_TITLE = "Rated Volume Tuning";

// The signalling screens share one place of their controls.
constexpr screenLayout SIGNALLING_LAYOUT = onePointLayout(120, 20, 30);

} // namespace

// The only row with valueSize 2 and a maximum above 255. It is also the only row whose
// onePointLayout call has a fourth argument. It tunes at the highest transmit point and programs
// no channel. Fields a row leaves out take the default member values of screenDescription, as
// designated initialisation requires.
const screenDescription REF_OSC_WARP_SCREEN{
    .number = 1,
    .commandId = 11910,
    .className = "TRefOscWarpWindow",
    .title = "Reference Oscillator Warp",
    .caption = "Reference Oscillator Warp",
    .kind = screenKind::ONE_POINT,
    .side = screenSide::TRANSMIT,
    .softpotRow = ROW_REF_OSC_WARP,
    .firstColumn = 0,
    .softpotType = 11,
    .valueSize = 2,
    .minimum = 0,
    .maximum = 511,
    .noteLine = "Note : Valid Softpot values will range from 0-511",
    .commitQuestion = "Commit new softpot value? Softpot Value Range (0-511)",
    .abortedMessage = "Program softpots aborted for Reference Oscillator Warp !! Illegal softpot value",
    .emptyMessage = "Please enter a valid Reference Oscillator Warp softpot value!!",
    .emptyCaption = "ERROR",
    .mismatchPrompt = MISMATCH_LOWER,
    .point = pointRule::HIGHEST_TX,
    .programChannel = channelCall::NONE,
    .layout = onePointLayout(120, 10, 40, 560)};

const screenDescription TX_HIGH_POWER_SCREEN{
    .number = 2,
    .commandId = 11847,
    .className = "TTransmitHighPowerWindow",
    .title = "Transmit High Power",
    .caption = "Transmit High Power",
    .kind = screenKind::SEVEN_POINT,
    .side = screenSide::TRANSMIT,
    .softpotRow = ROW_TX_POWER,
    .firstColumn = 0,
    .softpotType = 0,
    .valueSize = 1,
    .minimum = 0,
    .maximum = 127,
    .noteLine = "Note : Valid Softpot values will range from 0-%d",
    .commitQuestion = "Commit new softpot values? Softpot Value Range 0-%d",
    .abortedMessage = "Program softpots aborted for Transmit High Power!! Illegal softpot value",
    .emptyMessage = "Please enter a valid Transmit High Power softpot value!!",
    .emptyCaption = "NOTE",
    .mismatchPrompt = MISMATCH_LOWER,
    .reprepareAfterProgram = true};

// Covers columns 7..13 of ROW_TX_POWER, one per point. The high power window reads column 7 + row
// of this range when it checks a group G radio. For example, point 3 reads column 9. So this
// firstColumn and that window's constant must stay equal.
const screenDescription TX_LOW_POWER_SCREEN{
    .number = 3,
    .commandId = 11849,
    .className = "TTransmitLowPowerWindow",
    .title = "Transmit Low Power",
    .caption = "Transmit Low Power",
    .kind = screenKind::SEVEN_POINT,
    .side = screenSide::TRANSMIT,
    .softpotRow = ROW_TX_POWER,
    .firstColumn = 7,
    .softpotType = 0,
    .valueSize = 1,
    .minimum = 0,
    .maximum = 127,
    .noteLine = NOTE_0_127,
    .commitQuestion = "Commit new softpot values? Softpot Value Range (0-127)",
    .abortedMessage = "Program softpots aborted for Transmit Low Power!! Illegal softpot value",
    .emptyMessage = "Please enter a valid Transmit Low Power softpot value!!",
    .emptyCaption = "NOTE",
    .mismatchPrompt = MISMATCH_LOWER,
    .reprepareAfterProgram = true};

// Covers the seven cells from column 14 of its row, with range 0..63. It is the only row that also
// defers showDefaults until after all points, besides deferring the storing of values.
const screenDescription MOD_BALANCE_SCREEN{
    .number = 5,
    .commandId = 11860,
    .className = "TModulationAttnWindow",
    .title = "Modulation Attenuation",
    .caption = "Mod. Balance Attn.",
    .kind = screenKind::SEVEN_POINT,
    .side = screenSide::TRANSMIT,
    .softpotRow = ROW_MOD_BALANCE,
    .firstColumn = 14,
    .softpotType = 3,
    .valueSize = 1,
    .minimum = 0,
    .maximum = 63,
    .noteLine = "Note : Valid Softpot values will range from 0-63",
    .commitQuestion = "Commit new softpot values? Softpot Value Range (0-63)",
    .abortedMessage = "Program softpots aborted for Modulation Attn.!! Illegal softpot value",
    .emptyMessage = "Please enter a valid Modulation Attn. softpot value !!",
    .emptyCaption = "NOTE",
    .mismatchPrompt = MISMATCH_LOWER,
    .storeValues = commitTiming::AFTER_ALL_POINTS,
    .showDefaults = commitTiming::AFTER_ALL_POINTS,
    .reprepareAfterProgram = true};

// One-point row at column 6 of ROW_VCO_ATTN. The 20 kHz row uses column 13, and the 25 kHz
// seven-point run starts at 14, so the three never overlap.
const screenDescription VCO_125_SCREEN{.number = 6,
                                       .commandId = 11871,
                                       .className = "TVCOAttn125KHzWindow",
                                       .title = "VCO Attenuation (12.5KHz)",
                                       .caption = "VCO Attn. 12.5kHz",
                                       .kind = screenKind::ONE_POINT,
                                       .side = screenSide::TRANSMIT,
                                       .softpotRow = ROW_VCO_ATTN,
                                       .firstColumn = 6,
                                       .softpotType = 2,
                                       .valueSize = 1,
                                       .minimum = 0,
                                       .maximum = 127,
                                       .noteLine = NOTE_0_127,
                                       .commitQuestion =
                                           "Commit new softpot value? Softpot Value Range (0-127)",
                                       .abortedMessage = VCO_ABORTED,
                                       .emptyMessage = VCO_EMPTY,
                                       .emptyCaption = "NOTE",
                                       .mismatchPrompt = MISMATCH_LOWER,
                                       .point = pointRule::HIGHEST_TX,
                                       .absent = absentProgram::SHOW_TYPED,
                                       .layout = onePointLayout(120, 10, 30)};

// The only row whose layout is written as a braced list instead of coming from onePointLayout or
// sevenPointLayout. Its eight values fill screenLayout's members in declaration order.
const screenDescription VCO_20_SCREEN{.number = 7,
                                      .commandId = 11872,
                                      .className = "TVCOAttn20KHzWindow",
                                      .title = "VCO Attenuation (20KHz)",
                                      .caption = "VCO Attn. 20kHz",
                                      .kind = screenKind::ONE_POINT,
                                      .side = screenSide::TRANSMIT,
                                      .softpotRow = ROW_VCO_ATTN,
                                      .firstColumn = 13,
                                      .softpotType = 2,
                                      .valueSize = 1,
                                      .minimum = 0,
                                      .maximum = 127,
                                      .noteLine = NOTE_0_127,
                                      .commitQuestion =
                                          "Commit new softpot values? Softpot Value Range (0-127)",
                                      .abortedMessage = VCO_ABORTED,
                                      .emptyMessage = VCO_EMPTY,
                                      .emptyCaption = "NOTE",
                                      .mismatchPrompt = MISMATCH_LOWER,
                                      .point = pointRule::HIGHEST_TX,
                                      .absent = absentProgram::SHOW_TYPED,
                                      .layout = {350, 120, 20, 200, 30, 550, 250, 300}};

// A seven-point row from column 14 of ROW_VCO_ATTN, so it spans cells 14..20. It gives no layout
// and so uses the default. Its values are stored only after all points.
const screenDescription VCO_25_SCREEN{.number = 8,
                                      .commandId = 11873,
                                      .className = "TVCOAttnWindow",
                                      .title = "VCO Attenuation",
                                      .caption = "VCO Attn. 25kHz",
                                      .kind = screenKind::SEVEN_POINT,
                                      .side = screenSide::TRANSMIT,
                                      .softpotRow = ROW_VCO_ATTN,
                                      .firstColumn = 14,
                                      .softpotType = 2,
                                      .valueSize = 1,
                                      .minimum = 0,
                                      .maximum = 127,
                                      .noteLine = NOTE_0_127,
                                      .commitQuestion =
                                          "Commit new softpot values? Softpot Value Range(0-127)",
                                      .abortedMessage = VCO_ABORTED,
                                      .emptyMessage = VCO_EMPTY,
                                      .emptyCaption = "NOTE",
                                      .mismatchPrompt = MISMATCH_LOWER,
                                      .storeValues = commitTiming::AFTER_ALL_POINTS,
                                      .reprepareAfterProgram = true};

// A receive-side seven-point row with range 0..255. It sets the channel before test mode, programs
// receive-only channels, stores after all points and restores with RESET_ONLY. That matches the
// squelch builder's settings except for the channel-before-test-mode flag, which the squelch rows
// do not set.
const screenDescription FRONT_END_FILTER_SCREEN{
    .number = 15,
    .commandId = 11900,
    .className = "TFrontEndFilterWindow",
    .title = "Front End Filter",
    .caption = "Front End Filter",
    .kind = screenKind::SEVEN_POINT,
    .side = screenSide::RECEIVE,
    .softpotRow = ROW_FRONT_END_FILTER,
    .firstColumn = 0,
    .softpotType = 13,
    .valueSize = 1,
    .minimum = 0,
    .maximum = 255,
    .noteLine = NOTE_0_255,
    .commitQuestion = "Commit new softpot values?",
    .abortedMessage = "Program softpots aborted for Front End Filter!! Illegal softpot value",
    .emptyMessage = "Please enter a valid Front End Filter softpot value!!",
    .emptyCaption = "NOTE",
    .mismatchPrompt = MISMATCH_LOWER,
    .channelBeforeTestMode = true,
    .programChannel = channelCall::RECEIVE_ONLY,
    .storeValues = commitTiming::AFTER_ALL_POINTS,
    .restore = restoreRule::RESET_ONLY};

// Equal to the Sonaro row except for number, command id, class name, caption and firstColumn (0
// here, 1 there). Both take the middle receive point, prepare a receive-only channel, program
// none, validate only when the program is absent, and use the upper mismatch prompt.
const screenDescription RATED_VOLUME_SCREEN{.number = 19,
                                            .commandId = 11881,
                                            .className = "TRatedVolumeWindow",
                                            .title = RATED_TITLE,
                                            .caption = "Rated Volume Tuning (Carrier Squelch environment)",
                                            .kind = screenKind::ONE_POINT,
                                            .side = screenSide::RECEIVE,
                                            .softpotRow = ROW_RATED_VOLUME,
                                            .firstColumn = 0,
                                            .softpotType = 8,
                                            .valueSize = 1,
                                            .minimum = 0,
                                            .maximum = 255,
                                            .noteLine = NOTE_0_255,
                                            .commitQuestion =
                                                "Commit new softpot value? Softpot Value Range(0-255)",
                                            .abortedMessage = RATED_ABORTED,
                                            .emptyMessage = RATED_EMPTY,
                                            .emptyCaption = "NOTE",
                                            .mismatchPrompt = MISMATCH_UPPER,
                                            .point = pointRule::MIDDLE_RX,
                                            .channelBeforeTestMode = true,
                                            .prepareChannel = channelCall::RECEIVE_ONLY,
                                            .programChannel = channelCall::NONE,
                                            .absent = absentProgram::VALIDATE_ONLY,
                                            .restore = restoreRule::RESET_ONLY,
                                            .layout = onePointLayout(150, 10, 40)};

// Number 38 sits among small numbers, and the array below is not sorted. Lookups must therefore
// not assume that screen numbers are dense or ordered.
const screenDescription RATED_VOLUME_SONARO_SCREEN{.number = 38,
                                                   .commandId = 11882,
                                                   .className = "TRatedVolumeSonaroWindow",
                                                   .title = RATED_TITLE,
                                                   .caption = "Rated Volume Tuning (Sonaro environment)",
                                                   .kind = screenKind::ONE_POINT,
                                                   .side = screenSide::RECEIVE,
                                                   .softpotRow = ROW_RATED_VOLUME,
                                                   .firstColumn = 1,
                                                   .softpotType = 8,
                                                   .valueSize = 1,
                                                   .minimum = 0,
                                                   .maximum = 255,
                                                   .noteLine = NOTE_0_255,
                                                   .commitQuestion =
                                                       "Commit new softpot value? Softpot Value Range(0-255)",
                                                   .abortedMessage = RATED_ABORTED,
                                                   .emptyMessage = RATED_EMPTY,
                                                   .emptyCaption = "NOTE",
                                                   .mismatchPrompt = MISMATCH_UPPER,
                                                   .point = pointRule::MIDDLE_RX,
                                                   .channelBeforeTestMode = true,
                                                   .prepareChannel = channelCall::RECEIVE_ONLY,
                                                   .programChannel = channelCall::NONE,
                                                   .absent = absentProgram::VALIDATE_ONLY,
                                                   .restore = restoreRule::RESET_ONLY,
                                                   .layout = onePointLayout(150, 10, 40)};

// The only row with pointRule LOWEST_TX and receive rule F1. Like the other signalling rows, it
// ranges 0..31 and shares SIGNALLING_LAYOUT.
const screenDescription DTMF_SCREEN{
    .number = 9,
    .commandId = 11874,
    .className = "TDTMFWindow",
    .title = "DTMF Signalling Deviation",
    .caption = "DTMF Deviation",
    .kind = screenKind::ONE_POINT,
    .side = screenSide::TRANSMIT,
    .softpotRow = ROW_DTMF,
    .firstColumn = 0,
    .softpotType = 14,
    .valueSize = 1,
    .minimum = 0,
    .maximum = 31,
    .noteLine = NOTE_0_31,
    .commitQuestion = "Commit new softpot value? Softpot Value Range(0-31)",
    .abortedMessage = "Program softpots aborted for DTMF Signalling!! Illegal softpot value",
    .emptyMessage = "Please enter a valid DTMF Signalling softpot value!!",
    .emptyCaption = "NOTE",
    .mismatchPrompt = MISMATCH_UPPER,
    .point = pointRule::LOWEST_TX,
    .receive = receiveRule::F1,
    .absent = absentProgram::SHOW_TYPED,
    .layout = SIGNALLING_LAYOUT};

// Shares the middle transmit point, DEKEY_RESET_NOTED restore, upper mismatch prompt and NOTE
// caption with MPT1327_SCREEN. The two differ in softpot row, softpot type and texts.
const screenDescription VYS1200_SCREEN{.number = 10,
                                       .commandId = 11851,
                                       .className = "TVYS1200Window",
                                       .title = "VYS1200 Signalling Deviation",
                                       .caption = "VYS Signalling",
                                       .kind = screenKind::ONE_POINT,
                                       .side = screenSide::TRANSMIT,
                                       .softpotRow = ROW_VYS1200,
                                       .firstColumn = 0,
                                       .softpotType = 24,
                                       .valueSize = 1,
                                       .minimum = 0,
                                       .maximum = 31,
                                       .noteLine = NOTE_0_31,
                                       .commitQuestion = COMMIT_0_31,
                                       .abortedMessage =
                                           "Program softpots aborted for VYS1200!! Illegal softpot value",
                                       .emptyMessage = "Please enter a valid VYS1200 softpot value!!",
                                       .emptyCaption = "NOTE",
                                       .mismatchPrompt = MISMATCH_UPPER,
                                       .point = pointRule::MIDDLE_TX,
                                       .absent = absentProgram::SHOW_TYPED,
                                       .restore = restoreRule::DEKEY_RESET_NOTED,
                                       .layout = SIGNALLING_LAYOUT};

// Takes the highest transmit point, the lower mismatch prompt and an ERROR caption for an empty
// entry, the same choices as HST_SCREEN.
const screenDescription SELECT5_SCREEN{
    .number = 13,
    .commandId = 11845,
    .className = "TSelect5Window",
    .title = "Select 5 Signalling Deviation",
    .caption = "Select 5 Signalling Deviation",
    .kind = screenKind::ONE_POINT,
    .side = screenSide::TRANSMIT,
    .softpotRow = ROW_SELECT5,
    .firstColumn = 0,
    .softpotType = 15,
    .valueSize = 1,
    .minimum = 0,
    .maximum = 31,
    .noteLine = NOTE_0_31,
    .commitQuestion = COMMIT_0_31,
    .abortedMessage = "Program softpots aborted for Select 5 Signalling !! Illegal softpot value",
    .emptyMessage = "Please enter a valid Select 5 Signalling softpot value!!",
    .emptyCaption = "ERROR",
    .mismatchPrompt = MISMATCH_LOWER,
    .point = pointRule::HIGHEST_TX,
    .absent = absentProgram::SHOW_TYPED,
    .layout = SIGNALLING_LAYOUT};

// The only row with alwaysPresent set, and the only one besides DTMF that names a receive rule,
// here HIGHEST_RX. It sets no absent rule, so that field keeps its default.
const screenDescription HST_SCREEN{
    .number = 33,
    .commandId = 11867,
    .className = "THSSWindow",
    .title = "High Speed Trunking Signalling Deviation",
    .caption = "High Speed Trunking Signalling Deviation",
    .kind = screenKind::ONE_POINT,
    .side = screenSide::TRANSMIT,
    .softpotRow = ROW_HST,
    .firstColumn = 0,
    .softpotType = 16,
    .valueSize = 1,
    .minimum = 0,
    .maximum = 31,
    .noteLine = NOTE_0_31,
    .commitQuestion = COMMIT_0_31,
    .abortedMessage = "Program softpots aborted for High Speed Signalling !! Illegal softpot value",
    .emptyMessage = "Please enter a valid High Speed Signalling softpot value!!",
    .emptyCaption = "ERROR",
    .mismatchPrompt = MISMATCH_LOWER,
    .point = pointRule::HIGHEST_TX,
    .receive = receiveRule::HIGHEST_RX,
    .alwaysPresent = true,
    .layout = SIGNALLING_LAYOUT};

// Numbered 14 though listed after 33. Its className and texts say MPT1200 while its caption and
// softpot row say MPT1327, and both are kept as written.
const screenDescription MPT1327_SCREEN{.number = 14,
                                       .commandId = 11844,
                                       .className = "TMPT1200Window",
                                       .title = "MPT1200 Signalling Deviation",
                                       .caption = "MPT1327 Signalling Deviation",
                                       .kind = screenKind::ONE_POINT,
                                       .side = screenSide::TRANSMIT,
                                       .softpotRow = ROW_MPT1327,
                                       .firstColumn = 0,
                                       .softpotType = 5,
                                       .valueSize = 1,
                                       .minimum = 0,
                                       .maximum = 31,
                                       .noteLine = NOTE_0_31,
                                       .commitQuestion = COMMIT_0_31,
                                       .abortedMessage =
                                           "Program softpots aborted for MPT1200!! Illegal softpot value",
                                       .emptyMessage = "Please enter a valid MPT1200 softpot value!!",
                                       .emptyCaption = "NOTE",
                                       .mismatchPrompt = MISMATCH_UPPER,
                                       .point = pointRule::MIDDLE_TX,
                                       .absent = absentProgram::SHOW_TYPED,
                                       .restore = restoreRule::DEKEY_RESET_NOTED,
                                       .layout = SIGNALLING_LAYOUT};

// The three auto squelch screens differ only in their channel spacing's
// cells and texts.
namespace {

// Squelch values run 1..63; these are the only rows whose minimum is above zero.
constexpr const char* SQUELCH_NOTE = "Note : Valid Softpot values will range from 1-63";
// Used by the 12.5 kHz and 25 kHz rows; the 20 kHz row passes its own text with a space before the
// parenthesis.
constexpr const char* SQUELCH_COMMIT = "Commit new softpot values? Softpot Value Range(1-63)";

// An immediately invoked constexpr lambda copies the seven-point default and changes one field
// while the result stays a compile-time constant.
constexpr screenLayout SQUELCH_LAYOUT = [] {
    screenLayout layout = sevenPointLayout();
    layout.windowWidth = 750; // room for the "Auto Tune" button of each row
    return layout;
}();

// Fills every field the three squelch rows share and leaves number, command id, class name, title,
// caption, first column and three texts as arguments. firstColumn 0, 7 and 14 give each channel
// spacing its own run of seven cells on ROW_AUTO_SQUELCH, so a new spacing needs a free run of
// seven.
constexpr screenDescription squelchScreen(int number, int commandId, const char* className, const char* title,
                                          const char* caption, int firstColumn, const char* commitQuestion,
                                          const char* abortedMessage, const char* emptyMessage) {
    // No point rule, absent rule or receive rule is given, so these rows keep screenDescription's
    // defaults for them.
    return {.number = number,
            .commandId = commandId,
            .className = className,
            .title = title,
            .caption = caption,
            .kind = screenKind::SEVEN_POINT,
            .side = screenSide::RECEIVE,
            .softpotRow = ROW_AUTO_SQUELCH,
            .firstColumn = firstColumn,
            .softpotType = 7,
            .valueSize = 1,
            .minimum = 1,
            .maximum = 63,
            .noteLine = SQUELCH_NOTE,
            .commitQuestion = commitQuestion,
            .abortedMessage = abortedMessage,
            .emptyMessage = emptyMessage,
            .emptyCaption = "NOTE",
            .mismatchPrompt = MISMATCH_LOWER,
            .programChannel = channelCall::RECEIVE_ONLY,
            .storeValues = commitTiming::AFTER_ALL_POINTS,
            .restore = restoreRule::RESET_ONLY,
            .layout = SQUELCH_LAYOUT};
}

} // namespace

// 12.5 kHz spacing: cells 0..6 of the squelch row.
const screenDescription SQUELCH_125_SCREEN = squelchScreen(
    16, 11854, "TAutoSquelch125KHzWindow", "Auto Squelch Tuning (12.5KHz)", "Squelch Attn. 12.5KHz", 0,
    SQUELCH_COMMIT, "Program softpots aborted for Auto Squelch 12.5KHz!! Illegal softpot value",
    "Please enter a valid Auto Squelch 12.5KHz softpot value!!");

// 20 kHz spacing: cells 7..13.
const screenDescription SQUELCH_20_SCREEN =
    squelchScreen(17, 11855, "TAutoSquelch20KHzWindow", "Auto Squelch Tuning (20KHz)", "Squelch Attn. 20KHz",
                  7, "Commit new softpot values? Softpot Value Range (1-63)",
                  "Program softpots aborted for Auto Squelch 20KHz!! Illegal softpot value",
                  "Please enter a valid Auto Squelch 20KHz softpot value!!");

// 25 kHz spacing: cells 14..20.
const screenDescription SQUELCH_25_SCREEN = squelchScreen(
    18, 11856, "TAutoSquelch25KHzWindow", "Auto Squelch Tuning (25KHz)", "Squelch Attn. 25KHz", 14,
    SQUELCH_COMMIT, "Program softpots aborted for Auto Squelch 25KHz!! Illegal softpot value",
    "Please enter a valid Auto Squelch 25KHz value!!");

namespace {

// The order here is the order tuningScreenTable presents; it is sorted by neither number nor
// command id. The size 18 must match the number of initialisers. A smaller list would leave
// trailing null pointers, which both lookups dereference.
const std::array<const screenDescription*, 18> screens{
    &REF_OSC_WARP_SCREEN, &TX_HIGH_POWER_SCREEN,
    &TX_LOW_POWER_SCREEN, &MOD_BALANCE_SCREEN,
    &VCO_125_SCREEN,      &VCO_20_SCREEN,
    &VCO_25_SCREEN,       &FRONT_END_FILTER_SCREEN,
    &RATED_VOLUME_SCREEN, &RATED_VOLUME_SONARO_SCREEN,
    &DTMF_SCREEN,         &VYS1200_SCREEN,
    &SELECT5_SCREEN,      &HST_SCREEN,
    &MPT1327_SCREEN,      &SQUELCH_125_SCREEN,
    &SQUELCH_20_SCREEN,   &SQUELCH_25_SCREEN,
};

} // namespace

// Returns a view of the static array, so the span stays valid for the whole run and copies no
// rows.
std::span<const screenDescription* const> tuningScreenTable() {
    return screens;
}

// Scans the rows linearly and returns the first match. Numbers are unique in the table, so 38
// yields the Sonaro rated volume row, and 4, which no row uses, yields null.
const screenDescription* findScreenByNumber(int number) {
    for (const screenDescription* s : screens)
        if (s->number == number)
            return s;
    return nullptr;
}

// Uses the same scan keyed on commandId. For example, 11882 yields RATED_VOLUME_SONARO_SCREEN, and
// an id not in the table yields null.
const screenDescription* findScreenByCommand(int commandId) {
    for (const screenDescription* s : screens)
        if (s->commandId == commandId)
            return s;
    return nullptr;
}
