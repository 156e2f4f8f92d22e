// The view's cursor table: each picture drawn as a black figure with a white outline on a
// transparent 32 x 32 pixmap, so it shows on light and dark pictures alike.
#include "imaging/viewwidget/ViewCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>

namespace {

constexpr int kSize = 32;

// Draws the figure twice: a wide white pen for the outline, then a thin black one.
QPixmap figure(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    draw(painter);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    draw(painter);
    return pixmap;
}

void lens(QPainter& p, bool plus) {
    p.drawEllipse(QRect(3, 3, 16, 16));
    p.drawLine(17, 17, 28, 28);
    p.drawLine(7, 11, 15, 11);
    if (plus) p.drawLine(11, 7, 11, 15);
}

QCursor make(int number) {
    switch (number) {
    case crZoomOut: return QCursor(figure([](QPainter& p) { lens(p, false); }), 11, 11);
    case crZoomIn: return QCursor(figure([](QPainter& p) { lens(p, true); }), 11, 11);
    case crCross:
        return QCursor(figure([](QPainter& p) {
                           p.drawLine(15, 2, 15, 29);
                           p.drawLine(2, 15, 29, 15);
                       }),
                       15, 15);
    case crEraser:
        return QCursor(figure([](QPainter& p) {
                           const QPoint body[] = {{4, 22}, {18, 8}, {26, 16}, {12, 30}};
                           p.drawPolygon(body, 4);
                           p.drawLine(8, 18, 16, 26);
                       }),
                       6, 26);
    case crHand:
        return QCursor(figure([](QPainter& p) {
                           p.drawRect(QRect(8, 14, 14, 12));
                           for (int finger = 0; finger < 4; ++finger) p.drawRect(QRect(8 + 4 * finger, 5, 2, 9));
                           p.drawLine(22, 18, 27, 13);
                       }),
                       15, 15);
    case crPen:
        return QCursor(figure([](QPainter& p) {
                           const QPoint body[] = {{2, 29}, {5, 21}, {24, 2}, {29, 7}, {10, 26}};
                           p.drawPolygon(body, 5);
                           p.drawLine(5, 21, 10, 26);
                       }),
                       2, 29);
    case crCrossGap:
        return QCursor(figure([](QPainter& p) {
                           p.drawLine(15, 2, 15, 11);
                           p.drawLine(15, 19, 15, 29);
                           p.drawLine(2, 15, 11, 15);
                           p.drawLine(19, 15, 29, 15);
                       }),
                       15, 15);
    case crCrossBox:
        return QCursor(figure([](QPainter& p) {
                           p.drawLine(15, 2, 15, 11);
                           p.drawLine(15, 19, 15, 29);
                           p.drawLine(2, 15, 11, 15);
                           p.drawLine(19, 15, 29, 15);
                           p.drawRect(QRect(13, 13, 4, 4));
                       }),
                       15, 15);
    default: return QCursor(Qt::ArrowCursor);
    }
}

}  // namespace

QCursor ViewCursor(int number) {
    // The screen's cursor table: filled once, shared by every view. It is never freed, so
    // no cursor outlives the application object during the program's exit.
    static auto* table = new std::map<int, QCursor>;
    if (number < crZoomOut || number > crCrossBox) return QCursor(Qt::ArrowCursor);
    auto it = table->find(number);
    if (it == table->end()) it = table->emplace(number, make(number)).first;
    return it->second;
}
