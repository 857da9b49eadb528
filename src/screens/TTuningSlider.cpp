#include "screens/TTuningSlider.h"

#include <QCoreApplication>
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

void TTuningSlider::initStyleOption(QStyleOptionSlider* option) const {
    QScrollBar::initStyleOption(option);
    option->pageStep = 0;
}
