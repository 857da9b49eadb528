// The PA bias screens: up to four interlocked rows (the supply voltage and
// biases 1 to 3), each with a toggle button, a working field and a spinner,
// and "Program" for the biases. One implementation, driven by a description
// per screen; the screen classes (paBiasWindows.h) add their data object and
// their opening steps. The connection, serial check, mismatch prompt and
// restore on close come from TRadioScreen.
#pragma once

#include "foundation/screenGeometry.h"
#include "screens/TRadioScreen.h"
#include "screens/paBiasRules.h"

#include <QRect>

#include <array>

class EnhancedSBEP;
class QLabel;
class QLineEdit;
class QPushButton;
class TVeltraEditBox;
class TVeltraSpinner;
class paBiasData;
class txPABiasHighVoltageData;
class txPABiasLowVoltageData;
class txPABiasRxModeData;

// Whether a screen has the voltage row.
enum class voltageRowRule {
    IF_SUPPORTED, // when the radio lets the screens set the supply (FLAG_PA_BIAS_TOGGLE)
    ALWAYS,
    NEVER,
};

struct paBiasScreenDescription {
    int number; // openScreenId
    const char* title;
    const char* caption;
    paBiasFamily family;
    voltageRowRule voltage;
    toggleStart start;
    bool bias1Always;       // bias 1 is shown whatever the radio's flag says
    bool supplyNoteOnClose; // "Please Set Supply Voltage Back to 7.5V" before the restore
};

class TPABiasScreen : public TRadioScreen {
    Q_OBJECT
public:
    TPABiasScreen(const ScreenContext& context, const paBiasScreenDescription& description,
                  QWidget* parent = nullptr);
    ~TPABiasScreen() override;

    // Builds the controls, stores the screen number, runs the opening
    // sequence and the window setup. False when the screen refused to open.
    bool open();

    const paBiasScreenDescription& description() const { return description_; }
    QRect windowRect() const;

    // The operations; the controls call them, and so can tests.
    void toggle(paBiasRow row);
    void onSpinnerEnd(paBiasRow row);
    void onValueEntered(paBiasRow row);
    void program();

    const paBiasInterlock& interlock() const { return interlock_; }
    bool rowPresent(paBiasRow row) const { return interlock_.present(row); }
    QPushButton* toggleButton(paBiasRow row) const { return rows_[rowIndex(row)].toggle; }
    TVeltraEditBox* workingField(paBiasRow row) const { return rows_[rowIndex(row)].working; }
    TVeltraSpinner* spinner(paBiasRow row) const { return rows_[rowIndex(row)].spinner; }
    QLineEdit* defaultField(paBiasRow row) const {
        return rows_[rowIndex(row)].defaultValue;
    } // none for voltage
    QPushButton* programButton() const { return programButton_; }
    QLabel* noteLabel() const { return noteLine_; }
    QLabel* secondNoteLabel() const { return secondNoteLine_; } // mobile radios of the high-power family

protected:
    // The screen's own steps after the serial check of the opening sequence.
    virtual void enterRadio(EnhancedSBEP& radio) = 0;
    virtual const paBiasData& data() const = 0;

    // The opening steps of each kind of screen.
    void enterHighPower(EnhancedSBEP& radio, txPABiasHighVoltageData& data);
    void enterReceiveMode(EnhancedSBEP& radio, txPABiasRxModeData& data);
    void enterLowPower(EnhancedSBEP& radio, txPABiasLowVoltageData& data);
    static void enterDefault(EnhancedSBEP& radio);

private:
    struct rowControls {
        QPushButton* toggle = nullptr;
        TVeltraEditBox* working = nullptr;
        TVeltraSpinner* spinner = nullptr;
        QLineEdit* defaultValue = nullptr;
    };

    static std::array<bool, PA_BIAS_ROWS> presentRows(const paBiasScreenDescription& d,
                                                      const radioStorage& image);
    QRect scaled(int x, int y, int w, int h) const;
    void buildControls();
    void buildRow(paBiasRow row, int y, int placeIndex);
    void setupFields();
    void showStoredValue(paBiasRow row);
    void refreshToggles();

    int storedColumn(paBiasRow row) const;
    void writeLive(EnhancedSBEP& radio, paBiasRow row, int value) const;
    void sendSpinnerValue(paBiasRow row);
    bool switchOn(paBiasRow row);
    // Program of one bias: false when its value is refused (Program stops).
    bool programBias(EnhancedSBEP& radio, paBiasRow row);
    bool validateValue(int value, int limit, bool fieldEmpty) const;

    void refreshAfterRead() override;
    // The rows and note lines of the radio in the image.
    void showRadioRows();
    void beforeRestore() override;

    const paBiasScreenDescription& description_;
    paBiasInterlock interlock_;
    screenGeometry geometry_;
    std::array<rowControls, PA_BIAS_ROWS> rows_{};
    QPushButton* programButton_ = nullptr;
    QLabel* noteLine_ = nullptr;
    QLabel* secondNoteLine_ = nullptr;
};
