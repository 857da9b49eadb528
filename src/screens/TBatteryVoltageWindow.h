// The battery threshold screen: with the supply set to the target voltage,
// "Program" lets the radio measure it and stores that reading as the
// threshold, provided it lies near the value the radio image holds (a
// reading far from it means the supply is not at the target).
#pragma once

#include "foundation/screenGeometry.h"
#include "model/singleSoftpotData.h"
#include "screens/TRadioScreen.h"

class QLineEdit;
class QPushButton;

class TBatteryVoltageWindow final : public TRadioScreen {
    Q_OBJECT
public:
    // How far the reading may lie from the expected one.
    static constexpr int READING_TOLERANCE = 16;

    explicit TBatteryVoltageWindow(const ScreenContext& context, QWidget* parent = nullptr);

    bool open();
    QRect windowRect() const;

    void program();

    int expectedReading() const { return expectedReading_; }
    QLineEdit* targetField() const { return target_; }
    QLineEdit* defaultField() const { return default_; }
    QPushButton* programButton() const { return programButton_; }

private:
    void buildControls();
    void setupFields();
    void refreshAfterRead() override;

    screenGeometry geometry_;
    txBatteryData data_;
    QLineEdit* target_ = nullptr;
    QLineEdit* default_ = nullptr;
    QPushButton* programButton_ = nullptr;
    int expectedReading_ = 0;
    bool setupDone_ = false;
};
