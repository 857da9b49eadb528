// The five PA bias screens: a description each (paBiasWindows.cpp), the data
// object of their procedure and their opening steps. Everything else is
// TPABiasScreen.
#pragma once

#include "model/txPABiasData.h"
#include "screens/TPABiasScreen.h"

namespace paBiasScreens {

extern const paBiasScreenDescription HIGH_POWER;
extern const paBiasScreenDescription HIGH_POWER_DEFAULT;
extern const paBiasScreenDescription RECEIVE_MODE;
extern const paBiasScreenDescription LOW_POWER;
extern const paBiasScreenDescription LOW_POWER_DEFAULT;

} // namespace paBiasScreens

class TPABiasHighVoltageWindow final : public TPABiasScreen {
    Q_OBJECT
public:
    explicit TPABiasHighVoltageWindow(const ScreenContext& context, QWidget* parent = nullptr)
        : TPABiasScreen(context, paBiasScreens::HIGH_POWER, parent) {}

private:
    void enterRadio(EnhancedSBEP& radio) override { enterHighPower(radio, data_); }
    const paBiasData& data() const override { return data_; }
    txPABiasHighVoltageData data_;
};

// Offered when the radio draws too much current at 6 V: the radio is left
// at its own bias values (dekeyed and reset) while the technician sets them.
class TPABiasHighVoltageWindowDefault final : public TPABiasScreen {
    Q_OBJECT
public:
    explicit TPABiasHighVoltageWindowDefault(const ScreenContext& context, QWidget* parent = nullptr)
        : TPABiasScreen(context, paBiasScreens::HIGH_POWER_DEFAULT, parent) {}

private:
    void enterRadio(EnhancedSBEP& radio) override { enterDefault(radio); }
    const paBiasData& data() const override { return data_; }
    txPABiasHighVoltageData data_;
};

class TPABiasRxModeWindow final : public TPABiasScreen {
    Q_OBJECT
public:
    explicit TPABiasRxModeWindow(const ScreenContext& context, QWidget* parent = nullptr)
        : TPABiasScreen(context, paBiasScreens::RECEIVE_MODE, parent) {}

private:
    void enterRadio(EnhancedSBEP& radio) override { enterReceiveMode(radio, data_); }
    const paBiasData& data() const override { return data_; }
    txPABiasRxModeData data_;
};

class TPABiasLowVoltageWindow final : public TPABiasScreen {
    Q_OBJECT
public:
    explicit TPABiasLowVoltageWindow(const ScreenContext& context, QWidget* parent = nullptr)
        : TPABiasScreen(context, paBiasScreens::LOW_POWER, parent) {}

private:
    void enterRadio(EnhancedSBEP& radio) override { enterLowPower(radio, data_); }
    const paBiasData& data() const override { return data_; }
    txPABiasLowVoltageData data_;
};

class TPABiasLowVoltageWindowDefault final : public TPABiasScreen {
    Q_OBJECT
public:
    explicit TPABiasLowVoltageWindowDefault(const ScreenContext& context, QWidget* parent = nullptr)
        : TPABiasScreen(context, paBiasScreens::LOW_POWER_DEFAULT, parent) {}

private:
    void enterRadio(EnhancedSBEP& radio) override { enterDefault(radio); }
    const paBiasData& data() const override { return data_; }
    txPABiasLowVoltageData data_;
};
