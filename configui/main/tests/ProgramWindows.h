// The real configuration program's windows on the test display as a user sees them:
// captured, and the program's own icons found in a capture (finding windows and touching
// them is the display driver's).
#pragma once

#include <QImage>
#include <QPoint>

#include <vector>

// Last: Xlib defines macros named like common words.
#include <X11/Xlib.h>

namespace parlune::test {

// The window's pixels as they stand; empty when the window has gone.
QImage capture(Display* x, Window window);

// Where image number index of the program's image strip shows in the shot (the top-left
// corner of each 16 x 16 place whose opaque pixels all match), top to bottom.
std::vector<QPoint> iconPositions(const QImage& shot, int index);

}  // namespace parlune::test
