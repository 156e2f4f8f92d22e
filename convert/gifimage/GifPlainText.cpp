// Plain text through the canvas's text engine. Without a colour table the canvas keeps
// its own colours: black text on the white of its brush.
#include "convert/gifimage/GifPlainText.h"

#include "toolkit/graphics/CanvasText.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/TextDecoding.h"

void DrawPlainText(TBitmap& bitmap, const TPlainTextExtension& text, const TColorTable* table, FontEngine& fonts) {
    CanvasFont font;
    font.Height = text.CellHeight;
    TColor background = clWhite;
    if (table != nullptr) {
        font.Color = table->GetColorValue(text.ForegroundIndex);
        background = table->GetColorValue(text.BackgroundIndex);
    }
    if (text.Lines.empty()) return;
    const std::string& line = text.Lines.front();
    const std::u32string characters = DecodeCharsetText(
        {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()}, ANSI_CHARSET);
    const int left = text.GridLeft, top = text.GridTop;
    CanvasTextRect(bitmap.Canvas(), fonts, font, Rect(left, top, left + text.GridWidth, top + text.GridHeight), left,
                   top, characters, true, background);
}
