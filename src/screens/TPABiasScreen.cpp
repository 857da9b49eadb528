/*
 * Implements the PA bias screens, whose rows, opening steps and texts follow the
 * paBiasScreenDescription that the screen is given. open() builds the controls, claims the screen
 * number, runs the opening sequence through the subclass's enterRadio, then fills the fields from
 * the radio image. The shared paBiasInterlock decides which rows exist and which toggles are
 * enabled; rows_ holds each row's controls. Switching a row on zeroes the listed biases live and
 * unlocks that row's field and spinner. The spinner and Enter write live values, and Program
 * writes each present bias to the radio and to the image.
 */
#include "screens/TPABiasScreen.h"

#include "foundation/ScreenTexts.h"
#include "link/LinkErrors.h"
#include "model/radioStorage.h"
#include "model/radiomodel.h"
#include "model/txPABiasData.h"
#include "operations/ApplicationState.h"
#include "operations/UserMessage.h"
#include "screens/TVeltraEditBox.h"
#include "screens/TVeltraSpinner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdint>

namespace {

constexpr int FIELD_HEIGHT = 25;
constexpr int WINDOW_X = 50;
constexpr int WINDOW_Y = 50;
// The window is square; its position and size go through screenGeometry scaling, as every control
// rectangle does.
constexpr int WINDOW_SIZE = 450;
// Transmit power level written at the end of the high-power and receive-mode opening steps.
constexpr int FULL_TX_POWER = 255;

// Frequencies (Hz) the opening sequences put the radio on.
constexpr std::uint32_t HIGH_BAND_HZ = 500'000'000;
constexpr std::uint32_t LOW_BAND_HZ = 200'000'000;
constexpr std::uint32_t RECEIVE_GROUP_K_HZ = 174'000'000;

// Ties a row to its toggle label and its unscaled vertical position; buildRow finds the label by
// this entry's index.
struct rowPlace {
    paBiasRow row;
    const char* toggleText;
    int y;
};

// The order here is the order rows are built in; there is one entry per row, PA_BIAS_ROWS in all.
constexpr rowPlace ROW_PLACES[PA_BIAS_ROWS] = {
    {paBiasRow::VOLTAGE, "Toggle Voltage", 50},
    {paBiasRow::BIAS_1, "Toggle Bias 1", 120},
    {paBiasRow::BIAS_2, "Toggle Bias 2", 170},
    {paBiasRow::BIAS_3, "Toggle Bias 3", 220},
};

// Message texts of one family; textsOf picks the high-power set only for HIGH_POWER, so every
// other family gets the low-power set.
struct familyTexts {
    const char* commitQuestion;
    const char* aborted;
    const char* empty;
    const char* committed;
};

const familyTexts HIGH_POWER_TEXTS{
    "Commit new softpot value?", "Program softpots aborted for PA Bias High Power!! Illegal softpot value",
    "Please enter a valid PA Bias High Power softpot value!!", "PA Bias High softpot values commited !!"};
const familyTexts LOW_POWER_TEXTS{"Commit new softpot value? Softpot Value Range (0-127)",
                                  "Program softpots aborted for PA Bias Low Power!! Illegal softpot value",
                                  "Please enter a valid PA Bias Low Power softpot value!!",
                                  "PA Bias Low softpot values commited !!"};

// Shown alone, except on mobile radios of the high-power family, which get the two mobile lines
// instead.
constexpr const char* NOTE_NARROW = "Note : Valid Softpot values will range from 0-127";
constexpr const char* NOTE_MOBILE = "Note : Voltage and Bias 1 softpot values range from 0-127";
constexpr const char* NOTE_MOBILE_SECOND = "           Bias 2 and 3 softpot values range from 0-255";
// Reported by beforeRestore only when the description sets supplyNoteOnClose.
const UserMessage SUPPLY_BACK_NOTE{"Please Set Supply Voltage Back to 7.5V", "NOTE", MessageIcon::None};

const familyTexts& textsOf(paBiasFamily family) {
    return family == paBiasFamily::HIGH_POWER ? HIGH_POWER_TEXTS : LOW_POWER_TEXTS;
}

// The channel of a frequency, as the radio counts from its frequency base in
// 5 kHz steps (unsigned, as the radio's own arithmetic).
int channelFor(const radioStorage& image, std::uint32_t hz) {
    const auto base = static_cast<std::uint32_t>(image.getSoftpot(ROW_RADIO_INFO, COL_FREQUENCY_BASE));
    // The image's frequency base counts 25 kHz units. For example, a base of 8000 gives
    // 200,000,000 Hz, so 500,000,000 Hz maps to (500,000,000 − 200,000,000) / 5,000 = channel
    // 60,000.
    return static_cast<int>((hz - base * 25'000U) / 5'000U);
}

// Only the BIAS_1 flag depends on the family; the return after the switch covers a value outside
// the listed rows.
int supportFlagOf(paBiasFamily family, paBiasRow row) {
    switch (row) {
    case paBiasRow::VOLTAGE:
        return FLAG_PA_BIAS_TOGGLE;
    case paBiasRow::BIAS_1:
        return family == paBiasFamily::HIGH_POWER ? FLAG_PA_BIAS_HIGH : FLAG_PA_BIAS_LOW;
    case paBiasRow::BIAS_2:
        return FLAG_PA_BIAS_2;
    case paBiasRow::BIAS_3:
        return FLAG_PA_BIAS_3;
    }
    return FLAG_PA_BIAS_TOGGLE;
}

} // namespace

// description_ is kept as a reference, so the description must outlive the screen. interlock_
// starts from the rows the image shows at construction and from the description's start rule.
TPABiasScreen::TPABiasScreen(const ScreenContext& context, const paBiasScreenDescription& description,
                             QWidget* parent)
    : TRadioScreen(context,
                   {description.number, description.title, description.caption, screenTexts::MISMATCH_UPPER,
                    restoreRule::DEKEY_THEN_RESET},
                   parent),
      description_(description), interlock_(presentRows(description, context.image), description.start) {
    setFont(geometry_.font());
}

TPABiasScreen::~TPABiasScreen() {
    // Here the supply note of beforeRestore still reaches this class.
    if (restorePending())
        restoreRadio();
}

// The voltage row follows the description's rule, and bias 1 is shown when forced or when flagged.
// Biases 2 and 3 can appear only on high-power screens, so a low-power screen has at most two
// rows.
std::array<bool, PA_BIAS_ROWS> TPABiasScreen::presentRows(const paBiasScreenDescription& d,
                                                          const radioStorage& image) {
    std::array<bool, PA_BIAS_ROWS> present{};
    switch (d.voltage) {
    case voltageRowRule::IF_SUPPORTED:
        present[rowIndex(paBiasRow::VOLTAGE)] = image.isSupported(FLAG_PA_BIAS_TOGGLE);
        break;
    case voltageRowRule::ALWAYS:
        present[rowIndex(paBiasRow::VOLTAGE)] = true;
        break;
    case voltageRowRule::NEVER:
        break;
    }
    present[rowIndex(paBiasRow::BIAS_1)] =
        d.bias1Always || image.isSupported(supportFlagOf(d.family, paBiasRow::BIAS_1));
    if (d.family == paBiasFamily::HIGH_POWER) {
        present[rowIndex(paBiasRow::BIAS_2)] = image.isSupported(FLAG_PA_BIAS_2);
        present[rowIndex(paBiasRow::BIAS_3)] = image.isSupported(FLAG_PA_BIAS_3);
    }
    return present;
}

QRect TPABiasScreen::scaled(int x, int y, int w, int h) const {
    return geometry_.rect(x, y, w, h);
}

QRect TPABiasScreen::windowRect() const {
    return scaled(WINDOW_X, WINDOW_Y, WINDOW_SIZE, WINDOW_SIZE);
}

// setupFields runs after the opening sequence and reads stored values from the image. Success is
// judged by whether openScreenId is non-zero, not by any result of the sequence.
bool TPABiasScreen::open() {
    buildControls();
    move(windowRect().topLeft());
    claimScreenNumber();
    runOpeningSequence([this](EnhancedSBEP& radio) { enterRadio(radio); });
    setupFields();
    return state().openScreenId != 0;
}

// ---- Controls -----------------------------------------------------------------------

void TPABiasScreen::buildControls() {
    const QRect window = windowRect();
    resize(window.size());
    setMinimumSize(window.size());

    // Each label is placed at a scaled top-left corner with zero size, then sized to its text.
    const auto caption = [this](std::string_view text, int x, int y) {
        auto* label = new QLabel(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), this);
        label->move(scaled(x, y, 0, 0).topLeft());
        label->adjustSize();
    };
    caption(screenTexts::WORKING_CAPTION, 190, 95);
    caption(screenTexts::DEFAULT_CAPTION, 340, 95);

