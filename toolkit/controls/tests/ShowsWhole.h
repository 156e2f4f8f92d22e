// Whether a status-bar panel (or any label) shows its whole text: it is as wide as the
// label asks to be, and the room inside its frame holds the text in the label's own font.
#pragma once

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>

namespace parlune::test {

inline ::testing::AssertionResult showsWhole(const QLabel& label) {
    const int text = label.fontMetrics().horizontalAdvance(label.text());
    if (label.width() >= label.sizeHint().width() && label.contentsRect().width() >= text)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << '"' << label.text().toStdString() << "\" needs " << text << " pixels ("
                                         << label.sizeHint().width() << " with its frame) in a panel " << label.width()
                                         << " wide";
}

}  // namespace parlune::test
