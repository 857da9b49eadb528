/*
 * Implements the front end filter and rated volume screens as TuningScreen hooks. Each hook enters
 * the test mode, sends live values and programs points through its data object, wrapping every
 * radio call in onRadio. On model group I, the front end filter screen runs in an RSSI DAC mode
 * fixed at construction. In that mode it enters test mode at 25 kHz spacing, rereads the RSSI
 * calibration after each live write, and adds a read-only field for it. The rated volume base
 * fills its single row itself; the carrier-squelch window rates model groups A to D at F1.
 */
#include "screens/receiveWindows.h"

#include "model/RF_Frequency.h"
#include "model/radiomodel.h"
#include "screens/TTuningSlider.h"
#include "screens/TVeltraEditBox.h"
#include "screens/TVeltraSpinner.h"
#include "screens/screenTable.h"

#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int MOBILE_RADIO = 2;
// This many calibration reads are averaged after each live write in RSSI DAC mode.
constexpr int RSSI_DAC_READINGS = 5;

// True when the image matches any of the four group tests A, B, C or D.
bool inGroupsAToD(const radioStorage& s) {
    const radiomodel model;
    return model.isModelGroupA(s) || model.isModelGroupB(s) || model.isModelGroupC(s) ||
           model.isModelGroupD(s);
}

} // namespace

// ---- Front end filter -----------------------------------------------------------

TFrontEndFilterWindow::TFrontEndFilterWindow(const ScreenContext& context, QWidget* parent)
    : TuningScreen(context, FRONT_END_FILTER_SCREEN, parent) {
    // The test mode the opening enters: decided once, when the screen is built.
    rssiDacMode_ = radiomodel().isModelGroupI(image());
}

void TFrontEndFilterWindow::readRadioRules() {
    if (radiomodel().isModelGroupI(image())) {
        setMaximum(255);
        setNoteText(QStringLiteral("Note : Valid Softpot values will range from 255-0"));
    } else if (image().getRadioType() == MOBILE_RADIO) {
        setMaximum(127);
        setNoteText(QStringLiteral("Note : Valid Softpot values will range from 0-127"));
    }
}

void TFrontEndFilterWindow::enterTestMode(EnhancedSBEP& radio) {
    // The spacing code is fixed at 25 kHz instead of taken from the image. The calibration is read
    // right after entering, so the field starts from a current value.
    if (rssiDacMode_) {
        data.setSpacingCode(BANDWIDTH_25_KHZ);
        onRadio([&] { data.enterTestMode(radio); });
        onRadio([&] { data.readRSSICalibration(image(), radio); });
        return;
    }
    data.bandwidthCode(image());
    onRadio([&] { data.enterTestMode(radio); });
}

void TFrontEndFilterWindow::liveWrite(EnhancedSBEP& radio, int value) {
    onRadio([&] { data.liveWrite(static_cast<std::uint32_t>(value), radio); });
    if (!rssiDacMode_)
        return;
    // The sum is divided as integers before the conversion, so readings summing to 617 show 123.0.
    int sum = 0;
    for (int i = 0; i < RSSI_DAC_READINGS; ++i) {
        onRadio([&] { data.readRSSICalibration(image(), radio); });
        sum += image().getSoftpot(ROW_RSSI, rxFEBPData::RSSI_CALIBRATION_COLUMN);
    }
    rssiDacField_->setText(QString::asprintf("%.1f", static_cast<double>(sum / RSSI_DAC_READINGS)));
}

// The row is ignored; every call reports success.
bool TFrontEndFilterWindow::programPoint(EnhancedSBEP& radio, int, int value) {
    onRadio([&] { data.program(static_cast<std::uint32_t>(value), radio); });
    return true;
}

void TFrontEndFilterWindow::buildExtras() {
    // Outside RSSI DAC mode no field is made, and setupExtras sees the pointer still null.
    if (!rssiDacMode_)
        return;
    auto* label = new QLabel(QStringLiteral("RSSI DAC"), this);
    label->setGeometry(scaled(350, 240, 140, 20));
    rssiDacField_ = new QLineEdit(this);
    rssiDacField_->setGeometry(scaled(410, 240, 40, 20));
    rssiDacField_->setReadOnly(true);
    rssiDacField_->setFocusPolicy(Qt::NoFocus);
}

void TFrontEndFilterWindow::setupExtras() {
    if (rssiDacField_) {
        const int value = image().getSoftpot(ROW_RSSI, rxFEBPData::RSSI_CALIBRATION_COLUMN);
        rssiDacField_->setText(QString::asprintf("%.1f", static_cast<double>(value)));
    }
}

// ---- Rated volume -----------------------------------------------------------------

TRatedVolumeBaseWindow::TRatedVolumeBaseWindow(const ScreenContext& context,
                                               const screenDescription& description, QWidget* parent,
                                               ratedVolumeVariant variant)
    : TuningScreen(context, description, parent), variant_(variant) {}

void TRatedVolumeBaseWindow::enterTestMode(EnhancedSBEP& radio) {
    data.bandwidthCode(image());
    // The variant chosen by the concrete window decides which test mode is entered.
    onRadio([&] { data.enterTestMode(radio, variant_); });
}

void TRatedVolumeBaseWindow::liveWrite(EnhancedSBEP& radio, int value) {
    onRadio([&] { data.liveWrite(static_cast<std::uint32_t>(value), radio); });
}

bool TRatedVolumeBaseWindow::programPoint(EnhancedSBEP& radio, int, int value) {
    onRadio([&] { data.program(static_cast<std::uint32_t>(value), radio); });
    return true;
}

void TRatedVolumeBaseWindow::setupExtras() {
    // The rated point's frequency is always shown; what the technician can
    // move depends on the transmit side, as it always has.
    const tuningPoint& p = point(0);
    frequencyField(0)->setText(QString::asprintf("%f", frequencyMHz(p.rxCode)));
    const int value = storedValue(0);
    workingField(0)->setText(QString::number(value));
    // The working and default fields both start from the stored value.
    defaultField(0)->setText(QString::number(value));
    spinner(0)->setPosition(value);
    slider(0)->setValue(value);
    // lastTxPoint returning 0 means the radio has no transmit point. The slider and working field
    // are then disabled, while the spinner stays enabled.
    const bool anyTransmitPoint = RF_Frequency().lastTxPoint(image()) != 0;
    slider(0)->setEnabled(anyTransmitPoint);
    workingField(0)->setEnabled(anyTransmitPoint);
    spinner(0)->setEnabled(true);
}

TRatedVolumeWindow::TRatedVolumeWindow(const ScreenContext& context, QWidget* parent)
    : TRatedVolumeBaseWindow(context, RATED_VOLUME_SCREEN, parent, ratedVolumeVariant::CARRIER_SQUELCH) {}

// Models in groups A to D always use index 1 with point F1's codes, whatever the row. The point
// counts as present when its receive code is nonzero. Other models use TuningScreen's rule.
tuningPoint TRatedVolumeWindow::choosePoint(int row) const {
    if (!inGroupsAToD(image()))
        return TuningScreen::choosePoint(row);
    tuningPoint p;
    p.index = 1;
    p.txCode = RF_Frequency::txCode(image(), 1);
    p.rxCode = RF_Frequency::rxCode(image(), 1);
    p.present = p.rxCode != 0;
    return p;
}

// This variant keeps the base class's point choice.
TRatedVolumeSonaroWindow::TRatedVolumeSonaroWindow(const ScreenContext& context, QWidget* parent)
    : TRatedVolumeBaseWindow(context, RATED_VOLUME_SONARO_SCREEN, parent, ratedVolumeVariant::SONARO) {}
