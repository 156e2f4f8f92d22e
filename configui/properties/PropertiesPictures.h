// The properties dialog's pictures, drawn by the program itself: the two state images of
// the option lists (0 off, 1 on) and the small decorative picture of each group box
// (1..10, one per box).
#pragma once

#include <QPixmap>

// The two state images side by side, each 16 pixels square at the given scale (1 or 2).
QPixmap StateImageStrip(int scale);
QPixmap DecorativePicture(int number);
