/*
 * Plots the readings of one point against the softpot values tried. startPoint clears the readings
 * and sets the limits, addReading appends one, and each repaint rescales from everything held.
 */
#include "workbench/TReadingChart.h"

#include <QPainter>

#include <algorithm>

void TReadingChart::startPoint(const QString& title, double minimum, double maximum) {
    title_ = title;
    minimum_ = minimum;
    maximum_ = maximum;
    readings_.clear();
    update();
}

void TReadingChart::addReading(int value, double reading) {
    readings_.push_back({value, reading});
    update();
}

void TReadingChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const QRect area = rect().adjusted(48, 24, -12, -28);
    p.setPen(palette().text().color());
    p.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignTop | Qt::AlignHCenter, title_);
    // An empty title, as before any startPoint, leaves a blank widget with no axes or band.
    if (title_.isEmpty())
        return;
    int lowValue = 0;
    int highValue = 1;
    double low = minimum_;
    double high = maximum_;
    if (!readings_.empty()) {
        lowValue = highValue = readings_.front().value;
        for (const reading& r : readings_) {
            lowValue = std::min(lowValue, r.value);
            highValue = std::max(highValue, r.value);
            low = std::min(low, r.reading);
            high = std::max(high, r.reading);
        }
    }
    // A single softpot value would give zero width, so a lone 5 becomes the range 5 to 6.
    if (highValue == lowValue)
        ++highValue;
    // The vertical range covers both limits and all readings, padded by a tenth; the tiny term
    // keeps the range nonzero when everything is equal.
    const double margin = (high - low) * 0.1 + 1e-9;
    low -= margin;
    high += margin;
    const auto x = [&](int v) {
        return area.left() + (v - lowValue) * area.width() / (highValue - lowValue);
    };
    const auto y = [&](double r) {
        return area.bottom() - static_cast<int>((r - low) / (high - low) * area.height());
    };
    // The limits as a band.
    p.fillRect(QRect(QPoint(area.left(), y(maximum_)), QPoint(area.right(), y(minimum_))),
               QColor(120, 200, 120, 70));
    p.drawRect(area);
    // The margin is taken back off so the labels show the unpadded ends.
    p.drawText(QRect(0, area.top() - 8, 46, 16), Qt::AlignRight, QString::number(high - margin, 'g', 4));
    p.drawText(QRect(0, area.bottom() - 8, 46, 16), Qt::AlignRight, QString::number(low + margin, 'g', 4));
    p.drawText(QRect(area.left(), area.bottom() + 4, 60, 16), Qt::AlignLeft, QString::number(lowValue));
    p.drawText(QRect(area.right() - 60, area.bottom() + 4, 60, 16), Qt::AlignRight,
               QString::number(highValue));
    p.setPen(QPen(palette().highlight().color(), 2));
    for (std::size_t i = 0; i < readings_.size(); ++i) {
        const QPoint at(x(readings_[i].value), y(readings_[i].reading));
        p.drawEllipse(at, 3, 3);
        // Numbered from 1 in the order the readings came in.
        p.drawText(at + QPoint(5, -5), QString::number(i + 1));
    }
}
