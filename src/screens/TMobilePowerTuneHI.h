// The K and M screen of mobile radios: at each transmit point the
// technician keys the radio at DAC 1 and at DAC 2, reads the output power
// from a meter and types both readings; "Program" turns them into the
// point's K and M bytes (kmPowerMath) and stores them in the radio and the
// radio image. Most outcomes go to the status line: a communication failure
// and a serial-number mismatch (which offers no re-read) are shown there.
#pragma once

#include "foundation/screenGeometry.h"
#include "model/kmPowerMath.h"
#include "model/txPowerData.h"
#include "screens/TRadioScreen.h"

#include <QString>

#include <array>

class QLineEdit;
class QPushButton;
class TKMPowerEditBox;

class TMobilePowerTuneHI final : public TRadioScreen {
    Q_OBJECT
public:
    static constexpr int POINTS = 7;
    enum powerField : int { POWER_1 = 1, POWER_2 = 2 };

    explicit TMobilePowerTuneHI(const ScreenContext& context, QWidget* parent = nullptr);
    ~TMobilePowerTuneHI() override;

    // Builds the controls, runs the opening sequence and the setup. False
    // when the screen refused to open (openScreenId is then 0).
    bool open();
    QRect windowRect() const;

    // The operations; the controls call them, and so can tests. A field is
    // 1..7 for the Power 1 field of F1..F7 and 8..14 for their Power 2 fields.
    void onPowerFieldFocus(int field);
    void togglePTT();
    void program();

    static int fieldNumber(int point, powerField which) { return which == POWER_1 ? point : point + POINTS; }

    const kmScales& scales() const { return scales_; }
    bool isKeyed() const { return keyed_; }
    int selectedField() const { return selectedField_; }
    int pendingDAC() const { return pendingDAC_; }
    TKMPowerEditBox* power(int point, powerField which) const;
    QLineEdit* frequencyField(int point) const { return frequency_[static_cast<std::size_t>(point - 1)]; }
    QLineEdit* statusLine() const { return statusLine_; }
    QPushButton* pttButton() const { return pttButton_; }
    QPushButton* programButton() const { return programButton_; }

private:
    void buildControls();
    void setupFields();
    bool present(int point) const;
    int dac(powerField which) const;
    void setChannel(int point);
    QString keyedText(int point) const;
    void setStatus(const QString& text);
    static int pointOf(int field) { return field > POINTS ? field - POINTS : field; }

    void onSerialMismatch() override;
    void showCommunicationError() const override;

    screenGeometry geometry_;
    kmScales scales_;
    txTransmitPowData data_;

    std::array<QLineEdit*, POINTS> frequency_{};
    std::array<TKMPowerEditBox*, POINTS> power1_{};
    std::array<TKMPowerEditBox*, POINTS> power2_{};
    QLineEdit* statusLine_ = nullptr;
    QPushButton* pttButton_ = nullptr;
    QPushButton* programButton_ = nullptr;

    bool keyed_ = false;
    int selectedField_ = 0;
    int keyedField_ = 0;
    int pendingDAC_ = 0;
    int channelPoint_ = 0; // the point the radio's channel was set to, 0 when unknown
    QString keyedStatusText_;
};