    for (const rowPlace& place : ROW_PLACES)
        buildRow(place.row, place.y, static_cast<int>(&place - ROW_PLACES));

    programButton_ = new QPushButton(QString::fromUtf8(screenTexts::PROGRAM_BUTTON.data()), this);
    programButton_->setGeometry(scaled(20, 300, 100, 30));
    connect(programButton_, &QPushButton::clicked, this, [this] { runAction([&] { program(); }); });

    noteLine_ = new QLabel(this);
    noteLine_->setGeometry(scaled(10, 350, 430, 20));
    // Hides absent rows and picks the note text, which needs the image's radio type.
    showRadioRows();
}

void TPABiasScreen::showRadioRows() {
    // A row the radio does not have is not shown at all.
    for (paBiasRow row : ALL_PA_BIAS_ROWS) {
        const rowControls& c = rows_[rowIndex(row)];
        // The voltage row has no default field, hence the null check.
        for (QWidget* w : std::initializer_list<QWidget*>{c.toggle, c.working, c.spinner, c.defaultValue})
            if (w)
                w->setVisible(interlock_.present(row));
    }
    // The second note label is created once, on first need. Later calls, such as after a re-read,
    // only show or hide it.
    const bool mobileNote = description_.family == paBiasFamily::HIGH_POWER && image().getRadioType() == 2;
    noteLine_->setText(QString::fromLatin1(mobileNote ? NOTE_MOBILE : NOTE_NARROW));
    if (mobileNote && !secondNoteLine_) {
        secondNoteLine_ = new QLabel(QString::fromLatin1(NOTE_MOBILE_SECOND), this);
        secondNoteLine_->setGeometry(scaled(10, 370, 430, 20));
    }
    if (secondNoteLine_)
        secondNoteLine_->setVisible(mobileNote);
}

