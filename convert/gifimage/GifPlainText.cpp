// Plain text through the canvas's text engine.
#include "convert/gifimage/GifPlainText.h"

#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/CanvasText.h"
#include "toolkit/graphics/TextDecoding.h"

// Both colours are looked up before the empty check, so a colour index outside the table raises
// even for an extension that carries no text.
std::optional<TGifPlainText> PreparePlainText(const TPlainTextExtension& text, const TColorTable* table) {
    TGifPlainText prepared;
    if (table != nullptr) {
        prepared.foreground = table->GetColorValue(text.ForegroundIndex);
        prepared.background = table->GetColorValue(text.BackgroundIndex);
    }
    if (text.Lines.empty()) return std::nullopt;
    const std::string& line = text.Lines.front();
    // Only the first line of text is used; its bytes are decoded as ANSI charset into code points.
    prepared.line = DecodeCharsetText({reinterpret_cast<const std::uint8_t*>(line.data()), line.size()}, ANSI_CHARSET);
    prepared.cellHeight = text.CellHeight;
    // Origin plus size becomes right and bottom excluded: a grid at (10, 20) of 30 by 8 gives
    // Rect(10, 20, 40, 28).
    prepared.grid = Rect(text.GridLeft, text.GridTop, text.GridLeft + text.GridWidth, text.GridTop + text.GridHeight);
    return prepared;
}

void DrawPlainText(TBitmap& bitmap, int originLeft, int originTop, const TGifPlainText& text, FontEngine& fonts) {
    CanvasFont font;
    font.Height = text.cellHeight;
    font.Color = text.foreground;
    // Grid coordinates are 16-bit, so the shifted rectangle cannot overflow.
    const TRect grid = Rect(text.grid.Left - originLeft, text.grid.Top - originTop, text.grid.Right - originLeft,
                            text.grid.Bottom - originTop);
    // The shifted grid is both the clip rectangle and the starting point, so text begins at its
    // top-left corner on the bitmap.
    CanvasTextRect(bitmap.Canvas(), fonts, font, grid, grid.Left, grid.Top, text.line, true, text.background);
}
