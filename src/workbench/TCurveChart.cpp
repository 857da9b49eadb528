/*
 * Draws one or two series of (frequency, value) pairs as a line chart with QPainter. The setters
 * store their input and schedule a repaint. paintEvent and render both pass a painter and a
 * rectangle to draw, so a saved image matches the widget. draw takes the horizontal range from the
 * data and the vertical range from valueTicks, maps every pair through one shared lambda, and
 * paints grid, frame, labels, series and legend in that order, so later parts sit on top.
 */
#include "workbench/TCurveChart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const QColor COLOUR_A(0x1f, 0x5f, 0xbf);
const QColor COLOUR_B(0xd0, 0x50, 0x10);
constexpr int MARGIN_LEFT = 64;
constexpr int MARGIN_RIGHT = 40;
constexpr int MARGIN_TOP = 52;
constexpr int MARGIN_BOTTOM = 44;
constexpr int TICKS = 4;

struct range {
    double low = 0;
    double high = 1;
    // The caller's flag is shared over all points, so the first point seen sets both ends and
    // later ones only push them out; with no points the range stays at 0 to 1.
    void include(double v, bool& first) {
        if (first) {
            low = high = v;
            first = false;
        } else {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // A flat range gets room around it, so that its line is not on the frame.
    void widen() {
        // A range of 10 to 20 pads by 0.8 to 9.2..20.8; a flat 100 pads by 5 to 95..105, and a
        // flat 0 by the floor of 1 to -1..1.
        const double pad = high > low ? (high - low) * 0.08 : std::max(1.0, std::abs(low) * 0.05);
        low -= pad;
        high += pad;
    }
};

} // namespace

TCurveChart::TCurveChart(QWidget* parent) : QWidget(parent) {
    setMinimumSize(360, 220);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void TCurveChart::setCurves(const groupCurves& c, const QString& a, const QString& b) {
    curves = c;
    labelA = a;
    labelB = b;
    update();
}

void TCurveChart::clear() {
    curves = {};
    update();
}

void TCurveChart::setAxis(const QString& caption, int decimals) {
    axisCaption = caption;
    axisDecimals = decimals;
    update();
}

void TCurveChart::setEmptyText(const QString& text) {
    emptyText = text;
    update();
}

QImage TCurveChart::render(QSize size) const {
    // The same draw as on screen, into an image filled white with the widget's font, so the
    // picture does not depend on the window.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font());
    draw(painter, QRect(QPoint(0, 0), size));
    return image;
}

std::vector<int> TCurveChart::valueTicks() const {
    range y;
    bool first = true;
    for (const auto* series : {&curves.a, &curves.b})
        for (const auto& point : *series)
            y.include(point.second, first);
    // The padded range, not the raw extremes, is what integerTicks receives.
    y.widen();
    return integerTicks(y.low, y.high, TICKS);
}

void TCurveChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw(painter, rect());
}

void TCurveChart::draw(QPainter& painter, QRect area) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    // With neither series there is nothing to scale, so only emptyText is shown, centred.
    if (curves.a.empty() && curves.b.empty()) {
        painter.drawText(area, Qt::AlignCenter, emptyText);
        return;
    }
    QFont titleFont = painter.font();
    titleFont.setBold(true);
    // Saved and restored so the bold font stays with the title and the axis labels use the normal
    // one.
    painter.save();
    painter.setFont(titleFont);
    painter.drawText(QRect(area.left(), area.top() + 4, area.width(), 20), Qt::AlignHCenter,
                     QString::fromStdString(curves.title));
    painter.restore();

    range x;
    bool firstX = true;
    for (const auto* series : {&curves.a, &curves.b})
        for (const auto& [mhz, value] : *series)
            x.include(mhz, firstX);
    x.widen();
    // The vertical range runs from the first tick to the last, so those two labels sit exactly on
    // the bottom and top of the frame.
    const std::vector<int> ticks = valueTicks();
    range y;
    y.low = ticks.front();
    y.high = ticks.back();

