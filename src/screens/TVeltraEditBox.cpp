#include "screens/TVeltraEditBox.h"

#include "foundation/ScreenTexts.h"
#include "operations/UserMessage.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QScrollBar>

#include <cstdio>

namespace {

constexpr int MAX_CHARACTERS = 3;
constexpr int READ_CHARACTERS = 9; // what Enter reads of the text

struct keyStep {
    int key;
    QAbstractSlider::SliderAction action;
};
constexpr keyStep KEY_STEPS[] = {
    {Qt::Key_Up, QAbstractSlider::SliderSingleStepAdd},
    {Qt::Key_Down, QAbstractSlider::SliderSingleStepSub},
    {Qt::Key_PageUp, QAbstractSlider::SliderPageStepAdd},
    {Qt::Key_PageDown, QAbstractSlider::SliderPageStepSub},
};

} // namespace

TVeltraEditBox::TVeltraEditBox(MessagePresenter& presenter, QScrollBar& slider, int minimum, int maximum,
                               QWidget* parent)
    : TVeltraEditBox(presenter, minimum, maximum, parent) {
    slider_ = &slider;
}

TVeltraEditBox::TVeltraEditBox(MessagePresenter& presenter, int minimum, int maximum, QWidget* parent)
    : QLineEdit(parent), presenter_(presenter), slider_(nullptr), minimum_(minimum), maximum_(maximum) {
    setMaxLength(MAX_CHARACTERS);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,3}")), this));
    connect(this, &QLineEdit::textChanged, this, [this] { typed_.reset(); });
}

void TVeltraEditBox::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

int TVeltraEditBox::convert(const QString& text) {
    int result = 0;
    for (QChar c : text.left(READ_CHARACTERS)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        result = result * 10 + (c.unicode() - '0');
    }
    return result;
}

int TVeltraEditBox::value() const {
    return convert(text());
}

void TVeltraEditBox::enter() {
    const int v = value();
    if (v < minimum_ || v > maximum_) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, screenTexts::OUT_OF_RANGE_VALUE, v);
        std::string text = buffer;
        std::snprintf(buffer, sizeof buffer, screenTexts::OUT_OF_RANGE_BOUNDS, minimum_);
        text += buffer;
        text += std::to_string(maximum_);
        presenter_.show({text, std::string(screenTexts::OUT_OF_RANGE_CAPTION), MessageIcon::Exclamation});
        // Nothing was sent: the field goes back to what the radio holds, so
        // that Program does not judge the rejected text.
        if (slider_)
            setText(QString::number(slider_->value()));
        emit valueRejected();
        return;
    }
    if (slider_)
        slider_->setValue(v);
    emit valueEntered();
}

void TVeltraEditBox::leave() {
    const QString current = text();
    const int v = value();
    int clamped = v;
    if (current.isEmpty() || v < minimum_)
        clamped = minimum_;
    else if (v > maximum_)
        clamped = maximum_;
    if (clamped != v || current.isEmpty()) {
        setText(QString::number(clamped));
        typed_ = current;
    }
    if (slider_)
        slider_->setValue(clamped);
}

void TVeltraEditBox::stepSlider(QAbstractSlider::SliderAction action) {
    // A value typed and not entered counts, as it does for the spinner: the
    // step starts from the field.
    if (text().isEmpty() || value() != slider_->value())
        leave();
    slider_->triggerAction(action);
}

void TVeltraEditBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enter();
        event->accept();
        return;
    }
    // Up and Down step by one, Page Up and Page Down by ten: the slider's
    // arrows and trough, with all that a click on them does.
    if (slider_ && slider_->isEnabled() && event->modifiers() == Qt::NoModifier) {
        for (const keyStep& k : KEY_STEPS) {
            if (event->key() == k.key) {
                stepSlider(k.action);
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TVeltraEditBox::focusOutEvent(QFocusEvent* event) {
    // A message box or another application taking the window's focus is not
    // the technician leaving the field.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason &&
        isEnabled())
        leave();
    QLineEdit::focusOutEvent(event);
}
