#include "platform/tray/MessageText.h"

#include <QChar>
#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace parlune::platform {
namespace {

// The explicit direction marks (embeddings, overrides, isolates).
bool turnsDirection(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

// The line shortened in its middle until it wraps into at most kMostRowsOfALine rows. Each
// try allows a row less of width, so a line of words that wrap early ends in a few tries.
QString shortened(const QString& line, const QFont& font, int maxWidth) {
    const QFontMetrics metrics(font);
    QString shown = line;
    for (int rows = kMostRowsOfALine; rows >= 1 && rowsOfLine(shown, font, maxWidth) > kMostRowsOfALine; --rows)
        shown = metrics.elidedText(line, Qt::ElideMiddle, rows * maxWidth);
    return shown;
}

}  // namespace

QString singleLine(const QString& line) {
    QString shown;
    shown.reserve(line.size());
    for (const char32_t c : line.toUcs4()) {
        if (c == U'\t') {
            shown += QLatin1Char(' ');
            continue;
        }
        const auto category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph || category == QChar::Other_Surrogate || turnsDirection(c)) {
            shown += QLatin1Char('?');
            continue;
        }
        shown += QString::fromUcs4(&c, 1);
    }
    return shown;
}

int rowsOfLine(const QString& line, const QFont& font, int width) {
    if (line.isEmpty()) return 1;
    // The wrap mode of a word-wrapping label: at word boundaries, anywhere in a word wider
    // than the line.
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int rows = 0;
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(std::max(width, 1));
        ++rows;
    }
    layout.endLayout();
    return std::max(rows, 1);
}

QString fittedMessageText(const QString& text, const QFont& font, int maxWidth, int maxRows) {
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = unified.split(QLatin1Char('\n'));
    for (QString& line : lines) line = shortened(singleLine(line), font, maxWidth);
    // A text that ends in a line break keeps it; the line before it is the last one.
    qsizetype trailing = 0;
    while (lines.size() > 1 && lines.back().isEmpty()) {
        lines.removeLast();
        ++trailing;
    }
    const qsizetype budget = std::max<qsizetype>(maxRows - trailing, 3);
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(lines.size()));
    qsizetype total = 0;
    for (const QString& line : lines) {
        rows.push_back(rowsOfLine(line, font, maxWidth));
        total += rows.back();
    }
    if (total > budget) {
        // The first lines that fit beside "..." and the last line.
        qsizetype used = 1 + rows.back();
        qsizetype kept = 0;
        while (kept + 1 < lines.size() && used + rows[static_cast<std::size_t>(kept)] <= budget)
            used += rows[static_cast<std::size_t>(kept++)];
        const QString last = lines.back();
        lines.resize(kept);
        lines << QStringLiteral("...") << last;
    }
    for (qsizetype i = 0; i < trailing; ++i) lines << QString();
    return lines.join(QLatin1Char('\n'));
}

int widestLine(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

}  // namespace parlune::platform
