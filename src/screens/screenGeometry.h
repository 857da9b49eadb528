// The font the screens with layouts of their own use and the places of their
// controls: given in pixels for a 12-pixel font, grown by one factor when
// the font in use is larger (as TuningScreen does for the pattern screens).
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
