// Keeping a window on the screen it shows on: a window that grew, or was placed round a
// point near an edge, would otherwise put its buttons where no one can reach them.
#pragma once

#include <QRect>

namespace parlune::platform {

// Where a window of that place and size goes to lie on the screen area: moved in from
// each edge it crosses, as far as it fits (one larger than the area keeps its top left
// corner on it, where its title bar and first controls are).
QRect keptOnScreen(QRect window, const QRect& screenArea);

}  // namespace parlune::platform
