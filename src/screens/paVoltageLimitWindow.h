// The PA voltage limit screen: the radio tunes the limit of each transmit
// point itself while the screen keys it; the screen shows the points and the
// values the radio found, and has one "Auto Tune" button and no Program.
#pragma once

#include "foundation/screenGeometry.h"
#include "model/txPowerData.h"
#include "screens/TRadioScreen.h"

#include <QRect>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class TPAVoltageLimitWindow final : public TRadioScreen {
    Q_OBJECT
public:
    static constexpr int POINTS = 7;
    static constexpr int NUMBER = 34;

    explicit TPAVoltageLimitWindow(const ScreenContext& context, QWidget* parent = nullptr);

    // Builds the controls, stores the screen number, runs the opening
    // sequence and the setup. False when the screen refused to open.
    bool open();
    QRect windowRect() const;

    void setupFields();
    // "Auto Tune": the probe, the question, then every present point in turn.
    void autoTune();

    QLineEdit* frequencyField(int row) const { return frequency_[row]; }
    QLineEdit* valueField(int row) const { return value_[row]; }
    QLineEdit* statusLine() const { return statusLine_; }
    QPushButton* autoTuneButton() const { return autoTuneButton_; }
    QLabel* noteLabel() const { return noteLine_; }

protected:
    void refreshAfterRead() override;

private:
    void buildControls();
    QRect scaled(int x, int y, int w, int h) const;
    double frequencyMHz(int code) const;
    // Key, tune, dekey at each present point, under the wait dialog; a point
    // that failed ends the run with its message and status line.
    void tunePoints();

    txPAVoltageLimitData data;
    screenGeometry geometry_;
    std::array<QLineEdit*, POINTS> frequency_{};
    std::array<QLineEdit*, POINTS> value_{};
    QLineEdit* statusLine_ = nullptr;
    QPushButton* autoTuneButton_ = nullptr;
    QLabel* noteLine_ = nullptr;
    bool setupDone_ = false;
};
