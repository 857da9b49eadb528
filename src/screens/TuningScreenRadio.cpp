// The radio side of the tuning pattern: connections, the opening sequence,
// the setup of the fields, and the reactions to slider, spinner, Enter,
// "PTT Toggle", "Program" and closing.
#include "screens/TuningScreen.h"

#include "foundation/ScreenTexts.h"
#include "link/EnhancedSBEP.h"
#include "link/LinkErrors.h"
#include "model/RF_Frequency.h"
#include "model/radioStorage.h"
#include "model/softpotBase.h"
#include "operations/ApplicationState.h"
#include "screens/TTuningSlider.h"
#include "screens/TVeltraEditBox.h"
#include "screens/TVeltraSpinner.h"

#include <QLineEdit>

#include <array>

namespace {

// convert stops at the first non-digit: a left text of "1.5" programs 1, and ".25" programs 0.
constexpr int PROGRAM_CHARACTERS = 3; // what Program reads of a working field

// Our own: the radio answered a stored write with "not supported".
constexpr const char* STORE_REFUSED = "The radio refused to store the value %d";

// The middle of the lowest and highest transmit points may fall on a point
// the radio does not use (F1, F2 and F7 give F4). The screen then tunes at
// the present point nearest to it, the lower one of two as near: only a
// radio without any transmit point has nothing to tune.
int presentNear(const radioStorage& image, int middle) {
    // A middle below 1 means there is no transmit point, and it is returned unchanged, as is a
    // middle that is present.
    if (middle < 1 || RF_Frequency::txCode(image, middle) != 0)
        return middle;
    // Lower candidates come first at each distance. With only F1, F2 and F7 present, the middle is
    // 4: distance 1 tries F3 and F5, both absent, and distance 2 tries F2, which is returned.
    for (int distance = 1; distance < 7; ++distance) {
        for (int index : {middle - distance, middle + distance}) {
            if (index >= 1 && index <= 7 && RF_Frequency::txCode(image, index) != 0)
                return index;
        }
    }
    // Reached only when no index from 1 to 7 has a transmit code.
    return middle;
}

} // namespace

void TuningScreen::connectionClosed() {
    // What a slider step checked and prepared holds for its connection only:
    // the next connection may reach another radio, and any other action may
    // have moved the channel meanwhile.
    pointPrepared_.fill(false);
}

void TuningScreen::refreshAfterRead() {
    // Before the first setup there is nothing to refresh: the setup that
    // follows the opening reads the new data.
    if (setupDone_)
        setupFields();
}

// ---- Points -------------------------------------------------------------------

tuningPoint TuningScreen::choosePoint(int row) const {
    const radioStorage& image = TRadioScreen::image();
    RF_Frequency frequency;
    // BY_ROW keeps the row's own point: row 0 tunes at F1, row 6 at F7.
    int index = row + 1;
    switch (description_.point) {
    case pointRule::BY_ROW:
        break;
    case pointRule::LOWEST_TX:
        index = frequency.firstTxPoint(image);
        break;
    case pointRule::MIDDLE_TX:
        index = presentNear(image, frequency.middleTxPoint(image));
        break;
    case pointRule::HIGHEST_TX:
        index = frequency.lastTxPoint(image);
        break;
    case pointRule::MIDDLE_RX:
        index = frequency.middleRxPoint(image);
        break;
    }
    tuningPoint p;
    p.index = index;
    // An index the radio does not use gives code 0 here.
    p.txCode = RF_Frequency::txCode(image, index);
    switch (description_.receive) {
    case receiveRule::SAME_INDEX:
        p.rxCode = RF_Frequency::rxCode(image, index);
        break;
    case receiveRule::F1:
        p.rxCode = RF_Frequency::rxCode(image, 1);
        break;
    case receiveRule::HIGHEST_RX:
        p.rxCode = frequency.lastRxCode(image);
        break;
    }
    // Presence follows the screen's own direction: transmit screens look at the point's transmit
    // code, and receive screens at the receive code of the same index, whatever the receive rule
    // picked for rxCode.
    const int own = description_.transmit() ? p.txCode : RF_Frequency::rxCode(image, index);
    p.present = description_.alwaysPresent || own != 0;
    return p;
}

