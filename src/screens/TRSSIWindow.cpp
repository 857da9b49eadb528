/*
 * Runs the RSSI tuning screen. open builds the widgets for all three rows, then runs the shared
 * opening sequence to put the radio in test mode on the tuning channel, then fills the rows from
 * the radio image. Each Update button runs one guarded action: the radio calibrates that point,
 * the thresholds are read back into the image, and the fields are refilled. setupFields runs again
 * after a serial-mismatch re-read, but only once the first setup has finished.
 */
#include "screens/TRSSIWindow.h"

#include "foundation/ScreenTexts.h"
#include "link/EnhancedSBEP.h"
#include "link/LinkErrors.h"
#include "model/RF_Frequency.h"
#include "model/radioStorage.h"
#include "operations/ApplicationState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Number 20 is held in openScreenId while the screen is open; closing only resets the radio and
// sends no dekey.
constexpr radioScreenIdentity IDENTITY{20, "RSSI Tuning", "RSSI Tuning", screenTexts::MISMATCH_LOWER,
                                       restoreRule::RESET_ONLY};

constexpr const char* TUNING_POINT = "Frequency tuning point is currently %f MHz";
constexpr const char* SOFTPOT_LABELS[] = {"Softpot 1: ", "Softpot 2: ", "Softpot 3: "};
constexpr int LEVEL_COLUMN = 3;

// Rows are 40 apart starting at 20, so point 3 sits at 100, above the status line at 140.
int rowY(int point) {
    return 20 + 40 * (point - 1);
}

} // namespace

TRSSIWindow::TRSSIWindow(const ScreenContext& context, QWidget* parent)
    : TRadioScreen(context, IDENTITY, parent), points_(pointCount(context.image)) {}

int TRSSIWindow::pointCount(const radioStorage& image) {
    return rxRSSIData::calibrationPoints(image);
}

int TRSSIWindow::tuningCode(const radioStorage& image) {
    return rxRSSIData::calibrationCode(image);
}

QRect TRSSIWindow::windowRect() const {
    return geometry_.rect(50, 50, 560, 230);
}

bool TRSSIWindow::open() {
    buildControls();
    move(windowRect().topLeft());
    claimScreenNumber();
    // Both steps run on the connection the sequence opens again after the serial check: test mode
    // first, then the tuning channel.
    runOpeningSequence([this](EnhancedSBEP& radio) {
        onRadio([&] { data_.enterTestMode(radio, rxRSSIData::narrowTestMode(image())); });
        onRadio([&] { softpotBase::setChannel(radio, tuningCode(image())); });
    });
    setupFields();
    // The opening sequence sets openScreenId to 0 when the port fails or an exchange fails, so
    // open then returns false.
    return state().openScreenId != 0;
}

void TRSSIWindow::buildControls() {
    setFont(geometry_.font());
    resize(windowRect().size());
    setMinimumSize(windowRect().size());
    const auto label = [this](const char* text, int x, int y) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->move(geometry_.at(x, y));
        l->adjustSize();
        return l;
    };
    const auto display = [this](int x, int y) {
        auto* field = new QLineEdit(this);
        field->setGeometry(geometry_.rect(x, y, 50, 20));
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
        return field;
    };
    // Every row is built; the setup shows those of the radio in the image,
    // which the mismatch prompt may have read anew.
    for (int point = 1; point <= MAX_POINTS; ++point) {
        const auto i = static_cast<std::size_t>(point - 1);
        const int y = rowY(point);
        QLabel* minus = label("-", 10, y);
        level_[i] = display(20, y);
        QLabel* unit = label("dBm", 80, y);
        QLabel* name = label(SOFTPOT_LABELS[i], 150, y);
        value_[i] = display(220, y);
        update_[i] = new QPushButton(QStringLiteral("Update"), this);
        update_[i]->setGeometry(geometry_.rect(310, y, 100, 30));
        connect(update_[i], &QPushButton::clicked, this,
                [this, point] { runAction([&] { update(point); }); });
        rowWidgets_[i] = {minus, level_[i], unit, name, value_[i], update_[i]};
    }
    statusLine_ = new QLineEdit(this);
    statusLine_->setReadOnly(true);
    statusLine_->setFocusPolicy(Qt::NoFocus);
    statusLine_->setGeometry(geometry_.rect(20, 140, 500, 30));
}

void TRSSIWindow::setupFields() {
    points_ = pointCount(image());
    for (int point = 1; point <= MAX_POINTS; ++point)
        for (QWidget* w : rowWidgets_[static_cast<std::size_t>(point - 1)])
            w->setVisible(point <= points_);
    for (int point = 1; point <= points_; ++point) {
        const auto i = static_cast<std::size_t>(point - 1);
        // Levels are read from column 3 onward and softpot values from column 0, so point 2 reads
        // columns 4 and 1.
        level_[i]->setText(QString::number(image().getSoftpot(ROW_RSSI, LEVEL_COLUMN + point - 1)));
        value_[i]->setText(QString::number(image().getSoftpot(ROW_RSSI, point - 1)));
    }
    RF_Frequency frequency;
    const int base = image().getSoftpot(ROW_RADIO_INFO, COL_FREQUENCY_BASE);
    statusLine_->setText(
        QString::asprintf(TUNING_POINT, frequency.toMHz(static_cast<std::uint16_t>(base),
                                                        static_cast<std::uint16_t>(tuningCode(image())))));
    // Until this flag is set, a re-read during the opening sequence skips the refill; open calls
    // setupFields itself afterwards.
    setupDone_ = true;
}

void TRSSIWindow::refreshAfterRead() {
    if (setupDone_)
        setupFields();
}

void TRSSIWindow::update(int point) {
    if (point < 1 || point > points_ || !openConnection())
        return;
    try {
        // On a mismatch, checkSerial has already closed the connection and run the prompt and
        // re-read, so this returns before the close below.
        if (!checkSerial())
            return;
        onRadio([&] { data_.calibratePoint(point, radio()); });
        // Read back as the read of the radio does it.
        onRadio([&] { rxRSSIData::readThresholds(image(), radio()); });
    } catch (const Exception&) {
        // Called inside the handler, so a refusal from the radio names the request it refused.
        showCommunicationError();
    }
    closeConnection();
    setupFields();
}
