#include "screens/TRadioScreen.h"

#include "foundation/ScreenTexts.h"
#include "foundation/softpotStoreRecorder.h"
#include "link/LinkErrors.h"
#include "link/ProgramDirectory.h"
#include "operations/ApplicationState.h"
#include "operations/radioCommands.h"
#include "operations/radioConnection.h"
#include "operations/radioOperations.h"

#include <QApplication>
#include <QCloseEvent>

#include <cctype>
#include <exception>
#include <string>

TRadioScreen::TRadioScreen(const ScreenContext& context, const radioScreenIdentity& identity, QWidget* parent)
    : QWidget(parent), context_(context), identity_(identity) {
    setWindowTitle(title());
}

TRadioScreen::~TRadioScreen() {
    if (opened_ && !restored_)
        restoreRadio();
}

void TRadioScreen::claimScreenNumber() {
    opened_ = true;
    context_.state.openScreenId = identity_.number;
}

// ---- Connection ---------------------------------------------------------------

bool TRadioScreen::openConnection() {
    if (connectionOpen_ || closePending_)
        return true;
    try {
        connection_ = context_.operations.connector().connect();
    } catch (const PortInUseError& e) {
        // Why the port did not open: an unplugged cable is not a port in
        // use, and each cause has its own remedy.
        connection_.reset();
        closePending_ = false;
        report(screenTexts::portFailure(e));
        return false;
    } catch (const Exception&) {
        connection_.reset();
        closePending_ = false;
        report(screenTexts::PORT_IN_USE);
        return false;
    }
    connectionOpen_ = true;
    return true;
}

void TRadioScreen::closeConnection() {
    connection_.reset();
    connectionOpen_ = false;
    closePending_ = false;
    connectionClosed();
}

EnhancedSBEP& TRadioScreen::radio() {
    return connection_->protocol();
}

// ---- Serial number --------------------------------------------------------------

bool TRadioScreen::serialMatches() {
    return onRadio([&] { return radioOperations::verifySerialNo(context_.image, radio()); });
}

bool TRadioScreen::checkSerial() {
    if (serialMatches())
        return true;
    onSerialMismatch();
    return false;
}

void TRadioScreen::onSerialMismatch() {
    closeConnection();
    const UserMessage prompt{std::string(identity_.mismatchPrompt),
                             std::string(screenTexts::MISMATCH_CAPTION), MessageIcon::Information};
    if (presenter().ask(prompt, MessageButtons::OkCancel) != MessageAnswer::Ok)
        return;
    if (context_.readRadio) {
        context_.readRadio();
    } else {
        // Without a main window: the same command, without its progress window.
        NoProgress progress;
        radioCommandContext read{context_.image,
                                 context_.state,
                                 context_.operations,
                                 presenter(),
                                 progress,
                                 programDirectory(),
                                 {},
                                 {}};
        readRadioCommand(read);
    }
    refreshAfterRead();
}

// ---- Opening and closing ------------------------------------------------------------

void TRadioScreen::runOpeningSequence(const std::function<void(EnhancedSBEP&)>& enterRadio) {
    closePending_ = false;
    connectionOpen_ = false;
    if (!openConnection()) {
        context_.state.openScreenId = 0;
        return;
    }
    radioReached_ = true;
    try {
        if (serialMatches())
            closeConnection();
        else
            onSerialMismatch(); // the screen opens on whatever radio is on the line
        if (!openConnection()) {
            context_.state.openScreenId = 0;
            return;
        }
        // The opening steps (test mode, first channel) touch no widget.
        onRadio([&] { enterRadio(radio()); });
    } catch (const Exception&) {
        showCommunicationError();
        context_.state.openScreenId = 0;
    }
    closeConnection();
}

void TRadioScreen::restoreRadio() {
    restored_ = true;
    context_.state.openScreenId = 0;
    // A screen whose opening never reached the port has nothing to undo (and
    // the port message was shown already).
    if (!radioReached_ || !openConnection())
        return;
    beforeRestore();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        onRadio([&] {
            switch (identity_.restore) {
            case restoreRule::DEKEY_THEN_RESET:
            case restoreRule::DEKEY_RESET_NOTED:
                radio().dekey(); // a failed dekey skips the reset
                radio().resetRadio();
                break;
            case restoreRule::RESET_ONLY:
                radio().resetRadio();
                break;
            }
        });
    } catch (const Exception&) {
        if (identity_.restore == restoreRule::DEKEY_RESET_NOTED)
            showCommunicationError();
    }
    closeConnection();
    QApplication::restoreOverrideCursor();
}

void TRadioScreen::closeEvent(QCloseEvent* event) {
    // An action waiting for the read of a new radio runs events; the window
    // must outlive it.
    if (busy_ != 0) {
        event->ignore();
        return;
    }
    // A closed frame is deleted later, when the radio image and the
    // connection it is reached through may be gone already: restore now.
    aboutToClose();
    if (opened_ && !restored_)
        restoreRadio();
    QWidget::closeEvent(event);
}

// ---- Messages and actions -----------------------------------------------------------

void TRadioScreen::report(const UserMessage& message) const {
    presenter().show(message);
}

void TRadioScreen::messageGuard::show(const UserMessage& message) {
    screen_.beforeMessage();
    target_.show(message);
}

MessageAnswer TRadioScreen::messageGuard::ask(const UserMessage& message, MessageButtons buttons) {
    screen_.beforeMessage();
    return target_.ask(message, buttons);
}

std::string TRadioScreen::communicationErrorText() {
    std::string text = screenTexts::COMMUNICATION_ERROR.text;
    // The line did not fail when the radio said no: say what it refused.
    if (const std::exception_ptr handled = std::current_exception()) {
        try {
            std::rethrow_exception(handled);
        } catch (const UnsupportedMessage& refused) {
            std::string detail = refused.what();
            if (const auto named = detail.find("): "); named != std::string::npos)
                detail.erase(0, named + 3); // the error's name and code are for the log
            if (!detail.empty())
                detail[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(detail[0])));
            text += "\n" + detail + ".";
        } catch (...) {
        }
    }
    return text;
}

void TRadioScreen::showCommunicationError() const {
    UserMessage message = screenTexts::COMMUNICATION_ERROR;
    message.text = communicationErrorText();
    report(message);
}

bool TRadioScreen::beginAction() {
    if (busy_ != 0)
        return false;
    ++busy_;
    return true;
}

void TRadioScreen::endAction() {
    --busy_;
    if (busy_ == 0)
        actionEnded();
}

void TRadioScreen::recordStored(const std::string& point, int oldValue, int newValue) const {
    if (context_.history == nullptr)
        return;
    storedSoftpotValue stored;
    stored.serial = std::string(image().getSerialNumber());
    stored.model = std::string(image().getModelNumber());
    stored.procedure = identity_.title;
    stored.point = point;
    stored.oldValue = oldValue;
    stored.newValue = newValue;
    context_.history->valueStored(stored);
}
