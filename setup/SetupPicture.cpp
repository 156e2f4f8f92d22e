/*
 * Paints the setup picture at any size from fractions of width and height: a three-stop sky
 * gradient, a sun and two hill ranges drawn as filled cubic paths.
 */
#include "setup/SetupPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap setupPicture(int width, int height) {
    QPixmap picture(width, height);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0.0, QColor(24, 48, 112));
    sky.setColorAt(0.6, QColor(232, 140, 84));
    sky.setColorAt(1.0, QColor(252, 214, 140));
    painter.fillRect(picture.rect(), sky);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 236, 170));
    // The sun's diameter is a quarter of the width: at 96 wide it is 24, drawn with radius 12.
    const int sun = width / 4;
    painter.drawEllipse(QPointF(width * 0.66, height * 0.55), sun / 2.0, sun / 2.0);

    // Two ranges of hills, the nearer one darker.
    const QColor hills[] = {QColor(70, 44, 96), QColor(34, 22, 52)};
    for (int range = 0; range < 2; ++range) {
        QPainterPath path;
        // The far range's base sits at 68% of the height and the near one at 80%; the near one is
        // painted second, over the far one.
        const double base = height * (0.68 + 0.12 * range);
        path.moveTo(0, height);
        path.lineTo(0, base);
        path.cubicTo(width * 0.3, base - height * (0.18 - 0.06 * range), width * 0.55, base + height * 0.08,
                     width, base - height * 0.1);
        path.lineTo(width, height);
        path.closeSubpath();
        painter.setBrush(hills[range]);
        painter.drawPath(path);
    }
    return picture;
}
