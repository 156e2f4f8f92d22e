// The collation of list captions: the user's locale through Qt's collator, case ignored.
#include "toolkit/controls/CaptionCollation.h"

#include <QCollator>
#include <QLocale>

namespace {

const QCollator& captionCollator() {
    static const QCollator collator = [] {
        // Without a language (the C locale) the collator would order by code points and put
        // every accented letter after "z": the common root order serves such a user better.
        const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
        QCollator c{locale};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

}  // namespace

int CompareCaptions(const QString& a, const QString& b) {
    const int order = captionCollator().compare(a, b);
    if (order != 0) return order;
    return a.compare(b, Qt::CaseSensitive);
}

QCollatorSortKey CaptionSortKey(const QString& caption) {
    return captionCollator().sortKey(caption);
}

bool SameCaption(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
