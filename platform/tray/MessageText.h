// The text of a message box made to fit the screen it shows on. A message may carry text
// from anywhere (a path, a line of a file the user edited): no character in it makes a
// line break the message did not ask for, and the box keeps to the screen, whatever the text.
#pragma once

#include <QFont>
#include <QString>

namespace parlune::platform {

// A line of a message as it is shown: characters at which the text would break (line
// and paragraph separators, a vertical tab, a form feed, a next-line mark) and the other
// control characters as "?", a tab as a blank, and the marks that turn the direction of
// the text round as "?" too (they would show a path backwards).
QString singleLine(const QString& line);

// A line wider than the box may be wraps, as a label wraps it, into at most this many rows;
// beyond that it is shortened in its middle. A sentence that merely overflows a small
// screen keeps every word, and no line takes the room of many.
inline constexpr int kMostRowsOfALine = 3;

// The rows a line takes in font when wrapped, as a label wraps it, at width pixels.
int rowsOfLine(const QString& line, const QFont& font, int width);

// The message's lines (split at CR LF, CR or LF) each made a single line (singleLine) and,
// when wrapping at maxWidth pixels would take more than kMostRowsOfALine rows, shortened
// in the middle with an ellipsis; at most maxRows rows in all (at least three lines):
// beyond that the first lines, a line "...", and the last (before the line breaks the
// text ends in), which often says how the message ends. Joined with LF.
QString fittedMessageText(const QString& text, const QFont& font, int maxWidth, int maxRows);

// The width in font of the widest line of text (lines split at LF).
int widestLine(const QString& text, const QFont& font);

}  // namespace parlune::platform