void TPABiasScreen::buildRow(paBiasRow row, int y, int placeIndex) {
    rowControls& c = rows_[rowIndex(row)];
    // The same maximum bounds both the edit box and its spinner.
    const int maximum = paBiasFieldMaximum(row);

    c.toggle = new QPushButton(QString::fromLatin1(ROW_PLACES[placeIndex].toggleText), this);
    c.toggle->setGeometry(scaled(20, y, 100, 30));

    c.working = new TVeltraEditBox(presenter(), 0, maximum, this);
    c.working->setGeometry(scaled(200, y, 60, FIELD_HEIGHT));
    // The field and spinner stay disabled until the row's toggle switches it on.
    c.working->setEnabled(false);

    c.spinner = new TVeltraSpinner(*c.working, this);
    c.spinner->setGeometry(scaled(280, y, 20, 30));
    c.spinner->setRange(0, maximum);
    c.spinner->setEnabled(false);

    // Only bias rows have a stored value to show beside the working field.
    if (isBias(row)) {
        c.defaultValue = new QLineEdit(this);
        c.defaultValue->setGeometry(scaled(350, y, 60, FIELD_HEIGHT));
        c.defaultValue->setReadOnly(true);
        c.defaultValue->setFocusPolicy(Qt::NoFocus);
    }

    connect(c.toggle, &QPushButton::clicked, this, [this, row] { runAction([&] { toggle(row); }); });
    connect(c.spinner, &TVeltraSpinner::endScroll, this,
            [this, row] { runAction([&] { onSpinnerEnd(row); }); });
    connect(c.working, &TVeltraEditBox::valueEntered, this,
            [this, row] { runAction([&] { onValueEntered(row); }); });
    // The spinner keeps the value last sent to the radio.
    connect(c.working, &TVeltraEditBox::valueRejected, this,
            [&c] { c.working->setText(QString::number(c.spinner->position())); });
}

