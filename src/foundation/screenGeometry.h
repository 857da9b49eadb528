// The places of the controls of a screen with a layout of its own, given in
// pixels for the 12-pixel screen font and grown by one factor when the font
// in use is larger (screenFont).
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>

class screenGeometry {
public:
    screenGeometry();

    const QFont& font() const { return font_; }
    QRect rect(int x, int y, int w, int h) const;
    QPoint at(int x, int y) const { return rect(x, y, 0, 0).topLeft(); }

private:
    QFont font_;
    double scale_ = 1.0;
};
