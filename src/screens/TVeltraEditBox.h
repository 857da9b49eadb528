// The working field of a tuning row: takes at most three of the characters
// "0-9.", is bound to the row's slider and keeps the row's range. Enter
// checks the range and tells the screen; a value out of range is refused
// with a message, after which the field shows the slider's value again
// (what the radio holds); leaving the field clamps the text
// and moves the slider without telling anybody (nothing reaches the radio).
// Up, Down, Page Up and Page Down step the slider as its arrows and trough
// do. Screens whose working fields have no slider build it without one.
#pragma once

#include <QAbstractSlider>
#include <QLineEdit>

#include <optional>

class MessagePresenter;
class QScrollBar;

class TVeltraEditBox : public QLineEdit {
    Q_OBJECT
public:
    TVeltraEditBox(MessagePresenter& presenter, QScrollBar& slider, int minimum, int maximum,
                   QWidget* parent = nullptr);
    TVeltraEditBox(MessagePresenter& presenter, int minimum, int maximum, QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    // The text as the radio gets it: decimal digits up to the first other
    // character, 0 for none.
    int value() const;
    static int convert(const QString& text);
    // The text the technician left in the field: what was typed before
    // leaving clamped it, until the field is given another value. Program
    // judges this, not the clamped text.
    QString leftText() const { return typed_.value_or(text()); }

    // What Enter and losing the focus do, callable without a keyboard.
    void enter();
    void leave();

signals:
    void valueEntered();
    // Enter refused the value (out of range) and the message was seen. A
    // field without a slider is put back by its screen.
    void valueRejected();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void stepSlider(QAbstractSlider::SliderAction action);

    MessagePresenter& presenter_;
    QScrollBar* slider_; // none for a field without a slider
    int minimum_;
    int maximum_;
    std::optional<QString> typed_; // set by a clamp on leaving
};
