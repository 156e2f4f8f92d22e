// The view's eight cursors, registered under their fixed numbers 1778 .. 1785 (the zoom
// out and in lenses, crosses, eraser, hand and pen). The pictures are our own artwork,
// drawn once on first use; the view shows number 1785.
#pragma once

#include <QCursor>

inline constexpr int crZoomOut = 1778;   // "ZOOMMENO"
inline constexpr int crZoomIn = 1779;    // "ZOOMPIU"
inline constexpr int crCross = 1780;     // "CROCE"
inline constexpr int crEraser = 1781;    // "GOMMA"
inline constexpr int crHand = 1782;      // "MANO"
inline constexpr int crPen = 1783;       // "PENNA"
inline constexpr int crCrossGap = 1784;  // "CROCE1"
inline constexpr int crCrossBox = 1785;  // "CROCE2"

// The registered cursor for a number; any other number gives the arrow.
QCursor ViewCursor(int number);
