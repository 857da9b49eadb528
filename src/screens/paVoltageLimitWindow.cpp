/*
 * Builds and drives the PA voltage limit screen. open lays out seven rows of read-only frequency
 * and value fields, enters the high-power transmit test mode in the opening sequence, then fills
 * the rows from the radio image. The Auto Tune button runs autoTune through runAction. autoTune
 * opens the link, checks the serial, probes support with the radio unkeyed and asks the
 * technician. Then tunePoints keys, tunes and dekeys each present transmit point, writing each
 * accepted value into the image and its field. The first point that fails ends the run.
 */
#include "screens/paVoltageLimitWindow.h"

#include "foundation/ScreenTexts.h"
#include "link/EnhancedSBEP.h"
#include "link/LinkErrors.h"
#include "model/RF_Frequency.h"
#include "model/radioStorage.h"
#include "operations/ApplicationState.h"
#include "screens/autoTuneDialog.h"
#include "screens/autoTuneResult.h"
#include "screens/screenPictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The identity given to TRadioScreen. RESET_ONLY means closing the screen only resets the radio,
// with no dekey step.
constexpr radioScreenIdentity IDENTITY{TPAVoltageLimitWindow::NUMBER, "Transmit PA Volatge Limit",
                                       "Transmit PA Voltage Limit", screenTexts::MISMATCH_LOWER,
                                       restoreRule::RESET_ONLY};

// These are the bounds judgeAutoTune checks each value found by the radio against.
constexpr int MINIMUM = 1;
constexpr int MAXIMUM = txPAVoltageLimitData::MAX_VALUE;

const UserMessage UNSUPPORTED_MESSAGE{"PA Voltage Limit Auto Tuning Unsupported!!", "ERROR",
                                      MessageIcon::Exclamation};
const UserMessage QUESTION{"Auto Tune softpot values? ", "WARNING", MessageIcon::Information};
// The radio may have been keyed when the line failed.
const UserMessage KEYED_COMMUNICATION_ERROR{
    "Radio Communication Error!!\nWARNING!! Please ensure radio is dekeyed", "ERROR",
    MessageIcon::Exclamation};

constexpr const char* NOT_DONE = "Auto tuning of all softpots has not been done";
constexpr const char* ALL_DONE = "Auto tuning of all PA Voltage Limit softpots are done";
// Takes the one-based point number: a failure at row 2 shows "Error in tuning Softpot 3".
constexpr const char* POINT_FAILED = "Error in tuning Softpot %d";
constexpr const char* NOTE = "Note : Valid Softpot values will range from 1-127";

// These places are in pixels for the 12-pixel font; scaled() grows them by geometry_'s factor.
constexpr int WINDOW_X = 50;
constexpr int WINDOW_Y = 50;
constexpr int WINDOW_WIDTH = 400;
constexpr int WINDOW_HEIGHT = 350;
// Row r sits at y = 30 + 30r, so the last row (r = 6) is at 210, above the button at 240.
constexpr int ROW_PITCH = 30;

} // namespace

TPAVoltageLimitWindow::TPAVoltageLimitWindow(const ScreenContext& context, QWidget* parent)
    : TRadioScreen(context, IDENTITY, parent) {}

// Every control place goes through here, so the whole window grows by one common factor.
QRect TPAVoltageLimitWindow::scaled(int x, int y, int w, int h) const {
    return geometry_.rect(x, y, w, h);
}

QRect TPAVoltageLimitWindow::windowRect() const {
    return scaled(WINDOW_X, WINDOW_Y, WINDOW_WIDTH, WINDOW_HEIGHT);
}

// Controls are built before the opening sequence, and setupFields runs after it, so the rows show
// the image as it stands once the radio is in test mode. A refused opening leaves openScreenId at
// 0.
bool TPAVoltageLimitWindow::open() {
    buildControls();
    move(windowRect().topLeft());
    claimScreenNumber();
    runOpeningSequence([this](EnhancedSBEP& radio) {
        // The transmit test mode; the channel is set point by point.
        data.bandwidthCode(image());
        onRadio([&] { data.enterTestMode(POWER_HIGH, radio, true, false); });
    });
    setupFields();
    return state().openScreenId != 0;
}