// Each bias has a high and a low column in the image's PA bias row; the family picks which one.
int TPABiasScreen::storedColumn(paBiasRow row) const {
    const paBias& bias = paBiasData::bias(biasNumber(row));
    return description_.family == paBiasFamily::HIGH_POWER ? bias.highColumn : bias.lowColumn;
}

// The default field is always refreshed. The working field and spinner are left alone while the
// row is on, so a value being tuned live is not overwritten.
void TPABiasScreen::showStoredValue(paBiasRow row) {
    const rowControls& c = rows_[rowIndex(row)];
    const int stored = image().getSoftpot(ROW_PA_BIAS, storedColumn(row));
    c.defaultValue->setText(QString::number(stored));
    if (interlock_.isOn(row))
        return;
    c.spinner->setPosition(stored);
    c.working->setText(QString::number(c.spinner->position()));
}

// Absent rows are skipped. The voltage row starts at 0, biases start at their stored values, and
// every field stays locked until its toggle is pressed.
void TPABiasScreen::setupFields() {
    for (paBiasRow row : ALL_PA_BIAS_ROWS) {
        const rowControls& c = rows_[rowIndex(row)];
        if (!interlock_.present(row))
            continue;
        if (isBias(row)) {
            showStoredValue(row);
        } else {
            c.spinner->setPosition(0);
            c.working->setText(QStringLiteral("0"));
        }
        c.working->setEnabled(false);
        c.spinner->setEnabled(false);
    }
    refreshToggles();
}

void TPABiasScreen::refreshToggles() {
    for (paBiasRow row : ALL_PA_BIAS_ROWS)
        rows_[rowIndex(row)].toggle->setEnabled(interlock_.enabled(row));
}

void TPABiasScreen::refreshAfterRead() {
    // Another radio may have other rows: they start over, all off.
    interlock_ = paBiasInterlock(presentRows(description_, image()), description_.start);
    showRadioRows();
    setupFields();
}

// ---- Opening and closing ------------------------------------------------------------------

void TPABiasScreen::enterHighPower(EnhancedSBEP& radio, txPABiasHighVoltageData& data) {
    // Non-F groups only enter test mode. F groups key up and end at full transmit power. T within
    // F first enters low-voltage test mode, tunes to 500 or 200 MHz by band and zeroes bias 2.
    data.bandwidthCode(image());
    const radiomodel model;
    if (!model.isModelGroupF(image())) {
        onRadio([&] { data.enterTestMode(radio); });
        return;
    }
    if (model.isModelGroupT(image())) {
        onRadio([&] { data.enterLowVoltageTestMode(radio); });
        const std::uint32_t hz = model.isPABiasHighBand(image()) ? HIGH_BAND_HZ : LOW_BAND_HZ;
        onRadio([&] { softpotBase::setChannel(radio, channelFor(image(), hz)); });
        onRadio([&] { radio.keyUp(); });
        onRadio([&] { data.liveWriteBias(2, 0, radio); });
    } else {
        onRadio([&] { radio.keyUp(); });
    }
    onRadio([&] { data.liveWriteTxPower(FULL_TX_POWER, radio); });
}

