/*
 * Picks a serif screen font at 12 pixels and derives from its line height a single scale factor,
 * which rect applies to every coordinate.
 */
#include "screens/screenGeometry.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

constexpr int FONT_PIXELS = 12;
constexpr int FIELD_HEIGHT = 20;

} // namespace

screenGeometry::screenGeometry() {
    // Laid out for Times New Roman; Liberation Serif has the same metrics.
    const QStringList families = QFontDatabase::families();
    for (const char* family : {"Times New Roman", "Liberation Serif"}) {
        if (families.contains(QString::fromLatin1(family))) {
            font_.setFamily(QString::fromLatin1(family));
            break;
        }
    }
    font_.setStyleHint(QFont::Serif);
    font_.setPixelSize(FONT_PIXELS);
    const QFontMetrics metrics(font_);
    // The scale is (height + 6) / 20, and never below 1. A 14-pixel line height gives 1.0; a
    // 20-pixel one gives 1.3.
    scale_ = std::max(1.0, (metrics.height() + 6) / static_cast<double>(FIELD_HEIGHT));
}

QRect screenGeometry::rect(int x, int y, int w, int h) const {
    // Each value is rounded to the nearest pixel after scaling.
    const auto s = [this](int v) { return static_cast<int>(std::lround(v * scale_)); };
    return {s(x), s(y), s(w), s(h)};
}