void TPAVoltageLimitWindow::buildControls() {
    setFont(geometry_.font());
    const QRect window = windowRect();
    resize(window.size());
    setMinimumSize(window.size());

    auto* frequencyCaption = new QLabel(QString::fromUtf8(screenTexts::FREQUENCY_CAPTION.data()), this);
    frequencyCaption->setGeometry(scaled(20, 10, 140, 20));
    auto* defaultCaption = new QLabel(QString::fromUtf8(screenTexts::DEFAULT_CAPTION.data()), this);
    defaultCaption->setGeometry(scaled(290, 10, 290, 20));

    for (int row = 0; row < POINTS; ++row) {
        const int y = 30 + ROW_PITCH * row;
        frequency_[row] = new QLineEdit(this);
        frequency_[row]->setGeometry(scaled(20, y, 150, 20));
        value_[row] = new QLineEdit(this);
        value_[row]->setGeometry(scaled(310, y, 40, 20));
        // Both fields are read-only and take no focus: only setupFields and tunePoints write them.
        for (QLineEdit* field : {frequency_[row], value_[row]}) {
            field->setReadOnly(true);
            field->setFocusPolicy(Qt::NoFocus);
        }
    }

    autoTuneButton_ = new QPushButton(QString::fromUtf8(screenTexts::AUTO_TUNE_BUTTON.data()), this);
    autoTuneButton_->setGeometry(scaled(20, 240, 100, 30));
    autoTuneButton_->setIcon(autoTunePicture());
    autoTuneButton_->setIconSize(scaled(0, 0, 25, 25).size());
    connect(autoTuneButton_, &QPushButton::clicked, this, [this] { runAction([&] { autoTune(); }); });

    statusLine_ = new QLineEdit(this);
    statusLine_->setReadOnly(true);
    statusLine_->setFocusPolicy(Qt::NoFocus);
    statusLine_->setGeometry(scaled(20, 280, 360, 30));

    noteLine_ = new QLabel(QString::fromLatin1(NOTE), this);
    noteLine_->setGeometry(scaled(20, 320, 350, 20));
}

// Combines the image's frequency-base softpot with a point code through RF_Frequency::toMHz. Both
// values are narrowed to 16 bits first.
double TPAVoltageLimitWindow::frequencyMHz(int code) const {
    const int base = image().getSoftpot(ROW_RADIO_INFO, COL_FREQUENCY_BASE);
    return RF_Frequency().toMHz(static_cast<std::uint16_t>(base), static_cast<std::uint16_t>(code));
}

// A transmit code of 0 marks an absent point: its row reads as unsupported and its value is
// blanked. Present rows show the frequency with %f (six decimals) and the stored limit from the
// column equal to the row.
void TPAVoltageLimitWindow::setupFields() {
    for (int row = 0; row < POINTS; ++row) {
        const int code = RF_Frequency::txCode(image(), row + 1);
        if (code != 0) {
            frequency_[row]->setText(QString::asprintf("%f", frequencyMHz(code)));
            value_[row]->setText(QString::number(image().getSoftpot(ROW_PA_VOLTAGE_LIMIT, row)));
        } else {
            frequency_[row]->setText(QString::fromUtf8(screenTexts::UNSUPPORTED.data()));
            value_[row]->clear();
        }
    }
    // Each setup resets the status to "not done" and arms refreshAfterRead.
    statusLine_->setText(QString::fromLatin1(NOT_DONE));
    setupDone_ = true;
}

void TPAVoltageLimitWindow::refreshAfterRead() {
    // A read that arrives before open has run setup changes nothing on screen.
    if (setupDone_)
        setupFields();
}

