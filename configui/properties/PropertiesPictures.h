// The properties dialog's pictures, drawn by the program itself: the two state images of
// the option lists (0 off, 1 on) and the small decorative picture of each group box
// (1..10, one per box).
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

QSize StateImageSize();
QIcon StateImage(int index);
QPixmap DecorativePicture(int number);
