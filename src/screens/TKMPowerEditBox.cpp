#include "screens/TKMPowerEditBox.h"

#include <QFocusEvent>
#include <QValidator>

#include <algorithm>

namespace {

constexpr int TYPED_CHARACTERS = 5;

// The characters allowed, and a length that the field's own value may
// exceed: a regular expression alone would leave a field that holds a longer
// value without any check, as an edit of an invalid text is not undone.
class powerValidator final : public QValidator {
public:
    powerValidator(TKMPowerEditBox::characters allowed, const int& longest, QObject* parent)
        : QValidator(parent), digitsOnly_(allowed == TKMPowerEditBox::characters::DIGITS_AND_POINT),
          longest_(longest) {}

    State validate(QString& input, int&) const override {
        if (input.size() > longest_)
            return Invalid;
        if (digitsOnly_) {
            for (QChar c : input)
                if (!c.isDigit() && c != QLatin1Char('.'))
                    return Invalid;
        }
        return Acceptable;
    }

private:
    bool digitsOnly_;
    const int& longest_;
};

} // namespace

TKMPowerEditBox::TKMPowerEditBox(characters allowed, QWidget* parent)
    : QLineEdit(parent), longest_(TYPED_CHARACTERS) {
    setValidator(new powerValidator(allowed, longest_, this));
    // Once the technician's text is short enough, the limit is five again.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.size() <= TYPED_CHARACTERS)
            longest_ = TYPED_CHARACTERS;
    });
}

void TKMPowerEditBox::showValue(const QString& text) {
    longest_ = std::max<int>(TYPED_CHARACTERS, static_cast<int>(text.size()));
    setText(text);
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