void TuningScreen::refreshPoints() {
    // Only built rows get a point; the rest keep their default, absent one.
    for (int row = 0; row < rowCount(); ++row)
        points_[row] = choosePoint(row);
}

void TuningScreen::setChannel(EnhancedSBEP& radio, int row, channelCall call) {
    const tuningPoint& p = points_[row];
    // PAIR sends the transmit and receive codes in one request, RECEIVE_ONLY sends the receive
    // code alone, and NONE leaves the channel as it is.
    switch (call) {
    case channelCall::PAIR:
        onRadio([&] { radio.setChannelPair(p.txCode, CHANNEL_MODE, p.rxCode, CHANNEL_MODE); });
        break;
    case channelCall::RECEIVE_ONLY:
        onRadio([&] { radio.setChannel(p.rxCode, CHANNEL_MODE); });
        break;
    case channelCall::NONE:
        break;
    }
}

void TuningScreen::preparePoint(EnhancedSBEP& radio, int row) {
    setChannel(radio, row, description_.prepareChannel);
    // On transmit screens the status is only prepared here; togglePTT shows it when the radio is
    // keyed up. Receive screens show their point at once.
    if (description_.transmit())
        keyedStatusText_ = keyedText(row);
    else
        setStatus(QString::asprintf(screenTexts::POINT_TUNED, frequencyMHz(points_[row].rxCode)));
}

void TuningScreen::liveWrite(EnhancedSBEP& radio, int value) {
    onRadio([&] {
        // WRITE_LIVE here and WRITE_STORE in programPoint are the only difference between the two
        // default writes; the value goes out as an unsigned 32-bit number of the description's
        // size.
        radio.writeSoftpot(description_.softpotType, WRITE_LIVE, static_cast<std::uint32_t>(value),
                           description_.valueSize);
    });
}

bool TuningScreen::programPoint(EnhancedSBEP& radio, int, int value) {
    onRadio([&] {
        radio.writeSoftpot(description_.softpotType, WRITE_STORE, static_cast<std::uint32_t>(value),
                           description_.valueSize);
    });
    // The default reports success for any write that did not throw.
    return true;
}

// ---- Opening and setup ----------------------------------------------------------

void TuningScreen::setInitialChannel(EnhancedSBEP& radio) {
    // Seven-point screens start on F1, one-point screens on their point.
    if (points_[0].present && (description_.kind == screenKind::ONE_POINT || points_[0].index == 1))
        setChannel(radio, 0, channelCall::PAIR);
}

void TuningScreen::prepareRadio() {
    // Cleared so that a read during the opening sequence does not run setupFields before the
    // fields are ready for it.
    setupDone_ = false;
    // Points are chosen from the image as it is before the opening sequence, and chosen again
    // inside it.
    refreshPoints();
    runOpeningSequence([this](EnhancedSBEP& radio) {
        refreshPoints(); // the mismatch prompt may have read another radio
        // The description decides whether the channel is set before or after test mode is entered.
        if (description_.channelBeforeTestMode) {
            setInitialChannel(radio);
            enterTestMode(radio);
        } else {
            enterTestMode(radio);
            setInitialChannel(radio);
        }
    });
}

