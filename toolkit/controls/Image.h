// TImage: a control showing a bitmap of its own size that the program draws into through
// its canvas; every drawing shows at the next repaint. Hiding it leaves its parent's
// background showing. And the one conversion of a class-library bitmap into a Qt image.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Canvas.h"

// The bitmap's pixels as a Qt image of its size, read through a 24-bit copy when it has
// another pixel format; an empty bitmap gives an empty image.
QImage ImageOf(const TBitmap& bitmap);

class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent = nullptr);
    ~TImage() override;

    // The control's size in pixels; the picture always has this size.
    void SetSize(int width, int height);
    int Width() const { return m_picture.Width(); }
    int Height() const { return m_picture.Height(); }
    TCanvas& Canvas() { return m_picture.Canvas(); }
    const TBitmap& Picture() const { return m_picture; }

    // Whether it is meant to show (also while its window is not on the screen).
    bool Visible() const { return !isHidden(); }
    void SetVisible(bool visible) { setVisible(visible); }
    void SetHint(const std::string& hint);
    // Takes the graphic's size and shows it (nothing for an empty graphic, which leaves
    // the control empty).
    void ShowGraphic(TGraphic& graphic);

    std::function<void()> OnDblClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TBitmap m_picture;
};
