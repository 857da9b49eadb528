/*
 * Maps help contexts, command ids and screen numbers to manual pages and anchors, and lists the
 * manual's pages. findHelpTarget tries the fixed contents and help-on-help contexts first, then
 * the context table, then the per-command table. Last, it takes the screen named in the command's
 * row in the command table and looks it up in the per-screen table; the first hit wins. Screen
 * numbers are those in the command table's screen column, and helpContextForScreen turns one into
 * the shared context number. The per-command table also covers the workbench's Auto Align command.
 */
#include "shell/helpTopics.h"

#include "shell/commandTable.h"
#include "workbench/TWorkbench.h"

#include <algorithm>
#include <array>

namespace {

// Pairs a screen number with the help context that covers it. Several screens share one context,
// as 6, 7 and 8 share 40004.
struct screenContext {
    int screen;
    int context;
};

// Screens 39 to 42 have no row, so helpContextForScreen returns nullopt for them.
const screenContext SCREEN_CONTEXTS[] = {
    {1, 40001},  {2, 40002},  {3, 40002},  {5, 40003},  {6, 40004},  {7, 40004},  {8, 40004},  {9, 40005},
    {10, 40006}, {11, 40008}, {12, 40008}, {36, 40017}, {37, 40017}, {13, 40009}, {14, 40021}, {33, 40015},
    {35, 40024}, {4, 40013},  {34, 40016}, {32, 40014}, {20, 40023}, {15, 40010}, {16, 40011}, {17, 40011},
    {18, 40011}, {19, 40012}, {38, 40012}, {30, 40020}, {31, 40020},
};

// One lookup row: a number, the page file and a section anchor. An empty anchor is passed on as it
// stands, as the fixed targets below also do.
struct numberTarget {
    int number;
    const char* page;
    const char* anchor;
};

// One row per help context of the screens (some contexts serve a family).
const numberTarget CONTEXT_TARGETS[] = {
    {40001, "reference-oscillator.html", ""},
    {40002, "transmit-power.html", ""},
    {40003, "vco-modulation.html", "modulation-balance"},
    {40004, "vco-modulation.html", "vco-attenuation"},
    {40005, "signalling-deviation.html", "dtmf"},
    {40006, "signalling-deviation.html", "vys1200"},
    {40008, "pa-bias.html", ""},
    {40009, "signalling-deviation.html", "select-5"},
    {40010, "front-end-filter.html", ""},
    {40011, "auto-squelch.html", ""},
    {40012, "rated-volume.html", ""},
    {40013, "k-and-m.html", ""},
    {40014, "battery.html", ""},
    {40015, "signalling-deviation.html", "high-speed-trunking"},
    {40016, "pa-voltage-limit.html", ""},
    {40017, "pa-bias.html", "default-screen"},
    {40020, "index.html", "utilities"},
    {40021, "signalling-deviation.html", "mpt1327"},
    {40023, "rssi.html", ""},
    {40024, "dac.html", ""},
};

// F1 in a screen: its own page or section, finer than the shared contexts.
const numberTarget SCREEN_TARGETS[] = {
    {1, "reference-oscillator.html", ""},
    {2, "transmit-power.html", "high-power"},
    {3, "transmit-power.html", "low-power"},
    {4, "k-and-m.html", ""},
    {5, "vco-modulation.html", "modulation-balance"},
    {6, "vco-modulation.html", "vco-attenuation"},
    {7, "vco-modulation.html", "vco-attenuation"},
    {8, "vco-modulation.html", "vco-attenuation"},
    {9, "signalling-deviation.html", "dtmf"},
    {10, "signalling-deviation.html", "vys1200"},
    {11, "pa-bias.html", "high-power"},
    {12, "pa-bias.html", "low-power"},
    {13, "signalling-deviation.html", "select-5"},
    {14, "signalling-deviation.html", "mpt1327"},
    {15, "front-end-filter.html", ""},
    {16, "auto-squelch.html", ""},
    {17, "auto-squelch.html", ""},
    {18, "auto-squelch.html", ""},
    {19, "rated-volume.html", "carrier-squelch"},
    {20, "rssi.html", ""},
    {30, "serial-number.html", ""},
    {31, "baseband-offsets.html", ""},
    {32, "battery.html", ""},
    {33, "signalling-deviation.html", "high-speed-trunking"},
    {34, "pa-voltage-limit.html", ""},
    {35, "dac.html", ""},
    {36, "pa-bias.html", "default-screen"},
    {37, "pa-bias.html", "default-screen"},
    {38, "rated-volume.html", "sonaro"},
    {39, "temp-comp.html", "reading"},
    {40, "temp-comp.html", "writing"},
    {41, "getting-started.html", "test-equipment"},
    {42, "getting-started.html", "test-equipment"},
};

// F1 on a highlighted menu item. Commands that open a screen and are not
// listed here take the page of their screen.
const numberTarget COMMAND_TARGETS[] = {
    {CM_LOAD_ARCHIVE, "archives.html", "load-archive-file"},
    {CM_SAVE_ARCHIVE, "archives.html", "save-archive-file"},
    {CM_READ_RADIO, "read-radio.html", ""},
    {CM_PROGRAM_ALL, "program-all.html", ""},
    {CM_PRINTER_SETUP, "report-printing.html", "printing"},
    {CM_PRINT_PREVIEW, "report-printing.html", "print-preview"},
    {CM_EXIT, "getting-started.html", "closing"},
    {CM_RATED_VOLUME_MENU, "rated-volume.html", ""},
    {CM_SQUELCH_MENU, "auto-squelch.html", ""},
    {CM_PA_BIAS_MENU, "pa-bias.html", ""},
    {CM_PA_BIAS_HIGH, "pa-bias.html", "high-power"},
    {CM_PA_BIAS_LOW, "pa-bias.html", "low-power"},
    {CM_PA_BIAS_RX_MODE, "pa-bias.html", "rx-mode"},
    {CM_TX_POWER_MENU, "transmit-power.html", ""},
    {CM_VCO_MENU, "vco-modulation.html", "vco-attenuation"},
    {CM_COMM_SETTINGS, "connecting-linux.html", "communication-settings"},
    {CM_SERIAL_TRACE, "troubleshooting.html", "serial-trace"},
    {CM_PROGRAM_SERIAL, "serial-number.html", ""},
    {CM_BBO_UPDATE, "baseband-offsets.html", ""},
    {CM_TEMP_COMP_READ, "temp-comp.html", "reading"},
    {CM_TEMP_COMP_WRITE, "temp-comp.html", "writing"},
    {CM_WINDOW_MENU, "getting-started.html", "windows"},
    {CM_WINDOW_SUB_CASCADE, "getting-started.html", "windows"},
    {CM_WINDOW_SUB_TILE, "getting-started.html", "windows"},
    {CM_WINDOW_SUB_ARRANGE, "getting-started.html", "windows"},
    {CM_WINDOW_SUB_CLOSE_ALL, "getting-started.html", "windows"},
    {CM_CASCADE, "getting-started.html", "windows"},
    {CM_TILE, "getting-started.html", "windows"},
    {CM_ARRANGE_ICONS, "getting-started.html", "windows"},
    {CM_CLOSE_ALL, "getting-started.html", "windows"},
    {CM_HELP_INDEX, "index.html", ""},
    {CM_PORTABLE_SETUP, "getting-started.html", "test-equipment"},
    {CM_MOBILE_SETUP, "getting-started.html", "test-equipment"},
    {CM_RADIO_INFO, "read-radio.html", "radio-information"},
    {CM_HELP_USING, "using-help.html", ""},
    {CM_ABOUT, "getting-started.html", "about"},
    {TWorkbench::CM_AUTO_ALIGN, "auto-align.html", ""},
};

// Each page with its title and the group it is listed under. It also holds pages that no table
// here points to, such as history.html and command-line.html.
const manualPage PAGES[] = {
    {"index.html", "Contents", "Veltra"},
    {"getting-started.html", "Getting started", "Veltra"},
    {"alignment-order.html", "The order of a full alignment", "Veltra"},
    {"connecting-linux.html", "Connecting a radio on Linux", "Veltra"},
    {"read-radio.html", "Read Radio", "Veltra"},
    {"program-all.html", "Program All", "Veltra"},
    {"archives.html", "Softpot archives", "Veltra"},
    {"report-printing.html", "The report and printing", "Veltra"},
    {"transmit-power.html", "Transmit power", "Transmit procedures"},
    {"k-and-m.html", "K and M power tuning (mobile)", "Transmit procedures"},
    {"dac.html", "Transmit DAC (low-band mobile)", "Transmit procedures"},
    {"pa-bias.html", "PA bias", "Transmit procedures"},
    {"pa-voltage-limit.html", "PA voltage limit", "Transmit procedures"},
    {"battery.html", "Battery threshold", "Transmit procedures"},
    {"reference-oscillator.html", "Reference oscillator warp", "Transmit procedures"},
    {"vco-modulation.html", "VCO and modulation attenuation", "Transmit procedures"},
    {"signalling-deviation.html", "Signalling deviations", "Transmit procedures"},
    {"front-end-filter.html", "Front end filter", "Receive procedures"},
    {"rated-volume.html", "Rated volume", "Receive procedures"},
    {"auto-squelch.html", "Squelch", "Receive procedures"},
    {"rssi.html", "RSSI", "Receive procedures"},
    {"serial-number.html", "Serial number", "Utilities"},
    {"baseband-offsets.html", "Baseband offsets", "Utilities"},
    {"temp-comp.html", "Temp comp data", "Utilities"},
    {"history.html", "The radio history", "Tools and reference"},
    {"command-line.html", "The command-line tool", "Tools and reference"},
    {"simulated-radio.html", "The simulated radio", "Tools and reference"},
    {"test-set.html", "Connecting a test set", "Tools and reference"},
    {"auto-align.html", "Auto Align", "Tools and reference"},
    {"troubleshooting.html", "Troubleshooting", "Tools and reference"},
    {"using-help.html", "Using help", "Tools and reference"},
};

// The same 33 screen numbers as SCREEN_TARGETS, in the same order. A screen added there also needs
// a number here for helpScreens to report it.
const int HELP_SCREENS[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                            18, 19, 20, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42};

// Linear search by number: the first matching row wins and no match gives nullopt. Taking the
// array size as a template parameter lets one function serve all three tables.
template <std::size_t N> std::optional<helpTarget> lookUp(const numberTarget (&table)[N], int number) {
    const auto row = std::find_if(std::begin(table), std::end(table),
                                  [number](const numberTarget& t) { return t.number == number; });
    if (row == std::end(table))
        return std::nullopt;
    return helpTarget{row->page, row->anchor};
}

} // namespace

