/*
 * Implements the battery threshold screen. open builds two read-only fields and a Program button,
 * enters test mode through the shared opening sequence, then fills the fields from the radio
 * image. Program reads the threshold the radio measures and compares it with the image's value.
 * Only a reading within READING_TOLERANCE of it is written to the radio, stored in the image and
 * recorded.
 */
#include "screens/TBatteryVoltageWindow.h"

#include "foundation/ScreenTexts.h"
#include "link/EnhancedSBEP.h"
#include "link/LinkErrors.h"
#include "model/radioStorage.h"
#include "operations/ApplicationState.h"
#include "operations/UserMessage.h"
#include "screens/autoTuneResult.h"
#include "screens/screenPictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

namespace {

constexpr radioScreenIdentity IDENTITY{32, "Battery Threshold", "Battery Threshold Tuning",
                                       screenTexts::MISMATCH_UPPER, restoreRule::DEKEY_THEN_RESET};

// The target is stored in tenths of a volt, so a softpot of 75 shows as 7.5.
constexpr int TARGET_COLUMN = 0; // tenths of a volt
constexpr int THRESHOLD_COLUMN = 1;

const UserMessage WRONG_SUPPLY{"Incorrect supply voltage setting", "NOTE", MessageIcon::Exclamation};
// Our own: the radio refused to measure (0x86); the line itself is fine.
const UserMessage READING_REFUSED{"Battery Threshold Reading Unsupported!!", "ERROR",
                                  MessageIcon::Exclamation};
const UserMessage COMMITTED{"Battery Treshold softpot values commited !!", "NOTE", MessageIcon::Information};

} // namespace

TBatteryVoltageWindow::TBatteryVoltageWindow(const ScreenContext& context, QWidget* parent)
    : TRadioScreen(context, IDENTITY, parent) {}

QRect TBatteryVoltageWindow::windowRect() const {
    return geometry_.rect(50, 50, 450, 150);
}

bool TBatteryVoltageWindow::open() {
    buildControls();
    move(windowRect().topLeft());
    claimScreenNumber();
    // The threshold is taken with the code the data object starts with
    // (25 kHz), whatever the radio's spacing.
    runOpeningSequence([this](EnhancedSBEP& radio) { data_.enterTestMode(radio); });
    setupFields();
    return state().openScreenId != 0;
}

void TBatteryVoltageWindow::buildControls() {
    setFont(geometry_.font());
    resize(windowRect().size());
    setMinimumSize(windowRect().size());
    const auto field = [this](int x) {
        auto* edit = new QLineEdit(this);
        edit->setGeometry(geometry_.rect(x, 70, 100, 30));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        return edit;
    };
    (new QLabel(QStringLiteral("Target Voltage (V)"), this))->setGeometry(geometry_.rect(20, 50, 180, 20));
    target_ = field(20);
    (new QLabel(QStringLiteral("Default"), this))->setGeometry(geometry_.rect(220, 50, 230, 20));
    default_ = field(220);
    programButton_ = new QPushButton(QString::fromUtf8(screenTexts::PROGRAM_BUTTON.data()), this);
    programButton_->setGeometry(geometry_.rect(20, 110, 100, 30));
    programButton_->setIcon(programPicture());
    programButton_->setIconSize(geometry_.rect(0, 0, 25, 25).size());
    connect(programButton_, &QPushButton::clicked, this, [this] { runAction([&] { program(); }); });
}

void TBatteryVoltageWindow::setupFields() {
    // The values of a one-line field; the line break the old formats ended
    // with has no place in one.
    target_->setText(QString::asprintf("%1.1f", image().getSoftpot(ROW_BATTERY, TARGET_COLUMN) * 0.1));
    default_->setText(QString::number(image().getSoftpot(ROW_BATTERY, THRESHOLD_COLUMN)));
    // The expected reading is the same threshold the Default field shows.
    expectedReading_ = image().getSoftpot(ROW_BATTERY, THRESHOLD_COLUMN);
    setupDone_ = true;
}

// Before setupFields has run, the fields may not exist yet, so a read at that point updates
// nothing.
void TBatteryVoltageWindow::refreshAfterRead() {
    if (setupDone_)
        setupFields();
}

void TBatteryVoltageWindow::program() {
    if (!openConnection())
        return;
    try {
        int reading = 0;
        // A refused read measured nothing: its 0 is not stored, and the
        // threshold the radio was read with stays in the image.
        if (refusedKeepingFlag(image(), FLAG_BATTERY, [&] {
                onRadio([&] { reading = static_cast<int>(data_.readCurrentThreshold(image(), radio())); });
            })) {
            report(READING_REFUSED);
        } else if (std::abs(reading - expectedReading_) > READING_TOLERANCE) {
            report(WRONG_SUPPLY);
        } else {
            default_->setText(QString::number(reading));
            // The radio is written before the image. If this write throws, the image and the
            // record keep the old threshold, although the Default field already shows the reading.
            onRadio([&] { data_.program(static_cast<std::uint32_t>(reading), radio()); });
            report(COMMITTED);
            const int previous = image().getSoftpot(ROW_BATTERY, THRESHOLD_COLUMN);
            image().setSoftpot(ROW_BATTERY, reading, THRESHOLD_COLUMN);
            recordStored({}, previous, reading);
        }
    } catch (const Exception&) {
        showCommunicationError();
    }
    // Reached after a success, a refusal, a wrong supply or a caught Exception alike.
    closeConnection();
}
