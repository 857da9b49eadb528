// The 25 x 25 pictures of the "PTT Toggle", "Program" and "Auto Tune"
// buttons, drawn rather than shipped so that the screens need no picture
// files.
#pragma once

#include <QIcon>

QIcon pttPicture();
QIcon programPicture();
QIcon autoTunePicture();