void TuningScreen::setupFields() {
    // The radio rules may change the range, and the three controls get the new range before their
    // values. A scroll bar clamps setValue to its current range, so a value above an old maximum
    // would otherwise be cut.
    applyRadioRules();
    refreshPoints();
    bool selected = false;
    for (int row = 0; row < rowCount(); ++row) {
        rowControls& c = rows_[row];
        const tuningPoint& p = points_[row];
        c.slider->setRange(minimum_, maximum_);
        c.spinner->setRange(minimum_, maximum_);
        c.working->setRange(minimum_, maximum_);
        if (p.present) {
            const int value = storedValue(row);
            c.working->setText(QString::number(value));
            c.defaultValue->setText(QString::number(value));
            c.spinner->setPosition(value);
            c.slider->setValue(value);
            // The stored value becomes the row's last position, which restoreRow goes back to.
            lastValue_[row] = value;
            // The shown frequency follows the same direction as presence in choosePoint.
            const int code = description_.transmit() ? p.txCode : RF_Frequency::rxCode(image(), p.index);
            c.frequency->setText(QString::asprintf("%f", frequencyMHz(code)));
            // The first present row is selected; a screen with no present row selects row 0.
            if (!selected) {
                selectedRow_ = row;
                selected = true;
            }
        } else {
            c.working->clear();
            c.defaultValue->clear();
            c.frequency->setText(QString::fromUtf8(screenTexts::UNSUPPORTED.data()));
            // A disabled row keeps no thumb of a radio read before.
            c.spinner->setPosition(minimum_);
            c.slider->setValue(minimum_);
            lastValue_[row] = minimum_;
        }
        c.slider->setEnabled(p.present);
        c.working->setEnabled(p.present);
        c.spinner->setEnabled(p.present);
    }
    if (!selected)
        selectedRow_ = 0;
    // Key-up writes currentValue_ before any tuning has happened, so it starts from row 0's stored
    // value.
    currentValue_ = storedValue(0);
    if (description_.transmit()) {
        setStatus(QString::fromUtf8(screenTexts::DEKEYED.data()));
        // Until a point is prepared, key-up shows row 0's transmit frequency.
        keyedStatusText_ = keyedText(0);
    } else {
        setStatus(QString::fromUtf8(screenTexts::NO_POINT_SELECTED.data()));
    }
    setupExtras();
    // Set last, so refreshAfterRead runs setupFields again only once a full setup has finished.
    setupDone_ = true;
}

// ---- Tuning ---------------------------------------------------------------------

void TuningScreen::onSlider(int row, sliderCode code) {
    if (code == sliderCode::OTHER)
        return;
    // Without a connection, the row goes back to the last value the radio took.
    if (!openConnection()) {
        restoreRow(row);
        return;
    }
    selectedRow_ = row;
    // The thumb's position is read rather than the value, so a drag sends where the thumb is now.
    const int value = rows_[row].slider->sliderPosition();
    currentValue_ = value;
    const bool transmit = description_.transmit();
    try {
        // Moving another row's slider while keyed dekeys first, unless the description allows
        // keying across rows.
        if (transmit && keyed_ && keyedRow_ != row && !description_.keyedAcrossRows) {
            onRadio([&] { radio().dekey(); });
            setStatus(QString::fromUtf8(screenTexts::DEKEYED.data()));
            keyed_ = false;
        }
        // Only the first step on a row in each connection checks the serial and sets the channel;
        // later steps of the same drag only write. While keyed, the channel is left as it is.
        if (!pointPrepared_[row]) {
            if (!checkSerial()) {
                restoreRow(row);
                return;
            }
            if (!transmit || !keyed_)
                preparePoint(radio(), row);
            // The channel is now this row's: another row's drag must set its own again.
            pointPrepared_.fill(false);
            pointPrepared_[row] = true;
        }
        // An unkeyed transmit screen writes nothing; the position is only shown and kept.
        if (!transmit || keyed_)
            liveWrite(radio(), value);
    } catch (const Exception&) {
        showCommunicationError();
        closeConnection();
        restoreRow(row);
        return;
    }
    rows_[row].spinner->setPosition(value);
    rows_[row].working->setText(QString::number(value));
    // During a drag the connection stays open between steps. A position equal to the last one,
    // such as a thumbRepeated at 40 after a step to 40, marks a close pending, which onEndScroll
    // or actionEnded carries out.
    if (code == sliderCode::THUMB_TRACK) {
        if (value == lastValue_[row])
            setClosePending();
        else
            lastValue_[row] = value;
        return;
    }
    // Every non-drag step ends its connection at once.
    lastValue_[row] = value;
    closeConnection();
}