    const QRect plot(area.left() + MARGIN_LEFT, area.top() + MARGIN_TOP,
                     area.width() - MARGIN_LEFT - MARGIN_RIGHT, area.height() - MARGIN_TOP - MARGIN_BOTTOM);
    // Maps a pair to pixels, with y inverted because screen y grows downward: for x 100..200 and a
    // plot 416 wide starting at 64, 150 MHz lands at 64 + 0.5 * 416 = 272.
    const auto toPoint = [&](double mhz, double value) {
        return QPointF(plot.left() + (mhz - x.low) / (x.high - x.low) * plot.width(),
                       plot.bottom() - (value - y.low) / (y.high - y.low) * plot.height());
    };

    painter.setPen(QColor(0xdd, 0xdd, 0xdd));
    for (int i = 0; i <= TICKS; ++i) {
        const int gx = plot.left() + plot.width() * i / TICKS;
        painter.drawLine(gx, plot.top(), gx, plot.bottom());
    }
    for (const int value : ticks) {
        const qreal gy = toPoint(x.low, value).y();
        painter.drawLine(QPointF(plot.left(), gy), QPointF(plot.right(), gy));
    }
    painter.setPen(Qt::black);
    painter.drawRect(plot);
    for (int i = 0; i <= TICKS; ++i) {
        // Each label is the frequency at its grid line, so for x 100..200 they read 100, 125, 150,
        // 175, 200.
        const double mhz = x.low + (x.high - x.low) * i / TICKS;
        const int gx = plot.left() + plot.width() * i / TICKS;
        painter.drawText(QRect(gx - 40, plot.bottom() + 4, 80, 16), Qt::AlignHCenter,
                         QString::number(mhz, 'f', axisDecimals));
    }
    for (const int value : ticks) {
        const int gy = qRound(toPoint(x.low, value).y());
        painter.drawText(QRect(area.left(), gy - 8, MARGIN_LEFT - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(value));
    }
    painter.drawText(QRect(plot.left(), plot.bottom() + 22, plot.width(), 16), Qt::AlignHCenter, axisCaption);

    // B dashed and with smaller marks over A, so that where both agree A
    // still shows through.
    const auto drawSeries = [&](const std::vector<std::pair<double, double>>& series, const QColor& colour,
                                bool square) {
        if (series.empty())
            return;
        // The path starts on the first point and lineTo then visits every point, the first
        // included, so a single point gives a path of no length and only its mark shows.
        QPainterPath path(toPoint(series.front().first, series.front().second));
        for (const auto& [mhz, value] : series)
            path.lineTo(toPoint(mhz, value));
        painter.setPen(QPen(colour, 2, square ? Qt::DashLine : Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setBrush(colour);
        for (const auto& [mhz, value] : series) {
            const QPointF p = toPoint(mhz, value);
            if (square)
                painter.drawRect(QRectF(p.x() - 2.5, p.y() - 2.5, 5, 5));
            else
                painter.drawEllipse(p, 5, 5);
        }
    };
    drawSeries(curves.a, COLOUR_A, false);
    drawSeries(curves.b, COLOUR_B, true);

    // Legend in the top right corner of the plot.
    const QFontMetrics metrics(painter.font());
    // Entries are laid out right to left: the text width, then 22 for the swatch, then 14 before
    // the next entry, with B first so it ends up rightmost; an empty label takes no room.
    int lx = plot.right() - 8;
    const int ly = area.top() + MARGIN_TOP - 12;
    for (const auto& [label, colour] : {std::pair{labelB, COLOUR_B}, std::pair{labelA, COLOUR_A}}) {
        if (label.isEmpty())
            continue;
        const int w = metrics.horizontalAdvance(label);
        lx -= w;
        painter.setPen(Qt::black);
        painter.drawText(QPoint(lx, ly + 4), label);
        lx -= 22;
        painter.setPen(QPen(colour, 2, colour == COLOUR_B ? Qt::DashLine : Qt::SolidLine));
        painter.drawLine(lx, ly, lx + 16, ly);
        lx -= 14;
    }
}
