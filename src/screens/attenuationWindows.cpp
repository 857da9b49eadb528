/*
 * Connects the VCO attenuation screens, one per channel spacing, and the modulation balance screen
 * to their data objects. Each test-mode entry, live write and Program step runs through onRadio,
 * so a link error leaves as an Exception. After its points are programmed, the 25 kHz screen reads
 * the 12.5 and 20 kHz values into the image, each in its own test mode. The modulation balance
 * screen closes the VCO attenuation around every balance write.
 */
#include "screens/attenuationWindows.h"

#include "link/LinkErrors.h"
#include "model/radiomodel.h"
#include "screens/screenTable.h"

TVCOAttnBaseWindow::TVCOAttnBaseWindow(const ScreenContext& context, const screenDescription& description,
                                       QWidget* parent, int variant)
    : TuningScreen(context, description, parent), variant(variant) {}

void TVCOAttnBaseWindow::enterTestMode(EnhancedSBEP& radio) {
    onRadio([&] { data.enterTestMode(variant, radio, true, false); });
}

void TVCOAttnBaseWindow::liveWrite(EnhancedSBEP& radio, int value) {
    onRadio([&] { data.liveWrite(static_cast<std::uint32_t>(value), radio); });
}

// The row is ignored because the data object writes the single value. The true result only follows
// a write that returned without throwing.
bool TVCOAttnBaseWindow::programPoint(EnhancedSBEP& radio, int, int value) {
    onRadio([&] { data.program(static_cast<std::uint32_t>(value), radio); });
    return true;
}

TVCOAttnWindow::TVCOAttnWindow(const ScreenContext& context, QWidget* parent)
    : TVCOAttnBaseWindow(context, VCO_25_SCREEN, parent, VARIANT_25_KHZ) {}

// Each read must run in the matching test mode, so the order matters. The last call puts the radio
// back into this screen's own 25 kHz mode.
void TVCOAttnWindow::afterProgramPoints(EnhancedSBEP& radio) {
    onRadio([&] { data.enterTestMode(VARIANT_12_5_KHZ, radio, true, false); });
    onRadio([&] { data.read12kHz(image(), radio); });
    onRadio([&] { data.enterTestMode(VARIANT_20_KHZ, radio, true, false); });
    onRadio([&] { data.read20kHz(image(), radio); });
    onRadio([&] { data.enterTestMode(VARIANT_25_KHZ, radio, true, false); });
}

TVCOAttn20KHzWindow::TVCOAttn20KHzWindow(const ScreenContext& context, QWidget* parent)
    : TVCOAttnBaseWindow(context, VCO_20_SCREEN, parent, VARIANT_20_KHZ) {}

void TVCOAttn20KHzWindow::beforeCommitQuestion(EnhancedSBEP& radio) {
    // The test mode is re-entered only once per window. The flag is set only after the call
    // returns, so a thrown error lets the next call try again.
    if (testModeReentered_)
        return;
    onRadio([&] { enterTestMode(radio); });
    testModeReentered_ = true;
}

TVCOAttn125KHzWindow::TVCOAttn125KHzWindow(const ScreenContext& context, QWidget* parent)
    : TVCOAttnBaseWindow(context, VCO_125_SCREEN, parent, VARIANT_12_5_KHZ) {}

TModulationAttnWindow::TModulationAttnWindow(const ScreenContext& context, QWidget* parent)
    : TuningScreen(context, MOD_BALANCE_SCREEN, parent) {}

void TModulationAttnWindow::enterTestMode(EnhancedSBEP& radio) {
    const radiomodel model;
    const radioStorage& s = image();
    // Models in groups A to D use test mode 0 and all others use 1.
    const bool narrowGroups =
        model.isModelGroupA(s) || model.isModelGroupB(s) || model.isModelGroupC(s) || model.isModelGroupD(s);
    onRadio([&] { data.enterTestMode(narrowGroups ? 0 : 1, radio); });
}

void TModulationAttnWindow::liveWrite(EnhancedSBEP& radio, int value) {
    // The attenuation is set to 0 before the balance value and opened again afterwards. Errors
    // from these first two writes propagate; only the reopening error is swallowed.
    onRadio([&] { data.liveWriteVCOAttn(0, radio); });
    onRadio([&] { data.liveWrite(static_cast<std::uint32_t>(value), radio); });
    try {
        onRadio([&] { data.liveWriteVCOAttn(txModAttnData::VCO_ATTN_OPEN, radio); });
    } catch (const Exception&) {
        // The balance value is in; the next balance write opens the
        // attenuation again, so this one is not worth an error.
    }
}

bool TModulationAttnWindow::programPoint(EnhancedSBEP& radio, int, int value) {
    onRadio([&] { data.program(static_cast<std::uint32_t>(value), radio); });
    return true;
}
