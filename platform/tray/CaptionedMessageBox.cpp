// The caption's width and the box that keeps to it.
#include "platform/tray/CaptionedMessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "platform/tray/MessageText.h"
#include "platform/tray/OnScreen.h"

namespace parlune::platform {

namespace {
// Three buttons on either side of a centred caption, each about 1.5 lines square.
constexpr double kTitleBarLines = 2 * 3 * 1.5;
// Room kept on the screen for the window manager's frame and title bar, in lines.
constexpr int kFrameLines = 3;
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
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::WindowTitleChange) fitToScreen();
    return handled;
}

void CaptionedMessageBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    fitToScreen();
}

void CaptionedMessageBox::fitToScreen() {
    const QScreen* shown = screen();
    if (m_fitting || !shown || !isVisible()) return;
    m_fitting = true;
    const QRect screenArea = shown->availableGeometry();
    // The room kept on the screen for the window manager's frame and title bar.
    const int frame = kFrameLines * fontMetrics().lineSpacing();
    // Qt's own label of the text; its object name is how style sheets reach it too.
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    int wanted = captionWidth(windowTitle());
    if (label) {
        if (text() != m_fitted) m_message = text();
        const QFontMetrics metrics(label->font());
        // What the box needs besides the text (its icon, margins and buttons), as Qt laid
        // it out, and the frame the window manager puts round it.
        const int besideText = std::max(0, width() - label->width());
        const int besideLines = std::max(0, height() - label->height());
        const int maxWidth = screenArea.width() - besideText - frame;
        const int maxRows = (screenArea.height() - besideLines - frame) / std::max(metrics.lineSpacing(), 1);
        m_fitted = fittedMessageText(m_message, label->font(), maxWidth, maxRows);
        if (label->text() != m_fitted) setText(m_fitted);
        // Wide enough that no line wraps that fits the screen (a little room for the
        // label's own rounding); a wider one wraps at the width its rows were counted at.
        wanted = std::max(wanted, std::min(widestLine(m_fitted, label->font()), std::max(maxWidth, 1)) + besideText +
                                      metrics.averageCharWidth());
    }
    // Qt sizes the box again at each layout, keeping its corner: the centre is the one it
    // was placed round until it is moved.
    QPoint centre = m_placed && geometry().topLeft() == m_placedAt.topLeft() ? m_placedAt.center() : geometry().center();
    // Qt may have wrapped the text narrower than the screen allows, and so made the box
    // taller than the screen: the height follows the width as Qt's own sizing does.
    // Qt makes a box of long lines as wide as a small screen; it is kept inside the frame.
    const int fittedWidth = std::min(std::max(width(), wanted), std::max(screenArea.width() - frame, 1));
    const QLayout* rows = layout();
    const int fittedHeight =
        std::min(rows && rows->hasHeightForWidth() ? rows->totalHeightForWidth(fittedWidth) : height(),
                 std::max(screenArea.height() - frame, 1));
    if (size() != QSize(fittedWidth, fittedHeight)) setFixedSize(fittedWidth, fittedHeight);
    // Qt placed the box for the size it had before it was fitted: a box of its own comes up
    // in the middle of the screen, as Qt puts one, and any box grows round its centre and
    // stays on the screen.
    if (!m_placed && !parentWidget()) centre = screenArea.center();
    m_placed = true;
    QRect placed(QPoint(0, 0), size());
    placed.moveCenter(centre);
    placed = keptOnScreen(placed, screenArea);
    m_placedAt = placed;
    if (placed != geometry()) setGeometry(placed);
    m_fitting = false;
}

}  // namespace parlune::platform
