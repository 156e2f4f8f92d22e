// Our own artwork for the properties dialog, painted at the size the dialog shows it
// (and at twice that for screens with a scale above one).
#include "configui/properties/PropertiesPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

constexpr int kStateSide = 16;
constexpr int kPictureSide = 32;

QPixmap canvas(int side, qreal scale) {
    QPixmap pixmap(qRound(side * scale), qRound(side * scale));
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap stateImage(int index, qreal scale) {
    QPixmap pixmap = canvas(kStateSide, scale);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(2.5, 2.5, 11, 11);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(index == 1 ? QColor(0xE8, 0xF4, 0xE8) : QColor(Qt::white));
    p.drawRoundedRect(box, 2, 2);
    if (index == 1) {
        QPainterPath tick;
        tick.moveTo(4.5, 8);
        tick.lineTo(7, 11);
        tick.lineTo(12, 4.5);
        p.setPen(QPen(QColor(0x1E, 0x8C, 0x2E), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    return pixmap;
}

// A tile in the box's own colour with a simple sign of what the box holds.
void paintPicture(QPainter& p, int number) {
    static const QColor tiles[] = {QColor(0x4A, 0x78, 0xB8), QColor(0x3C, 0x9A, 0x6A), QColor(0x8A, 0x5C, 0xB0),
                                   QColor(0x35, 0x80, 0x9C), QColor(0xC0, 0x7A, 0x2C), QColor(0xB8, 0x4A, 0x6E),
                                   QColor(0x5A, 0x6A, 0x7A), QColor(0x2E, 0x8A, 0xB8), QColor(0x7A, 0x9A, 0x3C),
                                   QColor(0x9C, 0x50, 0x3A)};
    const QColor tile = tiles[(number - 1) % 10];
    QLinearGradient shade(0, 0, 0, kPictureSide);
    shade.setColorAt(0, tile.lighter(135));
    shade.setColorAt(1, tile.darker(115));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    const QPen line(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    switch (number) {
    case 1:  // general options: a gear
        for (int k = 0; k < 8; ++k) {
            const qreal a = k * M_PI / 4;
            p.drawLine(QPointF(16 + 6 * qCos(a), 16 + 6 * qSin(a)), QPointF(16 + 10 * qCos(a), 16 + 10 * qSin(a)));
        }
        p.drawEllipse(QPointF(16, 16), 6, 6);
        break;
    case 2:  // cycling: two arrows round a circle
        p.drawArc(QRectF(8, 8, 16, 16), 30 * 16, 150 * 16);
        p.drawArc(QRectF(8, 8, 16, 16), 210 * 16, 150 * 16);
        p.drawLine(QPointF(23, 11), QPointF(23.5, 15.5));
        p.drawLine(QPointF(9, 21), QPointF(8.5, 16.5));
        break;
    case 3:  // hot keys: a key cap
        p.drawRoundedRect(QRectF(7, 8, 18, 16), 3, 3);
        p.drawLine(QPointF(12, 19), QPointF(20, 19));
        break;
    case 4:  // screen saver: a monitor
        p.drawRect(QRectF(7, 8, 18, 12));
        p.drawLine(QPointF(16, 20), QPointF(16, 24));
        p.drawLine(QPointF(11, 24), QPointF(21, 24));
        break;
    case 5:  // timer: a clock
        p.drawEllipse(QPointF(16, 16), 9, 9);
        p.drawLine(QPointF(16, 16), QPointF(16, 10));
        p.drawLine(QPointF(16, 16), QPointF(20, 18));
        break;
    case 6:  // animation: a slide arrow
        p.drawLine(QPointF(7, 16), QPointF(24, 16));
        p.drawLine(QPointF(19, 11), QPointF(24, 16));
        p.drawLine(QPointF(19, 21), QPointF(24, 16));
        p.drawLine(QPointF(8, 10), QPointF(8, 22));
        break;
    case 7:  // sharpen: a diamond
        p.drawPolygon(QPolygonF({QPointF(16, 6), QPointF(25, 16), QPointF(16, 26), QPointF(7, 16)}));
        break;
    case 8:  // image options: a landscape
        p.drawRect(QRectF(6, 8, 20, 16));
        p.drawPolyline(QPolygonF({QPointF(7, 22), QPointF(13, 15), QPointF(17, 19), QPointF(20, 16), QPointF(25, 21)}));
        p.drawEllipse(QPointF(20, 12), 1.5, 1.5);
        break;
    case 9:  // soften: soft rings
        for (int r = 3; r <= 9; r += 3) {
            p.setPen(QPen(QColor(255, 255, 255, 255 - 20 * r), 2));
            p.drawEllipse(QPointF(16, 16), r, r);
        }
        break;
    default: {  // desktop text colours: a letter on a caption
        QFont font = p.font();
        font.setPixelSize(18);
        font.setBold(true);
        p.setFont(font);
        p.fillRect(QRectF(7, 21, 18, 4), Qt::white);
        p.drawText(QRectF(4, 2, 24, 20), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    }
}

}  // namespace

QPixmap StateImageStrip(int scale) {
    QPixmap strip(2 * kStateSide * scale, kStateSide * scale);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (int index = 0; index < 2; ++index) {
        // Drawn pixel for pixel: the strip is cut by pixels.
        QPixmap image = stateImage(index, scale);
        image.setDevicePixelRatio(1);
        p.drawPixmap(index * kStateSide * scale, 0, image);
    }
    return strip;
}

QPixmap DecorativePicture(int number) {
    QPixmap pixmap = canvas(kPictureSide, 1);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paintPicture(p, number);
    return pixmap;
}