void TPAVoltageLimitWindow::autoTune() {
    // If the link cannot be opened, the button does nothing.
    if (!openConnection())
        return;
    try {
        if (!checkSerial())
            return;
        // Unkeyed: does this radio tune the limit at all? A refusal clears the flag.
        onRadio([&] { data.autoTune(image(), radio()); });
        // Support is judged by the image flag after the unkeyed probe. An unsupported radio gets
        // the message and the link is closed.
        if (!image().isSupported(FLAG_PA_VOLTAGE_LIMIT)) {
            closeConnection();
            report(UNSUPPORTED_MESSAGE);
            return;
        }
    } catch (const Exception&) {
        closeConnection();
        showCommunicationError();
        return;
    }
    // Any answer but Ok closes the link and leaves the image untouched.
    if (presenter().ask(QUESTION, MessageButtons::OkCancel) != MessageAnswer::Ok) {
        closeConnection();
        return;
    }
    // tunePoints catches link exceptions itself, so the link is closed whether it finished,
    // stopped at a failed point or hit a communication error.
    tunePoints();
    closeConnection();
}

// The wait dialog lives for the whole run; each exit path closes it explicitly.
void TPAVoltageLimitWindow::tunePoints() {
    autoTuneWait wait(this);
    try {
        for (int row = 0; row < POINTS; ++row) {
            const int n = row + 1;
            const int txCode = RF_Frequency::txCode(image(), n);
            // Absent points are skipped by the same zero-code test setupFields uses, and they do
            // not count as failures.
            if (txCode == 0)
                continue;
            // The channel is set to the transmit and receive codes of the same point.
            onRadio([&] { softpotBase::setChannelPair(radio(), txCode, RF_Frequency::rxCode(image(), n)); });
            statusLine_->setText(QString::asprintf(screenTexts::POINT_TUNED, frequencyMHz(txCode)));
            // Between this keyUp and the dekey below, a link exception jumps to the catch. That is
            // why its message asks the technician to make sure the radio is dekeyed.
            onRadio([&] { radio().keyUp(); });
            std::uint32_t value = 0;
            // A refusal at a point speaks of that point's tuning: the limits
            // the radio was read with stay in the image.
            const bool refused = refusedKeepingFlag(image(), FLAG_PA_VOLTAGE_LIMIT, [&] {
                value = onRadio([&] { return data.autoTune(image(), radio()); });
            });
            onRadio([&] { radio().dekey(); });
            // The refusal flag, the value and the 1..MAXIMUM bounds together decide whether this
            // point is tuned.
            const autoTuneOutcome outcome = judgeAutoTune(refused, value, MINIMUM, MAXIMUM);
            if (outcome != autoTuneOutcome::TUNED) {
                // The message comes up over the wait dialog, which closes after it.
                if (outcome == autoTuneOutcome::REFUSED)
                    report(UNSUPPORTED_MESSAGE);
                else
                    report(n == 1 ? screenTexts::TUNING_NOT_POSSIBLE_F1 : screenTexts::TUNING_NOT_POSSIBLE);
                // Points before the failing one stay stored in the image and shown in their
                // fields. Points after it are not tried.
                wait.close();
                statusLine_->setText(QString::asprintf(POINT_FAILED, n));
                return;
            }
            // A value reaches the image only once the point is judged tuned; its column is the row
            // index.
            image().setSoftpot(ROW_PA_VOLTAGE_LIMIT, static_cast<int>(value), row);
            value_[row]->setText(QString::number(value));
        }
    } catch (const Exception&) {
        // The wait dialog closes before the warning, so the message is not hidden behind it.
        wait.close();
        report(KEYED_COMMUNICATION_ERROR);
        statusLine_->setText(QString::fromUtf8(screenTexts::COMMUNICATION_ERROR.text.c_str()));
        return;
    }
    // "All done" is reached only when the loop ends without a failure.
    statusLine_->setText(QString::fromLatin1(ALL_DONE));
    wait.close();
}
