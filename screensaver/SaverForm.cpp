#include "screensaver/SaverForm.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "platform/log/Log.h"

namespace {

// A mouse that moved less than this was nudged, not used.
constexpr int kMovementPixels = 4;
// Moves reported while the window appears and takes the whole screen are the window's,
// not the user's: the pointer's place is taken once this has passed.
constexpr int kSettleMs = 500;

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

void TSaverForm::keyPressEvent(QKeyEvent* event) {
    parlune::log::info("screen saver: ended by the key {:#x}", event->key());
    end();
}

void TSaverForm::mousePressEvent(QMouseEvent*) {
    parlune::log::info("screen saver: ended by a mouse button");
    end();
}

void TSaverForm::showEvent(QShowEvent*) {
    QTimer::singleShot(kSettleMs, this, [this] { m_firstPointer = QCursor::pos(); });
}

void TSaverForm::mouseMoveEvent(QMouseEvent*) {
    // Where the pointer really is, asked of the display, against where it was.
    if (!EndOnMouseMove || !m_firstPointer) return;
    const QPoint now = QCursor::pos();
    if ((now - *m_firstPointer).manhattanLength() <= kMovementPixels) return;
    parlune::log::info("screen saver: ended by the mouse, moved from {},{} to {},{}", m_firstPointer->x(),
                       m_firstPointer->y(), now.x(), now.y());
    end();
}

void TSaverForm::end() {
    if (m_ended) return;
    m_ended = true;
    if (OnEnd) OnEnd();
}
