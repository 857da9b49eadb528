// A power reading field of the K and M screen: at most five characters
// (digits and the decimal point only, where the screen asks for that), no
// range and no clamping. Gaining the focus from another control of the
// window tells the screen first, which keys or moves the radio to the
// field's point and DAC; the focus coming back from a message box or
// another window is not a choice of the technician and tells nobody.
#pragma once

#include <QLineEdit>

class TKMPowerEditBox : public QLineEdit {
    Q_OBJECT
public:
    enum class characters { DIGITS_AND_POINT, ANY };

    explicit TKMPowerEditBox(characters allowed, QWidget* parent = nullptr);

    // A value the screen shows (a predicted power, "%1.3f"), which may be
    // longer than one may type. Typing keeps the characters allowed and never
    // makes the field longer than five characters or than this value.
    void showValue(const QString& text);

signals:
    void focusGained();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    int longest_; // what typing may reach: five, or the longer value shown
};
