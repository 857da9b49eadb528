#include "foundation/screenFont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int FONT_PIXELS = 12;
constexpr int FIELD_HEIGHT = 20;

} // namespace

QFont makeScreenFont() {
    // The screens were laid out for Times New Roman; Liberation Serif has the
    // same metrics and is what a Linux desktop usually has instead.
    QFont font;
    const QStringList families = QFontDatabase::families();
    for (const char* family : {"Times New Roman", "Liberation Serif"}) {
        if (families.contains(QString::fromLatin1(family))) {
            font.setFamily(QString::fromLatin1(family));
            break;
        }
    }
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(FONT_PIXELS);
    return font;
}

double screenScale(const QFont& font) {
    // A font larger than the one the places were made for would not fit the
    // 20-pixel fields; everything grows by the same factor then.
    const QFontMetrics metrics(font);
    return std::max(1.0, (metrics.height() + 6) / static_cast<double>(FIELD_HEIGHT));
}