void TuningScreen::onEndScroll(int) {
    if (isClosePending())
        closeConnection();
}

void TuningScreen::onSpinnerEnd(int row) {
    onValueChosen(row, true);
}

void TuningScreen::onValueEntered(int row) {
    onValueChosen(row, false);
}

void TuningScreen::onValueChosen(int row, bool fromSpinner) {
    if (!openConnection()) {
        restoreRow(row);
        return;
    }
    selectedRow_ = row;
    rowControls& c = rows_[row];
    if (!fromSpinner)
        c.spinner->setPosition(c.working->value());
    const int value = c.spinner->position();
    currentValue_ = value;
    const bool transmit = description_.transmit();
    bool taken = false;
    try {
        if (transmit && keyed_ && keyedRow_ != row && !description_.keyedAcrossRows) {
            onRadio([&] { radio().dekey(); });
            setStatus(QString::fromUtf8(screenTexts::DEKEYED.data()));
            keyed_ = false;
        }
        // Receive screens set the channel and write each time. A keyed transmit screen only
        // writes, and an unkeyed one only prepares the channel and its key-up text.
        if (checkSerial()) {
            if (!transmit) {
                preparePoint(radio(), row);
                liveWrite(radio(), value);
            } else if (keyed_) {
                liveWrite(radio(), value);
            } else {
                preparePoint(radio(), row);
            }
            taken = true;
        }
    } catch (const Exception&) {
        showCommunicationError();
    }
    // The connection closes on every outcome, and a value the radio did not take puts the row back
    // to its last value.
    closeConnection();
    if (!taken) {
        restoreRow(row);
        return;
    }
    // The slider follows only once the radio has taken the value.
    c.slider->setValue(value);
    lastValue_[row] = value;
}

void TuningScreen::restoreRow(int row) {
    // A dropped or failed action leaves the row as the last action the radio
    // took left it: field, spinner and slider agree, and key-up writes what
    // they show.
    rowControls& c = rows_[row];
    const int value = lastValue_[row];
    c.slider->setValue(value);
    c.spinner->setPosition(value);
    c.working->setText(QString::number(value));
    if (row == selectedRow_)
        currentValue_ = value;
}

void TuningScreen::showFoundValue(int row, int value) {
    rowControls& c = rows_[row];
    c.spinner->setPosition(value);
    // The field shows what the spinner holds after it is set, not the raw argument.
    c.working->setText(QString::number(c.spinner->position()));
    c.slider->setValue(value);
    lastValue_[row] = value;
    currentValue_ = value;
}

void TuningScreen::togglePTT() {
    if (!description_.transmit() || !openConnection())
        return;
    try {
        if (keyed_) {
            onRadio([&] { radio().dekey(); });
            setStatus(QString::fromUtf8(screenTexts::DEKEYED.data()));
            keyed_ = false;
        } else {
            // The keyed row is the selected one; moving another row dekeys unless keyedAcrossRows
            // is set.
            keyedRow_ = selectedRow_;
            onRadio([&] { radio().keyUp(); });
            keyed_ = true;
            setStatus(keyedStatusText_);
            afterKeyUp(radio());
            // Right after key-up, the current value is written so that the radio transmits with
            // what the controls show.
            liveWrite(radio(), currentValue_);
        }
    } catch (const Exception&) {
        showCommunicationError();
    }
    closeConnection();
}

// ---- Program --------------------------------------------------------------------

bool TuningScreen::validateValue(int value, bool fieldEmpty) {
    // Values above the maximum abort before the empty check, and nothing here checks the minimum.
    // With a maximum of 255, a left text of "300" aborts Program.
    if (value > maximum_) {
        report({description_.abortedMessage, std::string(screenTexts::ABORTED_CAPTION),
                MessageIcon::Exclamation});
        return false;
    }
    // An empty field converts to 0 but is reported as empty rather than programmed.
    if (fieldEmpty) {
        report({description_.emptyMessage, description_.emptyCaption, MessageIcon::Information});
        return false;
    }
    return true;
}

