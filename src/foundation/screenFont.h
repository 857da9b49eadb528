// The font every screen is laid out for, and the factor by which a larger
// font makes the places of the layout grow.
#pragma once

#include <QFont>

QFont makeScreenFont();
// At least 1: the places are for 20-pixel fields with the 12-pixel font.
double screenScale(const QFont& font);
