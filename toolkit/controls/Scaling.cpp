// The font scale: the widget's font against the forms' original 8-point face at 96 dpi,
// whose lines were 14 pixels high and whose characters 5.5 pixels wide on average; the
// larger of the two ratios, so that texts fit both ways.
#include "toolkit/controls/Scaling.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kOriginalLineHeight = 14.0;
constexpr double kOriginalCharWidth = 5.5;
}

double fontScale(const QWidget& widget) {
    const QFontMetrics metrics(widget.font());
    return std::max({1.0, metrics.height() / kOriginalLineHeight, metrics.averageCharWidth() / kOriginalCharWidth});
}

int scaledToFont(const QWidget& widget, int pixels) {
    return static_cast<int>(std::lround(pixels * fontScale(widget)));
}
