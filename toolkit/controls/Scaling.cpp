// The font scale: line height of the widget's font against the 14 pixels of the forms'
// original 8-point face at 96 dpi.
#include "toolkit/controls/Scaling.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kOriginalLineHeight = 14.0;
}

double fontScale(const QWidget& widget) {
    return std::max(1.0, QFontMetrics(widget.font()).height() / kOriginalLineHeight);
}

int scaledToFont(const QWidget& widget, int pixels) {
    return static_cast<int>(std::lround(pixels * fontScale(widget)));
}
