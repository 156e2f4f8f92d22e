#include "screensaver/SaverForm.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A mouse that moved less than this was nudged, not used.
constexpr int kMovementPixels = 4;

}  // namespace

TSaverForm::TSaverForm() {
    setWindowTitle("Parlune Screen Saver");
    setCursor(Qt::BlankCursor);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void TSaverForm::showScreen(QImage screen) {
    m_screen = std::move(screen);
    update();
}

void TSaverForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_screen.isNull()) return;
    // The screen was made for this size; anything else is centred.
    const QPoint at((width() - m_screen.width()) / 2, (height() - m_screen.height()) / 2);
    painter.drawImage(at, m_screen);
}

void TSaverForm::keyPressEvent(QKeyEvent*) { end(); }

void TSaverForm::mousePressEvent(QMouseEvent*) { end(); }

void TSaverForm::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->globalPosition().toPoint();
    if (!m_firstPointer) {
        m_firstPointer = at;
        return;
    }
    if ((at - *m_firstPointer).manhattanLength() > kMovementPixels) end();
}

void TSaverForm::end() {
    if (m_ended) return;
    m_ended = true;
    if (OnEnd) OnEnd();
}
