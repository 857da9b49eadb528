#include "shell/helpTopics.h"

#include "shell/commandTable.h"

namespace {

struct screenContext {
    int screen;
    int context;
};

const screenContext SCREEN_CONTEXTS[] = {
    {1, 40001},  {2, 40002},  {3, 40002},  {5, 40003},  {6, 40004},  {7, 40004},  {8, 40004},  {9, 40005},
    {10, 40006}, {11, 40008}, {12, 40008}, {36, 40017}, {37, 40017}, {13, 40009}, {14, 40021}, {33, 40015},
    {35, 40024}, {4, 40013},  {34, 40016}, {32, 40014}, {20, 40023}, {15, 40010}, {16, 40011}, {17, 40011},
    {18, 40011}, {19, 40012}, {38, 40012}, {30, 40020}, {31, 40020},
};

struct contextTopic {
    int context;
    const char* title;
    const char* text;
};

const contextTopic CONTEXT_TOPICS[] = {
    {40001, "Reference Oscillator Warp",
     "Key the radio up with PTT Toggle, watch the frequency error on the test set and move the slider "
     "until the error is within limits. Program stores the value in the radio."},
    {40002, "Transmit Power",
     "Each frequency point has its own row. Key up, measure the output power on the test set and adjust "
     "each point's value; Program stores every point."},
    {40003, "Modulation Balance Attenuation",
     "Adjust the modulation balance of each point while the radio transmits a low-frequency tone."},
    {40004, "VCO Attenuation", "Adjust the VCO modulation attenuation for the channel spacing chosen."},
    {40005, "DTMF Deviation", "Adjust the DTMF deviation while the radio transmits the DTMF test tone."},
    {40006, "VYS1200 Signalling Deviation", "Adjust the VYS1200 signalling deviation."},
    {40008, "PA Bias Voltage",
     "Power the radio from a bench supply and watch the current it draws. Switch on one row at a time with "
     "its toggle button: switching a row on sets the biases in the radio to 0. Then raise the chosen bias "
     "with its spinner or type a value and press Enter until the current is right. Program stores the "
     "biases in the radio; the Voltage row is never stored."},
    {40009, "Select 5 Signalling Deviation", "Adjust the Select 5 signalling deviation."},
    {40010, "Front End Filter",
     "Tune the receiver front end filter at each receive point for best sensitivity."},
    {40011, "Auto Squelch",
     "Apply the squelch test signal at each receive point. Auto Tune lets the radio find the point's "
     "squelch setting itself; the value it finds is shown and kept in the radio image. You can also set a "
     "value by hand with the slider or spinner. Program stores the values of all points in the radio."},
    {40012, "Rated Volume", "Set the audio output so that the rated volume is reached with the test signal."},
    {40013, "K and M Tuning (Mobile)",
     "At each frequency point click the Power 1 field and key the radio with PTT Toggle: it transmits at "
     "DAC 1. Read the power meter, dekey and type the watts. Do the same in the Power 2 field (DAC 2). "
     "Program computes K and M of every point from the two readings, checks them and writes them to the "
     "radio. The fields show the powers the stored K and M predict when the screen opens."},
    {40014, "Battery Threshold",
     "Set the bench supply to the battery threshold voltage, then press Program: the radio measures its "
     "supply and keeps the reading as its threshold when it is within 16 of the expected value."},
    {40015, "High Speed Trunking Signalling Deviation",
     "Adjust the high speed trunking signalling deviation."},
    {40016, "PA Voltage Limit",
     "Connect the transmitter to a load and press Auto Tune. At each transmit point the radio is keyed and "
     "tunes its PA voltage limit itself; wait until Auto Tuning ends. A point the radio cannot tune ends "
     "the run with a message; check the hardware and dekey the radio if a communication error is shown."},
    {40017, "PA Bias Default",
     "The radio drew more than 100 mA at 6 V in the PCIC screening. Its PA bias stays at the default "
     "values: check the transmitter hardware before tuning the bias, and set the supply back to 7.5 V when "
     "you close this screen."},
    {40020, "Utilities", "Baseband offset update and serial number programming for a radio that was read."},
    {40021, "MPT1327 Signalling Deviation", "Adjust the MPT1327 signalling deviation."},
    {40023, "RSSI Tuning",
     "Apply the test signal level of a point at the receive frequency shown and press that point's Update: "
     "the radio measures the signal and keeps it as the point's threshold, which is then read back."},
    {40024, "Transmit DAC (Low-Band Mobile)",
     "Key the radio with PTT Toggle and set DAC 1 and DAC 2, the two power levels the K and M screen keys "
     "with; a value changed while the radio is keyed is kept in the radio image at once. Values outside 20 "
     "to 200 point to a hardware fault: closing the screen warns of them."},
};

std::string withoutMnemonic(const char* text) {
    std::string s;
    for (const char* p = text; *p && *p != '\t'; ++p)
        if (*p != '&')
            s += *p;
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

} // namespace

std::optional<int> helpContextForScreen(int screen) {
    for (const auto& c : SCREEN_CONTEXTS)
        if (c.screen == screen)
            return c.context;
    return std::nullopt;
}

helpTopic helpTopicFor(int context) {
    if (context == HELP_CONTENTS) {
        std::string text = "Topics:\n";
        for (const auto& t : CONTEXT_TOPICS)
            text += "  " + std::string(t.title) + "\n";
        return {"Contents", text};
    }
    if (context == HELP_ON_HELP)
        return {"Using Help",
                "Press F1 in a tuning screen for help on that screen, or highlight a menu item and press F1 "
                "for help on the command."};
    for (const auto& t : CONTEXT_TOPICS)
        if (t.context == context)
            return {t.title, t.text};
    if (const commandRow* row = findCommand(context)) {
        const auto hint = hintFor(context);
        return {withoutMnemonic(row->text), hint ? std::string(*hint) : std::string()};
    }
    return {"Help topic " + std::to_string(context), "There is no help for this topic."};
}