void TPABiasScreen::enterReceiveMode(EnhancedSBEP& radio, txPABiasRxModeData& data) {
    const radiomodel model;
    if (model.isModelGroupI(image())) {
        onRadio([&] { data.enterReceiveTestMode(radio); });
        onRadio([&] { data.enterReceiveBiasTestMode(radio); });
        onRadio([&] { softpotBase::setChannel(radio, channelFor(image(), LOW_BAND_HZ)); });
        onRadio([&] { data.liveWriteBias(2, 0, radio); });
        onRadio([&] { data.liveWriteTxPower(FULL_TX_POWER, radio); });
    } else if (model.isModelGroupK(image())) {
        onRadio([&] { data.enterReceiveBiasTestMode(radio); });
        onRadio([&] { softpotBase::setChannel(radio, channelFor(image(), RECEIVE_GROUP_K_HZ)); });
        onRadio([&] { data.liveWriteBias(2, 0, radio); });
        onRadio([&] { data.liveWriteBias(3, 0, radio); });
        onRadio([&] { data.liveWriteTxPower(FULL_TX_POWER, radio); });
    }
}

void TPABiasScreen::enterLowPower(EnhancedSBEP& radio, txPABiasLowVoltageData& data) {
    data.bandwidthCode(image());
    onRadio([&] { data.enterTestMode(radio); });
}

void TPABiasScreen::enterDefault(EnhancedSBEP& radio) {
    onRadio([&] { radio.dekey(); });
    onRadio([&] { radio.resetRadio(); });
}

// Called before the restore, which dekeys and resets the radio under DEKEY_THEN_RESET.
void TPABiasScreen::beforeRestore() {
    if (description_.supplyNoteOnClose)
        report(SUPPLY_BACK_NOTE);
}

// ---- Toggles, spinners, fields ----------------------------------------------------------

void TPABiasScreen::writeLive(EnhancedSBEP& radio, paBiasRow row, int value) const {
    // The voltage row has its own live write; every other row writes the bias of its number.
    const auto v = static_cast<std::uint32_t>(value);
    if (row == paBiasRow::VOLTAGE)
        onRadio([&] { data().liveWriteVoltage(v, radio); });
    else
        onRadio([&] { data().liveWriteBias(biasNumber(row), v, radio); });
}

// Absent or disabled rows are ignored. When press reports the row was on, it is switched off and
// its controls are locked again.
void TPABiasScreen::toggle(paBiasRow row) {
    if (!interlock_.present(row) || !interlock_.enabled(row))
        return;
    rowControls& c = rows_[rowIndex(row)];
    if (!interlock_.press(row)) {
        interlock_.switchOff(row);
        c.working->setEnabled(false);
        c.spinner->setEnabled(false);
        refreshToggles();
        return;
    }
    // Toggles are refreshed before the radio work, so the interlock's limits on other rows show at
    // once.
    refreshToggles();
    // If the radio work fails, switchedOn is never called and the row's controls stay disabled.
    if (!switchOn(row))
        return;
    interlock_.switchedOn(row);
    // The field restarts at 0 because switchOn has just zeroed the biases in the radio.
    c.spinner->setPosition(0);
    c.working->setText(QStringLiteral("0"));
    c.working->setEnabled(true);
    c.spinner->setEnabled(true);
}

// Returns true only when every zeroing write went through or was refused as unsupported; any other
// communication Exception shows the error and yields false.
bool TPABiasScreen::switchOn(paBiasRow row) {
    if (!openConnection())
        return false;
    bool done = false;
    try {
        if (!checkSerial())
            return false;
        // Every bias of the list, also one the radio does not have: such a
        // radio answers "not supported", and that bias draws nothing anyway.
        for (paBiasRow zeroed : paBiasZeroedOnSwitchOn(description_.family, row)) {
            // Catching per bias keeps one unsupported bias from stopping the rest of the list.
            try {
                onRadio([&] { writeLive(radio(), zeroed, 0); });
            } catch (const UnsupportedMessage&) {
            }
        }
        done = true;
    } catch (const Exception&) {
        showCommunicationError();
    }
    closeConnection();
    return done;
}

