// Sizes given in pixels at 96 dpi for the forms' original font, grown with the user's
// font: a form laid out for an 8-point face keeps its proportions with a larger one.
// (The screen's own scale is applied by Qt on top of these logical pixels.)
#pragma once

class QWidget;

// How much larger the widget's font is than the forms' original one (at least 1).
double fontScale(const QWidget& widget);
// pixels times that factor, rounded.
int scaledToFont(const QWidget& widget, int pixels);
