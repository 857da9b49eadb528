/*
 * Implements the three auto squelch screens on one base class that passes test mode, live writes
 * and Program to rxAutoSquelchData with the spacing variant. buildExtras creates one disabled Auto
 * Tune button per row, and setupExtras enables those whose point is present. A press runs
 * autoTunePoint inside runAction. It opens the connection, checks the serial, prepares the point
 * and has the radio tune while FLAG_AUTO_SQUELCH is kept. It then judges the value and either
 * stores it or reports why not. The wait dialog stays up during the exchange and is gone before
 * any message or store.
 */
#include "screens/autoSquelchWindows.h"

#include "foundation/ScreenTexts.h"
#include "link/EnhancedSBEP.h"
#include "link/LinkErrors.h"
#include "model/radioStorage.h"
#include "screens/autoTuneDialog.h"
#include "screens/autoTuneResult.h"
#include "screens/screenPictures.h"
#include "screens/screenTable.h"

#include <QPushButton>

namespace {

// A radio without the automatic squelch tuning answers 0x86; the squelch
// values themselves are still the radio's.
const UserMessage AUTO_TUNE_UNSUPPORTED{"Auto Squelch Auto Tuning Unsupported!!", "ERROR",
                                        MessageIcon::Exclamation};

// These are unscaled layout units, and each goes through scaled().
constexpr int BUTTON_X = 625;
constexpr int BUTTON_WIDTH = 100;
constexpr int ROW_PITCH = 30;
constexpr int FIELD_HEIGHT = 20;

} // namespace

TAutoSquelchWindow::TAutoSquelchWindow(const ScreenContext& context, const screenDescription& description,
                                       int variant, QWidget* parent)
    : TuningScreen(context, description, parent), variant_(variant) {}

void TAutoSquelchWindow::enterTestMode(EnhancedSBEP& radio) {
    onRadio([&] { data.enterTestMode(variant_, radio, true, false); });
}

void TAutoSquelchWindow::liveWrite(EnhancedSBEP& radio, int value) {
    onRadio([&] { data.liveWrite(static_cast<std::uint32_t>(value), radio); });
}

bool TAutoSquelchWindow::programPoint(EnhancedSBEP& radio, int, int value) {
    onRadio([&] { data.program(static_cast<std::uint32_t>(value), radio); });
    return true;
}

void TAutoSquelchWindow::buildExtras() {
    for (int row = 0; row < rowCount(); ++row) {
        auto* button = new QPushButton(QString::fromUtf8(screenTexts::AUTO_TUNE_BUTTON.data()), this);
        // Row y is 30 + 30 × row, so row 2 sits at 90.
        button->setGeometry(scaled(BUTTON_X, 30 + ROW_PITCH * row, BUTTON_WIDTH, FIELD_HEIGHT));
        button->setIcon(autoTunePicture());
        button->setIconSize(scaled(0, 0, 16, 16).size());
        button->setEnabled(false);
        // The row is captured by value, so each button tunes its own row.
        connect(button, &QPushButton::clicked, this, [this, row] { runAction([&] { autoTunePoint(row); }); });
        autoTuneButtons_[row] = button;
    }
}

void TAutoSquelchWindow::setupExtras() {
    // This dereferences every button, so buildExtras must already have run for the same rowCount.
    for (int row = 0; row < rowCount(); ++row)
        autoTuneButtons_[row]->setEnabled(point(row).present);
}

void TAutoSquelchWindow::autoTunePoint(int row) {
    // An absent point or a failed connection returns quietly, with no message from here.
    if (!point(row).present || !openConnection())
        return;
    selectRow(row);
    // The dialog's scope destroys it even when an exception leaves this method.
    autoTuneWait wait(this);
    std::uint32_t value = 0;
    autoTuneOutcome outcome = autoTuneOutcome::NOT_POSSIBLE;
    try {
        if (!serialMatches()) {
            wait.close();
            onSerialMismatch();
            return;
        }
        preparePoint(radio(), row);
        // A refusal speaks of the automatic tuning only, not of the squelch
        // values the radio was read with.
        const bool refused = refusedKeepingFlag(image(), FLAG_AUTO_SQUELCH, [&] {
            // On a refusal the value stays 0.
            value = onRadio([&] { return data.autoTune(image(), radio()); });
        });
        // With minimum 10 and maximum 200, a 0 gives NOT_POSSIBLE and 150 gives TUNED.
        outcome = judgeAutoTune(refused, value, minimum(), maximum());
        // The value is shown at once but stored only after the connection is closed.
        if (outcome == autoTuneOutcome::TUNED)
            showFoundValue(row, static_cast<int>(value));
    } catch (const Exception&) {
        // After a link error nothing is stored or judged, and only the communication error is
        // shown.
        wait.close();
        showCommunicationError();
        closeConnection();
        return;
    }
    // The dialog and connection are closed before storing or reporting, so any message appears
    // without the wait dialog over it.
    wait.close();
    closeConnection();
    switch (outcome) {
    case autoTuneOutcome::TUNED:
        storeValue(row, static_cast<int>(value));
        break;
    case autoTuneOutcome::REFUSED:
        report(AUTO_TUNE_UNSUPPORTED);
        break;
    case autoTuneOutcome::NOT_POSSIBLE:
        report(screenTexts::TUNING_NOT_POSSIBLE);
        break;
    }
}

TAutoSquelch125KHzWindow::TAutoSquelch125KHzWindow(const ScreenContext& context, QWidget* parent)
    : TAutoSquelchWindow(context, SQUELCH_125_SCREEN, VARIANT_12_5_KHZ, parent) {}

TAutoSquelch20KHzWindow::TAutoSquelch20KHzWindow(const ScreenContext& context, QWidget* parent)
    : TAutoSquelchWindow(context, SQUELCH_20_SCREEN, VARIANT_20_KHZ, parent) {}

TAutoSquelch25KHzWindow::TAutoSquelch25KHzWindow(const ScreenContext& context, QWidget* parent)
    : TAutoSquelchWindow(context, SQUELCH_25_SCREEN, VARIANT_25_KHZ, parent) {}
