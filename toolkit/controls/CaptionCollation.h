// The one order and the one equality of list captions. Every list of the configuration
// program sorts with the same collation and finds captions with the same equality, so a
// name the duplicate test accepts is also one the list can tell apart.
#pragma once

#include <QCollatorSortKey>
#include <QString>

// The user's language order, letter case ignored; captions that the collation counts as
// equal are ordered by their exact text, so the order is total and the same every run.
int CompareCaptions(const QString& a, const QString& b);
// The sort key of a caption under that collation (for sorting many captions at once).
QCollatorSortKey CaptionSortKey(const QString& caption);
// Whole-caption equality without regard to letter case (Unicode case folding).
bool SameCaption(const QString& a, const QString& b);
