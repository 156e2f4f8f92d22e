// The real configuration program's windows on the test display, as a user sees and
// touches them: found by title, captured, the program's own icons found in a capture, and
// clicked through XTest.
#pragma once

#include <QImage>
#include <QPoint>

#include <initializer_list>
#include <string>
#include <vector>

// Last: Xlib defines macros named like common words.
#include <X11/Xlib.h>

namespace parlune::test {

// The shown top-level window of that title (the topmost of several), or 0.
Window shownWindow(Display* x, const std::string& title);

// The window's pixels as they stand; empty when the window has gone.
QImage capture(Display* x, Window window);

// Where image number index of the program's image strip shows in the shot (the top-left
// corner of each 16 x 16 place whose opaque pixels all match), top to bottom.
std::vector<QPoint> iconPositions(const QImage& shot, int index);

// A left click at that point of the window, with the keys held down meanwhile.
void click(Display* x, Window window, QPoint at, std::initializer_list<KeySym> held = {});

}  // namespace parlune::test