// Sends the spinner's position, not the field text; an Exception from the radio shows the
// communication error.
void TPABiasScreen::sendSpinnerValue(paBiasRow row) {
    if (!openConnection())
        return;
    try {
        if (!checkSerial())
            return;
        const int position = spinner(row)->position();
        onRadio([&] { writeLive(radio(), row, position); });
    } catch (const Exception&) {
        showCommunicationError();
    }
    closeConnection();
}

void TPABiasScreen::onSpinnerEnd(paBiasRow row) {
    if (interlock_.present(row))
        sendSpinnerValue(row);
}

void TPABiasScreen::onValueEntered(paBiasRow row) {
    if (!interlock_.present(row))
        return;
    // The entered value goes into the spinner first, so the spinner always holds the last value
    // sent, which valueRejected restores.
    spinner(row)->setPosition(workingField(row)->value());
    sendSpinnerValue(row);
}

// ---- Program ------------------------------------------------------------------------------

bool TPABiasScreen::validateValue(int value, int limit, bool fieldEmpty) const {
    const familyTexts& texts = textsOf(description_.family);
    // The limit is checked before emptiness. For example, a value of 130 against a limit of 127
    // reports the abort message and returns false.
    if (value > limit) {
        report({texts.aborted, std::string(screenTexts::ABORTED_CAPTION), MessageIcon::Exclamation});
        return false;
    }
    if (fieldEmpty) {
        report({texts.empty, "NOTE", MessageIcon::Information});
        return false;
    }
    return true;
}

bool TPABiasScreen::programBias(EnhancedSBEP& radio, paBiasRow row) {
    const rowControls& c = rows_[rowIndex(row)];
    // The field as the technician left it, on both families: a value typed
    // without Enter never reached the spinner.
    const QString text = c.working->leftText();
    const int value = TVeltraEditBox::convert(text);
    if (!validateValue(value, paBiasProgramLimit(row, image().getRadioType()), text.isEmpty()))
        return false;
    // The radio is written first. The image is updated only if that write does not throw, and the
    // previous stored value is recorded.
    onRadio([&] { data().programBias(biasNumber(row), static_cast<std::uint32_t>(value), radio); });
    const int previous = image().getSoftpot(ROW_PA_BIAS, storedColumn(row));
    image().setSoftpot(ROW_PA_BIAS, value, storedColumn(row));
    recordStored("Bias " + std::to_string(biasNumber(row)), previous, value);
    c.defaultValue->setText(QString::number(value));
    return true;
}

void TPABiasScreen::program() {
    if (!openConnection())
        return;
    const familyTexts& texts = textsOf(description_.family);
    try {
        if (!checkSerial())
            return;
        const UserMessage question{texts.commitQuestion, std::string(screenTexts::COMMIT_CAPTION),
                                   MessageIcon::Information};
        // Cancel closes the connection and writes nothing.
        if (presenter().ask(question, MessageButtons::OkCancel) != MessageAnswer::Ok) {
            closeConnection();
            return;
        }
        bool allDone = true;
        // The voltage row is never programmed. The first refused bias stops the loop: biases
        // before it stay written, later ones are not touched, and the committed note is skipped.
        for (paBiasRow row : {paBiasRow::BIAS_1, paBiasRow::BIAS_2, paBiasRow::BIAS_3}) {
            if (interlock_.present(row) && !programBias(radio(), row)) {
                allDone = false;
                break;
            }
        }
        if (allDone)
            report({texts.committed, "NOTE", MessageIcon::Information});
    } catch (const Exception&) {
        showCommunicationError();
    }
    closeConnection();
}
