#include "screens/TTransmitDACWindow.h"

#include "foundation/ScreenTexts.h"
#include "model/RF_Frequency.h"
#include "model/radioStorage.h"
#include "operations/UserMessage.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int DAC_LOWEST_SOUND = 20;
constexpr int DAC_HIGHEST_SOUND = 200;
constexpr const char* DAC_LABELS[] = {"DAC 1", "DAC 2"};

const UserMessage HARDWARE_WARNING{
    "Unacceptabel DAC values. Please check hardware as there might be a hardware failure.", "WARINING",
    MessageIcon::Exclamation};

} // namespace

const screenDescription TRANSMIT_DAC_SCREEN{.number = 35,
                                            .commandId = 11875,
                                            .className = "TTransmitDACWindow",
                                            .title = "Transmit DAC Tuning (LB Mobile)",
                                            .caption = "DAC Tuning",
                                            .kind = screenKind::SEVEN_POINT,
                                            .side = screenSide::TRANSMIT,
                                            .softpotRow = ROW_MOBILE_KM,
                                            .firstColumn = COL_KM_DAC_1,
                                            .softpotType = TX_POWER_TYPE,
                                            .valueSize = 1,
                                            .minimum = 0,
                                            .maximum = txTransmitDACData::MAX_VALUE,
                                            .noteLine = "Note : Valid Softpot values will range from 0-255",
                                            .commitQuestion = "",
                                            .abortedMessage = "",
                                            .emptyMessage = "",
                                            .emptyCaption = "",
                                            .mismatchPrompt = screenTexts::MISMATCH_LOWER,
                                            .prepareChannel = channelCall::NONE,
                                            .programChannel = channelCall::NONE,
                                            .restore = restoreRule::DEKEY_THEN_RESET,
                                            .layout = {210, 100, 20, 140, 30, 550, 180, 350},
                                            .sevenPointRows = 2,
                                            .pointCaption = "DAC No.",
                                            .keyedAcrossRows = true};

TTransmitDACWindow::TTransmitDACWindow(const ScreenContext& context, QWidget* parent)
    : TuningScreen(context, TRANSMIT_DAC_SCREEN, parent) {}

TTransmitDACWindow::~TTransmitDACWindow() {
    // Here the closing check still reaches this class.
    if (restorePending())
        restoreRadio();
}

bool TTransmitDACWindow::suspectDACValues(int dac1, int dac2) {
    const auto outside = [](int v) { return v < DAC_LOWEST_SOUND || v > DAC_HIGHEST_SOUND; };
    return (outside(dac1) || outside(dac2)) && dac2 < dac1;
}

// Row 1 is there when transmit point F1 is, row 2 with F2; both are tuned at
// the highest transmit point.
tuningPoint TTransmitDACWindow::choosePoint(int row) const {
    radioStorage& image = TRadioScreen::image();
    RF_Frequency frequency;
    tuningPoint p;
    p.index = row + 1;
    p.txCode = frequency.lastTxCode(image);
    p.rxCode = frequency.lastRxCode(image);
    p.present = RF_Frequency::txCode(image, row + 1) != 0;
    return p;
}

void TTransmitDACWindow::enterTestMode(EnhancedSBEP& radio) {
    data_.bandwidthCode(image());
    onRadio([&] { data_.enterTestMode(POWER_HIGH, radio, true, false); });
    // With F1 present the pattern sets the channel of row 1 next, which is
    // this one; without F1 the radio goes there all the same.
    if (!point(0).present && point(0).txCode != 0)
        onRadio([&] { softpotBase::setChannelPair(radio, point(0).txCode, point(0).rxCode); });
}

void TTransmitDACWindow::liveWrite(EnhancedSBEP& radio, int value) {
    onRadio([&] { data_.liveWrite(static_cast<std::uint32_t>(value), radio); });
    // Only keyed writes reach here, at the keyed row.
    storeValue(selectedRow(), value);
}

void TTransmitDACWindow::afterKeyUp(EnhancedSBEP& radio) {
    onRadio([&] { data_.openVoltageLimit(radio); });
}

void TTransmitDACWindow::buildExtras() {
    // The values are stored as they are written.
    programButton()->hide();
}

void TTransmitDACWindow::setupExtras() {
    image().setSoftpot(ROW_DAC_VISITED, 1, 0);
    for (int row = 0; row < rowCount(); ++row)
        frequencyField(row)->setText(QString::fromLatin1(DAC_LABELS[row]));
    // Without F1 only DAC 2 can be chosen: a key-up before any change writes
    // and stores DAC 2's own value, not DAC 1's.
    if (!point(0).present && point(1).present)
        showFoundValue(1, storedValue(1));
}

void TTransmitDACWindow::beforeRestore() {
    if (suspectDACValues(image().getSoftpot(ROW_MOBILE_KM, COL_KM_DAC_1),
                         image().getSoftpot(ROW_MOBILE_KM, COL_KM_DAC_2)))
        report(HARDWARE_WARNING);
}
