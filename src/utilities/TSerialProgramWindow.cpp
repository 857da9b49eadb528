/*
 * Builds the Program Serial No. window: a ten-character entry field limited by a validator, and an
 * Update button that, like Enter in the field, runs program(). The factory constructs the window
 * and calls open(), which checks on its own short connection that the radio still matches the
 * image; a mismatch drops the screen number and throws radioChangedError out of the factory, which
 * destroys the window. program() opens a fresh connection, repeats the serial check, writes the
 * number, reads it back and reports whether the radio kept it; each path that opened a connection
 * closes it before leaving.
 */
#include "utilities/TSerialProgramWindow.h"

#include "foundation/screenRegistry.h"
#include "link/EnhancedSBEP.h"
#include "link/LinkErrors.h"
#include "model/radioStorage.h"
#include "utilities/utilityTexts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QValidator>

#include <memory>

namespace {

// Punctuation accepted by TSerialNoEdit::accepts besides ASCII letters and digits.
constexpr std::string_view SERIAL_PUNCTUATION = "*#_~!@%&()-+=|{}[];:'?/<>,`.";
// Index in the read-back reply where the serial characters start; program() copies SERIAL_LENGTH
// bytes from here.
constexpr std::size_t SERIAL_FIRST = 3; // of the serial number in the reply

class serialCharacterValidator final : public QValidator {
public:
    using QValidator::QValidator;
    // One character that fails accepts makes the whole input Invalid, so pasted text with a single
    // disallowed character is refused entirely; an empty input is Acceptable. Length is bounded by
    // the field's maximum length, not here.
    State validate(QString& input, int&) const override {
        for (const QChar c : input) {
            if (!TSerialNoEdit::accepts(c))
                return Invalid;
        }
        return Acceptable;
    }
};

} // namespace

TSerialNoEdit::TSerialNoEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(MAX_CHARACTERS);
    setValidator(new serialCharacterValidator(this));
}

// Non-ASCII characters are rejected before the cast to char: U+012A would otherwise truncate to
// 0x2A, '*', and pass the punctuation lookup.
bool TSerialNoEdit::accepts(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
        return true;
    return u < 0x80 && SERIAL_PUNCTUATION.find(static_cast<char>(u)) != std::string_view::npos;
}

// The base handling runs first, so the field text is already updated when program() reads it in
// response to the signal.
void TSerialNoEdit::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit valueEntered(VALUE_ENTERED);
}

radioChangedError::radioChangedError()
    : std::runtime_error(std::string(utilityTexts::RADIO_CHANGED_PROMPT)) {}

TSerialProgramWindow::TSerialProgramWindow(QWidget* parent, const ScreenContext& context,
                                           const QString& title)
    : TUtilityWindow(parent, context, SCREEN_NUMBER, title) {
    placeWindow(460, 170);
    auto* text = new QLabel(QString::fromUtf8(utilityTexts::NEW_SERIAL_LABEL.data()), this);
    text->setGeometry(scaled(20, 20, 140, 20));
    entry = new TSerialNoEdit(this);
    entry->setObjectName(QStringLiteral("entry%1").arg(ENTRY_ID));
    entry->setGeometry(scaled(170, 20, 100, 20));
    update = new QPushButton(QString::fromUtf8(utilityTexts::UPDATE_BUTTON.data()), this);
    update->setObjectName(QStringLiteral("command%1").arg(UPDATE_COMMAND));
    update->setGeometry(scaled(170, 80, 100, 30));
    connect(update, &QPushButton::clicked, this, &TSerialProgramWindow::program);
    connect(entry, &TSerialNoEdit::valueEntered, this, &TSerialProgramWindow::program);
}

// Order matters: the connection is closed before either failure path returns or throws, and giveUp
// runs before the throw so openScreenId is already 0 when the window is destroyed during
// unwinding.
bool TSerialProgramWindow::open() {
    if (!openConnection()) {
        giveUp();
        return false;
    }
    bool same = false;
    try {
        same = serialMatches();
    } catch (const Exception&) {
        closeConnection();
        reportCommunicationError();
        giveUp();
        return false;
    }
    closeConnection();
    if (!same) {
        giveUp();
        throw radioChangedError();
    }
    return true;
}

// A failed open has already shown its message, so nothing else is reported here.
void TSerialProgramWindow::program() {
    if (!openConnection())
        return;
    try {
        if (!serialMatches()) {
            closeConnection();
            report(utilityTexts::RADIO_CHANGED_CLOSE);
            return;
        }
        // left() caps the text at ten characters; since accepts admits only ASCII, the UTF-8
        // string has one byte per character and size() counts characters. Example: "AB12" gives
        // size 4, so the length message is shown and nothing is written.
        const std::string serial = entry->text().left(static_cast<qsizetype>(SERIAL_LENGTH)).toStdString();
        if (serial.size() < SERIAL_LENGTH) {
            closeConnection();
            report(utilityTexts::SERIAL_LENGTH);
            return;
        }
        // A radio that keeps its serial number still acknowledges the write;
        // the number read back is what counts.
        sbep::ReplyBuffer reply{};
        // Only UnsupportedMessage is taken as a refusal here; any other link Exception from the
        // write falls through to the outer catch and the communication error message.
        try {
            onRadio([&] { radio().writeSerialNumber(serial); });
        } catch (const UnsupportedMessage&) {
            closeConnection();
            report(utilityTexts::serialRefused(serial));
            return;
        }
        onRadio([&] { radio().readSerialNumber(reply); });
        // Takes exactly SERIAL_LENGTH bytes starting at SERIAL_FIRST of the reply buffer and
        // compares them with the text written.
        const std::string kept(reinterpret_cast<const char*>(reply.data()) + SERIAL_FIRST, SERIAL_LENGTH);
        closeConnection();
        report(kept == serial ? utilityTexts::SERIAL_PROGRAMMED : utilityTexts::serialNotProgrammed(kept));
        return;
    } catch (const Exception&) {
        reportCommunicationError();
    }
    closeConnection();
}

// Returns nullptr when open() fails, and the unique_ptr then deletes the window.
QWidget* makeSerialProgramWindow(const screenRequest& request) {
    auto window = std::make_unique<TSerialProgramWindow>(request.parent, request.context,
                                                         QString::fromUtf8(request.row.title));
    // A mismatch throws on to the shell, after the window has gone.
    if (!window->open())
        return nullptr;
    return window.release();
}
