// The image control: a 24-bit bitmap painted row by row through a QImage.
#include "toolkit/controls/Image.h"

#include <QImage>
#include <QPainter>

#include <cstring>

TImage::TImage(QWidget* parent) : QWidget(parent) {
    m_picture.SetPixelFormat(pf24bit);
    m_picture.OnChange = [this](TGraphic*) { update(); };
}

TImage::~TImage() {
    m_picture.OnChange = nullptr;
}

void TImage::SetSize(int width, int height) {
    m_picture.SetSize(width, height);
    setFixedSize(width, height);
    update();
}

void TImage::SetHint(const std::string& hint) {
    setToolTip(QString::fromStdString(hint));
}

void TImage::paintEvent(QPaintEvent*) {
    if (m_picture.Empty()) return;
    const int width = m_picture.Width();
    const int height = m_picture.Height();
    QImage shown(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y)
        std::memcpy(shown.scanLine(y), m_picture.ScanLine(y), static_cast<std::size_t>(width) * 3);
    QPainter painter(this);
    painter.drawImage(0, 0, shown);
}

void TImage::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    if (OnDblClick) OnDblClick();
}
