#include "screens/TTuningSlider.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionSlider>

void TTuningSlider::mouseMoveEvent(QMouseEvent* event) {
    const int before = sliderPosition();
    QScrollBar::mouseMoveEvent(event);
    if (isSliderDown() && sliderPosition() == before)
        emit thumbRepeated();
}

void TTuningSlider::mousePressEvent(QMouseEvent* event) {
    pressing_ = true;
    letGoInPress_ = false;
    QScrollBar::mousePressEvent(event);
    pressing_ = false;
    // The press arms the repeat around its first step: let go once the
    // press is done with it.
    if (letGoInPress_)
        release();
}

void TTuningSlider::letGo() {
    if (pressing_) {
        letGoInPress_ = true;
        setRepeatAction(SliderNoAction);
        return;
    }
    if (isHeld())
        release();
}

void TTuningSlider::release() {
    const QPointF inside(1, 1);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(this, &release);
    // A press the scroll bar did not take as its own may still repeat.
    setRepeatAction(SliderNoAction);
}

void TTuningSlider::contextMenuEvent(QContextMenuEvent* event) {
    // "Left edge", "Page left" and the like trigger actions the screen hears;
    // "Scroll here" only sets the value.
    bool acted = false;
    const auto watch = connect(this, &QAbstractSlider::actionTriggered, this, [&acted] { acted = true; });
    const int before = value();
    QScrollBar::contextMenuEvent(event);
    disconnect(watch);
    if (!acted && value() != before)
        emit jumped();
}

void TTuningSlider::keyPressEvent(QKeyEvent* event) {
    // As in the working field: right and up raise the value by one, left and
    // down lower it, Page Up and Page Down by ten. (The scroll bar's own keys
    // run the other way round.) Home and End stay the scroll bar's.
    struct keyStep {
        int key;
        SliderAction action;
    };
    static constexpr keyStep STEPS[] = {
        {Qt::Key_Right, SliderSingleStepAdd}, {Qt::Key_Up, SliderSingleStepAdd},
        {Qt::Key_Left, SliderSingleStepSub},  {Qt::Key_Down, SliderSingleStepSub},
        {Qt::Key_PageUp, SliderPageStepAdd},  {Qt::Key_PageDown, SliderPageStepSub},
    };
    if (event->modifiers() == Qt::NoModifier) {
        for (const keyStep& step : STEPS) {
            if (event->key() == step.key) {
                triggerAction(step.action);
                event->accept();
                return;
            }
        }
    }
    QScrollBar::keyPressEvent(event);
}

void TTuningSlider::initStyleOption(QStyleOptionSlider* option) const {
    QScrollBar::initStyleOption(option);
    option->pageStep = 0;
}
