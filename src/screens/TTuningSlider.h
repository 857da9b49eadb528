// The slider of a tuning row. Besides the usual actions it reports mouse
// moves of a drag that leave the position where it was: the screen treats
// them as a repeated thumb position and writes it live again. A jump from
// its context menu that is no scroll bar action ("Scroll here") is reported
// as well, so that nothing moves the thumb without the screen hearing of it.
#pragma once

#include <QScrollBar>

class TTuningSlider : public QScrollBar {
    Q_OBJECT
public:
    // Tab reaches the slider (its keys then step it as its arrows do);
    // a click does not take the focus from the working field being typed in.
    explicit TTuningSlider(QWidget* parent = nullptr) : QScrollBar(Qt::Horizontal, parent) {
        setFocusPolicy(Qt::TabFocus);
    }

    // Whether a held arrow or trough repeats its step, or the thumb is dragged.
    bool isHeld() const { return repeatAction() != SliderNoAction || isSliderDown(); }
    // Lets go of a held arrow, trough or thumb as a mouse release would: a
    // message box that takes the release away must not leave the slider
    // stepping on its own.
    void letGo();

signals:
    void thumbRepeated();
    // The context menu moved the thumb without a scroll bar action.
    void jumped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A thumb of fixed size, as the classic scroll bar has, instead of one
    // that grows with the page step.
    void initStyleOption(QStyleOptionSlider* option) const override;

private:
    void release();

    bool pressing_ = false; // inside the press, whose first step may bring a message box
    bool letGoInPress_ = false;
};
