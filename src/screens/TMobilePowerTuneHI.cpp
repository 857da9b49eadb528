/*
 * Implements the mobile transmit power screen. For each frequency point present it shows two
 * predicted powers, computed from the stored K and M and the two DAC softpots. Focusing a power
 * field moves the radio to that point and DAC, and the PTT button keys or dekeys the radio there.
 * Program turns the typed powers of every point into K and M, refuses to send any if one pair
 * fails, then writes each present point on its own channel. keyed_, keyedField_, selectedField_,
 * channelPoint_ and pendingDAC_ carry the radio's state between these actions.
 */
#include "screens/TMobilePowerTuneHI.h"

#include "foundation/ScreenTexts.h"
#include "link/EnhancedSBEP.h"
#include "link/LinkErrors.h"
#include "model/RF_Frequency.h"
#include "model/radioStorage.h"
#include "model/radiomodel.h"
#include "operations/ApplicationState.h"
#include "operations/UserMessage.h"
#include "screens/TKMPowerEditBox.h"
#include "screens/screenPictures.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

namespace {

constexpr radioScreenIdentity IDENTITY{4,
                                       "Transmit Power Tuning (Mobile)",
                                       "Transmit Power Tuning (Mobile)",
                                       {},
                                       restoreRule::DEKEY_RESET_NOTED};

constexpr const char* FREQUENCY_CAPTION = "Frequency Points(MHz)";
constexpr const char* POWER_1_CAPTION = "Power 1(W)";
constexpr const char* POWER_2_CAPTION = "Power 2(W)";
constexpr const char* MISMATCH = "Serial No. mismatch!! Please close K&M tuning screen";
constexpr const char* COMMIT_QUESTION = "Commit new softpot values?";
constexpr const char* INCORRECT_MEASUREMENT = "Incorrect power measurement in F%d!!";
constexpr const char* WRITTEN = "Softpots have been successfully written to the radio!!";

constexpr int WINDOW_WIDTH = 650;
constexpr int WINDOW_HEIGHT = 350;
constexpr int ROW_PITCH = 30;

QString fromText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TMobilePowerTuneHI::TMobilePowerTuneHI(const ScreenContext& context, QWidget* parent)
    : TRadioScreen(context, IDENTITY, parent), scales_(kmScalesFor(radiomodel().isModelGroupF(image()))) {}

TMobilePowerTuneHI::~TMobilePowerTuneHI() {
    // Here the status line still takes a failure of the restore.
    if (restorePending())
        restoreRadio();
}

QRect TMobilePowerTuneHI::windowRect() const {
    return geometry_.rect(50, 50, WINDOW_WIDTH, WINDOW_HEIGHT);
}

bool TMobilePowerTuneHI::open() {
    buildControls();
    move(windowRect().topLeft());
    claimScreenNumber();
    // Enters the power test mode at POWER_LOW, then sets the F1 channel when that point exists.
    runOpeningSequence([this](EnhancedSBEP& radio) {
        // The K and M pairs are measured in the level-2 power test mode.
        data_.bandwidthCode(image());
        onRadio([&] { data_.enterTestMode(POWER_LOW, radio, true, false); });
        if (present(1))
            setChannel(1);
    });
    setupFields();
    return state().openScreenId != 0;
}

TKMPowerEditBox* TMobilePowerTuneHI::power(int point, powerField which) const {
    const auto i = static_cast<std::size_t>(point - 1);
    // point runs from 1 to POINTS and indexes the arrays at point - 1.
    return which == POWER_1 ? power1_[i] : power2_[i];
}

// ---- Controls -----------------------------------------------------------------

void TMobilePowerTuneHI::buildControls() {
    setFont(geometry_.font());
    const QRect window = windowRect();
    resize(window.size());
    setMinimumSize(window.size());

    const auto caption = [this](const char* text, int x) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setGeometry(geometry_.rect(x, 10, 150, 20));
    };
    caption(FREQUENCY_CAPTION, 20);
    caption(POWER_1_CAPTION, 210);
    caption(POWER_2_CAPTION, 410);

