// The picture on the setup and licence windows: a small painted landscape under a sky,
// the kind of picture Parlune puts on a desktop. Drawn at run time, so no file ships.
#pragma once

#include <QPixmap>

QPixmap setupPicture(int width, int height);
