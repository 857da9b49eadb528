/*
 * Implements the transmit high and low power screens on a shared base. The base enters test mode
 * at its power level, writes live values, and stores a point with a checked write whose outcome
 * the radio reports through image flags. Each window's programPoint decides per point whether to
 * store, and on refusal shows an error naming the point and returns false. The high power window's
 * readRadioRules may widen its maximum and marks group G radios. When the radio gives no maximum
 * flag, a group G radio's value is checked against the low power value of the same point.
 */
#include "screens/transmitPowerWindows.h"

#include "model/radiomodel.h"
#include "operations/UserMessage.h"
#include "screens/screenTable.h"

#include <cstdio>

namespace {

// The maximum set for group E, F and J radios in place of the row's 127.
constexpr int HIGH_POWER_MAX_WIDE = 255;
constexpr int LOW_POWER_COLUMN_OF_F1 = 7;

// The refusal texts, one per point; the digit is the point number. The
// high-power texts of the maximum-power case lose their trailing blank from
// point 2 on, as the technician has always seen them.
constexpr const char* LOW_REFUSED =
    "Program softpot %d aborted for Transmit Low Power!! softpot value above max value allowed";
constexpr const char* HIGH_REFUSED =
    "Program softpot %d aborted for Transmit High Power!! softpot value above max value allowed ";
constexpr const char* HIGH_REFUSED_NO_BLANK =
    "Program softpot %d aborted for Transmit High Power!! softpot value above max value allowed";

} // namespace

TTransmitPowerWindow::TTransmitPowerWindow(const ScreenContext& context, const screenDescription& description,
                                           QWidget* parent, int level)
    : TuningScreen(context, description, parent), level_(level) {}

void TTransmitPowerWindow::enterTestMode(EnhancedSBEP& radio) {
    data.bandwidthCode(image());
    onRadio([&] { data.enterTestMode(level_, radio, true, false); });
}

void TTransmitPowerWindow::liveWrite(EnhancedSBEP& radio, int value) {
    onRadio([&] { data.liveWrite(static_cast<std::uint32_t>(value), radio); });
}

void TTransmitPowerWindow::writeChecked(EnhancedSBEP& radio, int value) {
    radio.writeSoftpotChecked(image(), TX_POWER_TYPE, WRITE_STORE, static_cast<std::uint32_t>(value), 1);
}

bool TTransmitPowerWindow::lastWriteAccepted() const {
    return image().isSupported(FLAG_LAST_WRITE_ACCEPTED);
}

bool TTransmitPowerWindow::radioReportsMaximum() const {
    return image().isSupported(FLAG_TX_POWER_MAX);
}

// The longest format plus a point number fits in 128 bytes, and snprintf would truncate anything
// longer rather than overrun the buffer.
void TTransmitPowerWindow::showRefusal(const char* format, int point) {
    char text[128];
    std::snprintf(text, sizeof text, format, point);
    report({text, "ERROR", MessageIcon::Exclamation});
}

TTransmitHighPowerWindow::TTransmitHighPowerWindow(const ScreenContext& context, QWidget* parent)
    : TTransmitPowerWindow(context, TX_HIGH_POWER_SCREEN, parent, POWER_HIGH) {}

void TTransmitHighPowerWindow::readRadioRules() {
    const radiomodel model;
    groupG_ = model.isModelGroupG(image());
    if (model.isModelGroupE(image()) || model.isModelGroupF(image()) || model.isModelGroupJ(image()))
        setMaximum(HIGH_POWER_MAX_WIDE);
}

// Example: a group G radio without the maximum flag, row 2. That is point 3, so the value is
// compared with the low power value in column 9. Storing 80 over a low value of 60 is refused with
// point 3 in the text, and nothing is written to the radio.
bool TTransmitHighPowerWindow::programPoint(EnhancedSBEP& radio, int row, int value) {
    const int point = row + 1;
    if (radioReportsMaximum()) {
        // The radio checks its own limits, so a group G radio writes first as
        // well: the accepted flag then speaks of this value.
        onRadio([&] { writeChecked(radio, value); });
        if (lastWriteAccepted())
            return true;
        showRefusal(point == 1 ? HIGH_REFUSED : HIGH_REFUSED_NO_BLANK, point);
        return false;
    }
    if (groupG_) {
        const int lowPower = image().getSoftpot(ROW_TX_POWER, LOW_POWER_COLUMN_OF_F1 + row);
        if (value > lowPower) {
            showRefusal(HIGH_REFUSED, point);
            return false;
        }
    }
    onRadio([&] { writeChecked(radio, value); });
    return true;
}

TTransmitLowPowerWindow::TTransmitLowPowerWindow(const ScreenContext& context, QWidget* parent)
    : TTransmitPowerWindow(context, TX_LOW_POWER_SCREEN, parent, POWER_LOW) {}

// Writes first and refuses only when the radio reports the maximum flag and did not accept the
// write. The value has already been sent by the time the refusal shows.
bool TTransmitLowPowerWindow::programPoint(EnhancedSBEP& radio, int row, int value) {
    onRadio([&] { writeChecked(radio, value); });
    if (!radioReportsMaximum() || lastWriteAccepted())
        return true;
    showRefusal(LOW_REFUSED, row + 1);
    return false;
}