    for (int point = 1; point <= POINTS; ++point) {
        const auto i = static_cast<std::size_t>(point - 1);
        // One row per point, 30 pixels apart, below the captions at y 10.
        const int y = 30 + ROW_PITCH * (point - 1);
        auto* frequency = new QLineEdit(this);
        frequency->setGeometry(geometry_.rect(10, y, 150, 20));
        frequency->setReadOnly(true);
        frequency->setFocusPolicy(Qt::NoFocus);
        frequency_[i] = frequency;

        power1_[i] = new TKMPowerEditBox(TKMPowerEditBox::characters::DIGITS_AND_POINT, this);
        power1_[i]->setGeometry(geometry_.rect(200, y, 100, 20));
        power2_[i] = new TKMPowerEditBox(TKMPowerEditBox::characters::ANY, this);
        power2_[i]->setGeometry(geometry_.rect(400, y, 100, 20));
        for (powerField which : {POWER_1, POWER_2}) {
            const int field = fieldNumber(point, which);
            // Each field's focus runs onPowerFieldFocus with its own field number through
            // runAction.
            connect(power(point, which), &TKMPowerEditBox::focusGained, this,
                    [this, field] { runAction([&] { onPowerFieldFocus(field); }); });
        }
    }

    pttButton_ = new QPushButton(fromText(screenTexts::PTT_BUTTON), this);
    pttButton_->setGeometry(geometry_.rect(20, 250, 100, 30));
    pttButton_->setIcon(pttPicture());
    programButton_ = new QPushButton(fromText(screenTexts::PROGRAM_BUTTON), this);
    programButton_->setGeometry(geometry_.rect(170, 250, 100, 30));
    programButton_->setIcon(programPicture());
    for (QPushButton* button : {pttButton_, programButton_})
        button->setIconSize(geometry_.rect(0, 0, 25, 25).size());
    connect(pttButton_, &QPushButton::clicked, this, [this] { runAction([&] { togglePTT(); }); });
    connect(programButton_, &QPushButton::clicked, this, [this] { runAction([&] { program(); }); });

    // The opening sequence may put a failure or a mismatch here; the setup
    // leaves it.
    statusLine_ = new QLineEdit(fromText(screenTexts::DEKEYED), this);
    statusLine_->setReadOnly(true);
    statusLine_->setFocusPolicy(Qt::NoFocus);
    statusLine_->setGeometry(geometry_.rect(20, 290, 600, 30));
}

void TMobilePowerTuneHI::setupFields() {
    // The predictions use the DAC softpots as the image holds them now.
    const int d1 = dac(POWER_1);
    const int d2 = dac(POWER_2);
    RF_Frequency frequency;
    const int base = image().getSoftpot(ROW_RADIO_INFO, COL_FREQUENCY_BASE);
    for (int point = 1; point <= POINTS; ++point) {
        const auto i = static_cast<std::size_t>(point - 1);
        const bool here = present(point);
        const int code = RF_Frequency::txCode(image(), point);
        frequency_[i]->setText(
            here ? QString::asprintf("%f", frequency.toMHz(static_cast<std::uint16_t>(base),
                                                           static_cast<std::uint16_t>(code)))
                 : fromText(screenTexts::UNSUPPORTED));
        power1_[i]->setEnabled(here);
        power2_[i]->setEnabled(here);
        if (!here) {
            power1_[i]->clear();
            power2_[i]->clear();
            continue;
        }
        // K and M of a point sit side by side: point 3 uses columns 4 and 5.
        const int k = image().getSoftpot(ROW_MOBILE_KM, 2 * (point - 1));
        const int m = image().getSoftpot(ROW_MOBILE_KM, 2 * (point - 1) + 1);
        const kmPrediction p = predictPowers(k, m, d1, d2, scales_);
        // showValue lets the three-decimal value exceed the five characters one may type.
        power1_[i]->showValue(QString::asprintf("%1.3f", static_cast<double>(p.power1)));
        power2_[i]->showValue(QString::asprintf("%1.3f", static_cast<double>(p.power2)));
    }
    // As if the technician had chosen the Power 1 field of F1, on whose
    // channel the opening left the radio.
    selectedField_ = present(1) ? fieldNumber(1, POWER_1) : 0;
    pendingDAC_ = d1;
    keyedStatusText_ = keyedText(1);
}