bool TuningScreen::programRows(EnhancedSBEP& radio) {
    std::array<int, MAX_ROWS> values{};
    std::array<bool, MAX_ROWS> refused{}; // neither stored nor shown, also after all points
    for (int row = 0; row < rowCount(); ++row) {
        // leftText gives what was typed before leaving clamped it. For example, 300 clamped to 255
        // is still judged as 300.
        const QString text = rows_[row].working->leftText().left(PROGRAM_CHARACTERS);
        const int value = TVeltraEditBox::convert(text);
        values[row] = value;
        // Absent rows are never written. Seven-point screens skip them, and others show, validate
        // or ignore the typed value as the description's absent rule says.
        if (!points_[row].present) {
            if (description_.kind == screenKind::SEVEN_POINT)
                continue;
            if (description_.absent == absentProgram::SHOW_TYPED)
                showDefault(row, value);
            else if (description_.absent == absentProgram::VALIDATE_ONLY &&
                     !validateValue(value, text.isEmpty()))
                return false;
            continue;
        }
        // A rejected value ends Program at this row: rows before it have already been written and,
        // with EACH_POINT, stored; afterProgramPoints does not run.
        if (!validateValue(value, text.isEmpty()))
            return false;
        setChannel(radio, row, description_.programChannel);
        try {
            refused[row] = !programPoint(radio, row, value);
        } catch (const UnsupportedMessage&) {
            reportRefusedStore(row, value);
            refused[row] = true;
        }
        if (refused[row])
            continue;
        if (description_.storeValues == commitTiming::EACH_POINT)
            storeValue(row, value);
        if (description_.showDefaults == commitTiming::EACH_POINT)
            showDefault(row, value);
    }
    // The hook runs once, after the last row is written and before the values kept for all points
    // are committed.
    afterProgramPoints(radio);
    for (int row = 0; row < rowCount(); ++row) {
        if (refused[row])
            continue;
        if (description_.storeValues == commitTiming::AFTER_ALL_POINTS)
            storeValue(row, values[row]);
        if (description_.showDefaults == commitTiming::AFTER_ALL_POINTS)
            showDefault(row, values[row]);
    }
    return true;
}

void TuningScreen::reportRefusedStore(int row, int value) {
    const QString point = description_.kind == screenKind::SEVEN_POINT
                              ? QString::asprintf(" at F%d", points_[row].index)
                              : QString();
    // For example, value 130 refused at F3 reads "The radio refused to store the value 130 at F3
    // (" followed by the title and ")."; one-point screens leave out the point.
    const QString text =
        QString::asprintf(STORE_REFUSED, value) + point + QString::asprintf(" (%s).", description_.title);
    report({text.toStdString(), std::string(screenTexts::ABORTED_CAPTION), MessageIcon::Exclamation});
}

void TuningScreen::program() {
    if (!openConnection())
        return;
    try {
        if (!checkSerial())
            return;
        beforeCommitQuestion(radio());
        // The commit question is formatted with the current maximum, which the radio rules may
        // have changed.
        const UserMessage question{formatText(description_.commitQuestion),
                                   std::string(screenTexts::COMMIT_CAPTION), MessageIcon::Information};
        if (presenter().ask(question, MessageButtons::OkCancel) != MessageAnswer::Ok) {
            closeConnection();
            return;
        }
        // A keyed transmit screen is dekeyed before any point is programmed.
        if (description_.transmit()) {
            if (keyed_) {
                onRadio([&] { radio().dekey(); });
                setStatus(QString::fromUtf8(screenTexts::DEKEYED.data()));
                keyed_ = false;
            }
        } else {
            setStatus(QString::fromUtf8(screenTexts::NO_POINT_SELECTED.data()));
        }
        // Programming changes the channel for each point, so the selected row's point is set again
        // afterwards when the description asks for it; a rejected value skips this.
        if (programRows(radio()) && description_.reprepareAfterProgram)
            preparePoint(radio(), selectedRow_);
    } catch (const Exception&) {
        showCommunicationError();
    }
    closeConnection();
}
