// TPaintBox: the class library's paint box as the picture box needs it: a rectangle
// with a colour, a font and a canvas to paint on. The canvas draws into a surface bitmap
// of the box's size, which nothing shows: the converter's form is never visible, and
// tests read the painted pixels from it.
#pragma once

#include <string>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Canvas.h"

inline constexpr TColor clBtnFace = 0xC0C0C0;
inline constexpr TColor clBtnHighlight = 0xFFFFFF;
inline constexpr TColor clBtnShadow = 0x808080;
inline constexpr TColor clWindowText = 0x000000;

// Text on the box's canvas, measured in fixed cells of the form's font ("MS Sans Serif",
// height -11: 13 pixels a line). Glyphs are drawn as solid cells: the box is never seen,
// only where its text goes matters.
struct TFont {
    TColor Color = clWindowText;
    int CellWidth = 6;
    int LineHeight = 13;
};

class TPaintBox {
public:
    TPaintBox();
    virtual ~TPaintBox() = default;
    TPaintBox(const TPaintBox&) = delete;
    TPaintBox& operator=(const TPaintBox&) = delete;

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetBounds(int left, int top, int width, int height);
    TRect ClientRect() const { return {0, 0, m_width, m_height}; }

    TColor Color() const { return m_color; }
    void SetColor(TColor color) { m_color = color; }
    TFont& Font() { return m_font; }
    // Design mode: the paint box outlines itself, as in the form designer.
    bool Designing() const { return m_designing; }
    void SetDesigning(bool value) { m_designing = value; }

    TCanvas& Canvas() { return m_surface.Canvas(); }
    const TBitmap& Surface() const { return m_surface; }

    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    // The text's cells filled with the brush, then its glyphs in the font colour.
    void TextOut(int x, int y, const std::string& text);

    // Asks for a repaint later; here it is counted, since nothing is on screen.
    void Invalidate() { ++m_invalidations; }
    int Invalidations() const { return m_invalidations; }

    virtual void Paint();

private:
    int m_left = 0, m_top = 0, m_width = 105, m_height = 105;
    TColor m_color = clBtnFace;
    TFont m_font;
    bool m_designing = false;
    int m_invalidations = 0;
    TBitmap m_surface;
};

// Counts UTF-8 code points: one text cell each.
int TextCells(const std::string& text);