// ---- Helpers ------------------------------------------------------------------

bool TMobilePowerTuneHI::present(int point) const {
    // A point counts as present exactly when its transmit code is not 0.
    return RF_Frequency::txCode(image(), point) != 0;
}

int TMobilePowerTuneHI::dac(powerField which) const {
    return image().getSoftpot(ROW_MOBILE_KM, which == POWER_1 ? COL_KM_DAC_1 : COL_KM_DAC_2);
}

void TMobilePowerTuneHI::setChannel(int point) {
    // Set to 0 first, so that a failed request leaves the point unknown, and togglePTT and program
    // then set the channel again.
    channelPoint_ = 0; // unknown should the request fail
    onRadio([&] {
        softpotBase::setChannelPair(radio(), RF_Frequency::txCode(image(), point),
                                    RF_Frequency::rxCode(image(), point));
    });
    channelPoint_ = point;
}

QString TMobilePowerTuneHI::keyedText(int point) const {
    RF_Frequency frequency;
    const int base = image().getSoftpot(ROW_RADIO_INFO, COL_FREQUENCY_BASE);
    const int code = RF_Frequency::txCode(image(), point);
    return QString::asprintf(screenTexts::KEYED_AT, frequency.toMHz(static_cast<std::uint16_t>(base),
                                                                    static_cast<std::uint16_t>(code)));
}

void TMobilePowerTuneHI::setStatus(const QString& text) {
    statusLine_->setText(text);
}

void TMobilePowerTuneHI::onSerialMismatch() {
    closeConnection();
    statusLine_->setText(QString::fromUtf8(MISMATCH));
}

void TMobilePowerTuneHI::showCommunicationError() const {
    statusLine_->setText(QString::fromStdString(communicationErrorText()));
}

// ---- Actions --------------------------------------------------------------------

void TMobilePowerTuneHI::onPowerFieldFocus(int field) {
    if (!openConnection())
        return;
    // A field number above POINTS is taken as a Power 2 field of the same point.
    const int point = pointOf(field);
    if (!keyed_)
        setStatus(fromText(screenTexts::DEKEYED));
    // Updated before any radio call, so the chosen field and its DAC hold even if the exchange
    // below fails.
    selectedField_ = field;
    pendingDAC_ = dac(field > POINTS ? POWER_2 : POWER_1);
    try {
        // The two fields of the keyed point switch the DAC without dekeying.
        if (keyed_ && pointOf(keyedField_) != point) {
            onRadio([&] { radio().dekey(); });
            setStatus(fromText(screenTexts::DEKEYED));
            keyed_ = false;
        }
        if (!checkSerial())
            return;
        if (keyed_) {
            onRadio([&] { data_.liveWrite(static_cast<std::uint32_t>(pendingDAC_), radio()); });
        } else {
            setChannel(point);
            keyedStatusText_ = keyedText(point);
        }
    } catch (const Exception&) {
        showCommunicationError();
    }
    closeConnection();
}

