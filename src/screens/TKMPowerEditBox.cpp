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
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        emit focusGained();
    QLineEdit::focusInEvent(event);
}
