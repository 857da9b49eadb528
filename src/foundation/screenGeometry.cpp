/*
 * Scales each layout coordinate by the factor screenScale() gives for the screen font, rounded to
 * the nearest pixel.
 */
#include "foundation/screenGeometry.h"

#include "foundation/screenFont.h"

#include <cmath>

screenGeometry::screenGeometry() : font_(makeScreenFont()), scale_(screenScale(font_)) {}

QRect screenGeometry::rect(int x, int y, int w, int h) const {
    const auto s = [this](int v) { return static_cast<int>(std::lround(v * scale_)); };
    return {s(x), s(y), s(w), s(h)};
}
