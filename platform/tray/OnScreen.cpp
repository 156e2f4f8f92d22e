#include "platform/tray/OnScreen.h"

#include <algorithm>

namespace parlune::platform {

QRect keptOnScreen(QRect window, const QRect& screenArea) {
    // The larger bound first: a window wider (or taller) than the area keeps its left (top)
    // edge on it.
    window.moveLeft(std::max(std::min(window.left(), screenArea.right() + 1 - window.width()), screenArea.left()));
    window.moveTop(std::max(std::min(window.top(), screenArea.bottom() + 1 - window.height()), screenArea.top()));
    return window;
}

}  // namespace parlune::platform
