// The image control: a 24-bit bitmap painted through a QImage made row by row.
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

QImage ImageOf(const TBitmap& bitmap) {
    if (bitmap.Empty()) return {};
    if (bitmap.PixelFormat() != pf24bit) {
        TBitmap wide;
        wide.Assign(bitmap);
        wide.SetPixelFormat(pf24bit);
        return ImageOf(wide);
    }
    // Rows of three bytes a pixel in blue, green, red order, as Qt's BGR888 keeps them.
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_BGR888);
    const auto rowBytes = static_cast<std::size_t>(bitmap.Width()) * 3;
    for (int y = 0; y < bitmap.Height(); ++y) std::memcpy(image.scanLine(y), bitmap.ScanLine(y), rowBytes);
    return image;
}

void TImage::ShowGraphic(TGraphic& graphic) {
    if (graphic.Empty()) return;
    SetSize(graphic.Width(), graphic.Height());
    Canvas().Draw(0, 0, graphic);
}

void TImage::paintEvent(QPaintEvent*) {
    if (m_picture.Empty()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, ImageOf(m_picture));
}

void TImage::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    if (OnDblClick) OnDblClick();
}