void TMobilePowerTuneHI::togglePTT() {
    if (!openConnection())
        return;
    try {
        if (keyed_) {
            onRadio([&] { radio().dekey(); });
            setStatus(fromText(screenTexts::DEKEYED));
            keyed_ = false;
        } else {
            keyedField_ = selectedField_;
            // The radio transmits where the status line says it does, also
            // after a Program that failed between two points.
            const int point = pointOf(selectedField_);
            // With no field chosen, point is 0 and the radio keys on the current channel.
            if (point != 0 && channelPoint_ != point)
                setChannel(point);
            onRadio([&] { radio().keyUp(); });
            // Keyed from here on, whatever the writes that follow do: the
            // next toggle must dekey.
            keyed_ = true;
            // Runs after the key-up, and the DAC write follows it. If either throws, keyed_ still
            // says keyed.
            onRadio([&] { data_.openVoltageLimit(radio()); });
            onRadio([&] { data_.liveWrite(static_cast<std::uint32_t>(pendingDAC_), radio()); });
            setStatus(keyedStatusText_);
        }
    } catch (const Exception&) {
        showCommunicationError();
    }
    closeConnection();
}

void TMobilePowerTuneHI::program() {
    const UserMessage question{COMMIT_QUESTION, std::string(screenTexts::COMMIT_CAPTION),
                               MessageIcon::Information};
    if (presenter().ask(question, MessageButtons::OkCancel) != MessageAnswer::Ok)
        return;
    // Every point is checked before anything is sent, the absent ones too
    // (their blank fields read 0).
    const int d1 = dac(POWER_1);
    const int d2 = dac(POWER_2);
    std::array<kmPair, POINTS> values{};
    for (int point = 1; point <= POINTS; ++point) {
        const auto reading = [&](powerField which) {
            return powerReading(power(point, which)->text().toStdString());
        };
        const auto km = computeKM(reading(POWER_1), reading(POWER_2), d1, d2, scales_);
        // An empty result names the point and stops before any connection, so nothing is written.
        if (!km) {
            char text[64];
            std::snprintf(text, sizeof text, INCORRECT_MEASUREMENT, point);
            report({text, "NOTE", MessageIcon::Exclamation});
            return;
        }
        values[static_cast<std::size_t>(point - 1)] = *km;
    }
    if (!openConnection())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool written = false;
    try {
        if (checkSerial()) {
            // Each point's write moves the channel: a keyed radio would go on
            // transmitting at the last point while the status line names the
            // keyed one.
            if (keyed_) {
                onRadio([&] { radio().dekey(); });
                setStatus(fromText(screenTexts::DEKEYED));
                keyed_ = false;
            }
            for (int point = 1; point <= POINTS; ++point) {
                if (!present(point))
                    continue;
                const kmPair& km = values[static_cast<std::size_t>(point - 1)];
                setChannel(point);
                onRadio([&] { data_.programMobilePower(km.k, km.m, radio()); });
                // The old values are read before they are overwritten, so the record holds each
                // change.
                const int oldK = image().getSoftpot(ROW_MOBILE_KM, 2 * (point - 1));
                const int oldM = image().getSoftpot(ROW_MOBILE_KM, 2 * (point - 1) + 1);
                image().setSoftpot(ROW_MOBILE_KM, km.k, 2 * (point - 1));
                image().setSoftpot(ROW_MOBILE_KM, km.m, 2 * (point - 1) + 1);
                const std::string name = "F" + std::to_string(point);
                recordStored(name + " K", oldK, km.k);
                recordStored(name + " M", oldM, km.m);
            }
            // Only set when every present point was written. A failure part-way leaves the earlier
            // points written in the radio and the image, with no success message.
            written = true;
            // Back to the point of the field chosen last, where the next key-up transmits.
            if (selectedField_ != 0 && channelPoint_ != pointOf(selectedField_))
                setChannel(pointOf(selectedField_));
        }
    } catch (const Exception&) {
        showCommunicationError();
    }
    closeConnection();
    // Every path after setOverrideCursor reaches this line, because the exceptions are caught
    // above.
    QApplication::restoreOverrideCursor();
    if (written)
        report({WRITTEN, "NOTE", MessageIcon::Information});
}
