#include "screens/TKMPowerEditBox.h"

#include <QFocusEvent>
#include <QRegularExpressionValidator>

namespace {

// The limit applies to typing only: a predicted power may be longer.
constexpr const char* DIGITS_AND_POINT = "[0-9.]{0,5}";
constexpr const char* ANY_CHARACTERS = ".{0,5}";

} // namespace

TKMPowerEditBox::TKMPowerEditBox(characters allowed, QWidget* parent) : QLineEdit(parent) {
    const char* pattern = allowed == characters::DIGITS_AND_POINT ? DIGITS_AND_POINT : ANY_CHARACTERS;
    setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), this));
}

void TKMPowerEditBox::focusInEvent(QFocusEvent* event) {
    // Only the technician's choice moves the radio: a click, Tab or a shortcut.
    // The focus a frame hands its first field when it is activated, or that
    // comes back from a message box or another window, leaves it alone.
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        emit focusGained();
        break;
    default:
        break;
    }
    QLineEdit::focusInEvent(event);
}
