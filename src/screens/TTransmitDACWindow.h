// The transmit DAC screen of low-band mobile radios: two rows, DAC 1 and
// DAC 2, the values the K and M screen keys the radio with. They are tuned
// live at the highest transmit point and stored in the radio image as they
// are written; there is no "Program". Changing the other row while keyed
// keeps the radio keyed. Closing warns of DAC values that point to a
// hardware failure.
#pragma once

#include "model/txPowerData.h"
#include "screens/TuningScreen.h"

extern const screenDescription TRANSMIT_DAC_SCREEN;

class TTransmitDACWindow final : public TuningScreen {
    Q_OBJECT
public:
    explicit TTransmitDACWindow(const ScreenContext& context, QWidget* parent = nullptr);
    ~TTransmitDACWindow() override;

    // Either DAC outside 20..200 together with DAC 2 below DAC 1.
    static bool suspectDACValues(int dac1, int dac2);

protected:
    void enterTestMode(EnhancedSBEP& radio) override;
    void liveWrite(EnhancedSBEP& radio, int value) override;
    void afterKeyUp(EnhancedSBEP& radio) override;
    tuningPoint choosePoint(int row) const override;
    void buildExtras() override;
    void setupExtras() override;
    void beforeRestore() override;

private:
    txTransmitDACData data_;
};
