// The text of a message box made to fit the screen it shows on. A message may carry text
// from anywhere (a path, a line of a file the user edited): every line of it is shown as
// one line of the screen, and the box keeps to the screen's height, whatever the text.
#pragma once

#include <QFontMetrics>
#include <QString>

namespace parlune::platform {

// A line of a message as it is shown: characters at which the text would break (line
// and paragraph separators, a vertical tab, a form feed, a next-line mark) and the other
// control characters as "?", a tab as a blank, and the marks that turn the direction of
// the text round as "?" too (they would show a path backwards).
QString singleLine(const QString& line);

// The message's lines (split at CR LF, CR or LF) each made a single line and, when wider
// than maxWidth pixels in metrics, shortened in the middle with an ellipsis; at most
// maxLines lines (at least three): beyond that the first ones, a line "...", and the
// last (before the line breaks the text ends in), which often says how the message ends.
// Joined with LF.
QString fittedMessageText(const QString& text, const QFontMetrics& metrics, int maxWidth, int maxLines);

// The width in metrics of the widest line of text (lines split at LF).
int widestLine(const QString& text, const QFontMetrics& metrics);

}  // namespace parlune::platform