// The first matching row wins; a screen without a row gives nullopt.
std::optional<int> helpContextForScreen(int screen) {
    for (const auto& c : SCREEN_CONTEXTS)
        if (c.screen == screen)
            return c.context;
    return std::nullopt;
}

std::optional<helpTarget> findHelpTarget(int context) {
    if (context == HELP_CONTENTS)
        return helpTarget{"index.html", ""};
    if (context == HELP_ON_HELP)
        return helpTarget{"using-help.html", ""};
    // Context numbers are tried before command ids, so a number present in both tables resolves
    // through CONTEXT_TARGETS.
    if (auto target = lookUp(CONTEXT_TARGETS, context))
        return target;
    // A listed command overrides its screen's page. CM_PA_BIAS_RX_MODE, whose row names screen 9,
    // would otherwise reach the DTMF section through SCREEN_TARGETS.
    if (auto target = lookUp(COMMAND_TARGETS, context))
        return target;
    // Example: unless CM_FRONT_END_FILTER matches an earlier table, its row's screen 15 gives
    // front-end-filter.html with no anchor. Rows with screen 0 get no page this way.
    if (const commandRow* row = findCommand(context); row != nullptr && row->screen != 0)
        return lookUp(SCREEN_TARGETS, row->screen);
    return std::nullopt;
}

helpTarget helpTargetFor(int context) {
    // Any unmatched context falls back to the contents page rather than failing.
    return findHelpTarget(context).value_or(helpTarget{"index.html", ""});
}

helpTarget helpTargetForScreen(int screen) {
    // Uses the per-screen table directly, which is finer than the shared contexts; an unknown
    // screen also opens index.html.
    return lookUp(SCREEN_TARGETS, screen).value_or(helpTarget{"index.html", ""});
}

// Both spans view static arrays and stay valid for the whole run.
std::span<const int> helpScreens() {
    return HELP_SCREENS;
}

std::span<const manualPage> manualPages() {
    return PAGES;
}
