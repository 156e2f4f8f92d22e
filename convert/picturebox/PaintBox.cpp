// The paint box's surface, text cells and design-time outline.
#include "convert/picturebox/PaintBox.h"

TPaintBox::TPaintBox() {
    m_surface.SetPixelFormat(pf24bit);
    // The surface starts at the default 105 x 105 at 24 bits, so the canvas can be drawn on before
    // any SetBounds.
    m_surface.SetSize(m_width, m_height);
}

void TPaintBox::SetBounds(int left, int top, int width, int height) {
    m_left = left;
    m_top = top;
    // Negative sizes clamp to zero, so the surface is never given a negative size; left and top
    // are kept as given.
    m_width = width < 0 ? 0 : width;
    m_height = height < 0 ? 0 : height;
    m_surface.SetSize(m_width, m_height);
}

int TextCells(const std::string& text) {
    int cells = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++cells;
    return cells;
}

int TPaintBox::TextWidth(const std::string& text) const { return TextCells(text) * m_font.CellWidth; }

int TPaintBox::TextHeight(const std::string&) const { return m_font.LineHeight; }

void TPaintBox::TextOut(int x, int y, const std::string& text) {
    TCanvas& canvas = Canvas();
    canvas.FillRect({x, y, x + TextWidth(text), y + TextHeight(text)});
    // The caller's brush is put back at the end, so the font colour does not leak into later
    // fills.
    const TBrush saved = canvas.Brush;
    canvas.Brush = {m_font.Color, bsSolid};
    int cell = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;
        const int left = x + cell * m_font.CellWidth;
        // A 6 x 13 cell at x gets a glyph block over x+1..x+4 and y+3..y+10; a space leaves only
        // the background.
        if (c != ' ') canvas.FillRect({left + 1, y + 3, left + m_font.CellWidth - 1, y + m_font.LineHeight - 2});
        ++cell;
    }
    canvas.Brush = saved;
}

void TPaintBox::Paint() {
    if (!m_designing) return;
    TCanvas& canvas = Canvas();
    canvas.Pen = {clBlack, 1, psDash, pmCopy};
    canvas.Brush.Style = bsClear;
    canvas.Rectangle(0, 0, m_width, m_height);
    canvas.Brush.Style = bsSolid;
}
