// The caption's width and the box that keeps to it.
#include "platform/tray/CaptionedMessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace parlune::platform {

namespace {
// Three buttons on either side of a centred caption, each about 1.5 lines square.
constexpr double kTitleBarLines = 2 * 3 * 1.5;
}

int captionWidth(const QString& caption) {
    if (caption.isEmpty()) return 0;
    QFont title = QApplication::font();
    title.setBold(true);
    const QFontMetrics metrics(title);
    return metrics.horizontalAdvance(caption) + static_cast<int>(std::ceil(kTitleBarLines * metrics.height()));
}

bool CaptionedMessageBox::event(QEvent* event) {
    const bool handled = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::WindowTitleChange) widenToCaption();
    return handled;
}

void CaptionedMessageBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    widenToCaption();
}

void CaptionedMessageBox::widenToCaption() {
    int wanted = captionWidth(windowTitle());
    if (const QScreen* shown = screen()) wanted = std::min(wanted, shown->availableGeometry().width());
    if (width() >= wanted) return;
    // The text may wrap less at the greater width: the height follows it as Qt's own
    // sizing does.
    const QLayout* rows = layout();
    const int height = rows && rows->hasHeightForWidth() ? rows->totalHeightForWidth(wanted) : this->height();
    setFixedSize(wanted, height);
}

}  // namespace parlune::platform
