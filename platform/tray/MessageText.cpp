#include "platform/tray/MessageText.h"

#include <QChar>
#include <QStringList>

#include <algorithm>

namespace parlune::platform {
namespace {

// The explicit direction marks (embeddings, overrides, isolates).
bool turnsDirection(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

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

QString fittedMessageText(const QString& text, const QFontMetrics& metrics, int maxWidth, int maxLines) {
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = unified.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        line = singleLine(line);
        if (metrics.horizontalAdvance(line) > maxWidth) line = metrics.elidedText(line, Qt::ElideMiddle, std::max(maxWidth, 1));
    }
    // A text that ends in a line break keeps it; the line before it is the last one.
    qsizetype trailing = 0;
    while (lines.size() > 1 && lines.back().isEmpty()) {
        lines.removeLast();
        ++trailing;
    }
    const qsizetype most = std::max<qsizetype>(maxLines - trailing, 3);
    if (lines.size() > most) {
        const QString last = lines.back();
        lines.resize(most - 2);
        lines << QStringLiteral("...") << last;
    }
    for (qsizetype i = 0; i < trailing; ++i) lines << QString();
    return lines.join(QLatin1Char('\n'));
}

int widestLine(const QString& text, const QFontMetrics& metrics) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

}  // namespace parlune::platform
